#include "language/query_run.h"

#include <cmath>
#include <cstring>

namespace kestro::language {

namespace {

// Seats in the order dealer prints them: north, east, south, west.
constexpr int kPrintOrder[4] = {kNorth, kEast, kSouth, kWest};
constexpr char kSeatLetters[4] = {'w', 'n', 'e', 's'};
const char* const kSeatNames[4] = {"West", "North", "East", "South"};
constexpr char kPbnSeats[4] = {'W', 'N', 'E', 'S'};

// Dealer's defaults: ten million deals, and 40 produced when anything is printed.
constexpr int64_t kDefaultGenerate = 10000000;
constexpr int64_t kDefaultPrintedProduce = 40;
constexpr int kColumnWidth = 20;

void AppendFormat(std::string& out, const char* format, auto... values) {
  char buffer[128];
  const int size = std::snprintf(buffer, sizeof buffer, format, values...);
  if (size > 0) out.append(buffer, static_cast<size_t>(std::min<int>(size, sizeof buffer - 1)));
}

// A suit as dealer prints it in its diagrams: each card and a blank, "- " for a void.
void AppendSuitCards(std::string& out, const SuitText& suit) {
  const std::string_view letters = suit.Text();
  if (letters.empty()) out += "- ";
  for (const char letter : letters) {
    out += letter;
    out += ' ';
  }
}

void PadFrom(std::string& out, size_t start) {
  if (out.size() < start + kColumnWidth) out.append(start + kColumnWidth - out.size(), ' ');
}

// Hands side by side, one line per suit, every column but the last padded to 20.
void AppendHandsSideBySide(std::string& out, const Deal* const* deals, const int* seats, int count) {
  for (int suit = 0; suit < kSuits; ++suit) {
    for (int i = 0; i < count; ++i) {
      const size_t start = out.size();
      AppendSuitCards(out, deals[i]->hands[seats[i]][suit]);
      if (i + 1 < count) PadFrom(out, start);
    }
    out += '\n';
  }
}

// One row of print's page: the numbers of up to four deals, then one seat's hand of
// each side by side.
void AppendPrintRow(std::string& out, const std::vector<Deal>& row, int64_t firstNumber, int seat) {
  const Deal* deals[4];
  int seats[4];
  const int count = static_cast<int>(row.size());
  for (int i = 0; i < count; ++i) {
    const size_t start = out.size();
    AppendFormat(out, "%4lld.", static_cast<long long>(firstNumber + i));
    PadFrom(out, start);
    deals[i] = &row[static_cast<size_t>(i)];
    seats[i] = seat;
  }
  out += '\n';
  AppendHandsSideBySide(out, deals, seats, count);
  out += '\n';
}

void AppendHandDots(std::string& out, const Deal& deal, int seat) {
  for (int suit = 0; suit < kSuits; ++suit) {
    if (suit > 0) out += '.';
    out += deal.hands[seat][suit].Text();
  }
}

// A value as printes and printcompact print it: whole numbers without decimals.
void AppendValue(std::string& out, double value) {
  // dealer's whole numbers have no negative zero (-3 / 4, 0 * -1 print 0).
  if (value == 0) value = 0;
  if (value == std::trunc(value) && std::fabs(value) < 1e15) AppendFormat(out, "%.0f", value);
  else AppendFormat(out, "%g", value);
}

}  // namespace

std::string OneLineDeal(const Deal& deal) {
  std::string out;
  for (const int seat : kPrintOrder) {
    out += kSeatLetters[seat];
    out += ' ';
    AppendHandDots(out, deal, seat);
    out += ' ';
  }
  return out;
}

// What an action keeps between deals.
struct QueryRun::ActionState {
  // average
  double sum = 0;
  int64_t count = 0;
  // frequency: counts [row][column], with a low and a high row and column around the bounds
  std::vector<int64_t> counts;
  int rows = 0, columns = 0;
  // print: per seat, the deals of the row being filled (up to four) and the page so far,
  // kept in a temporary file so that memory stays flat however many deals are printed
  std::vector<Deal> pendingRow;
  int64_t firstOfRow = 0;
  std::FILE* pages[4]{};

  ~ActionState() {
    for (std::FILE* page : pages)
      if (page != nullptr) std::fclose(page);
  }
};

QueryRun::QueryRun(const QueryFile& file, QueryRunSettings settings)
    : file_(file), settings_(std::move(settings)) {
  bool prints = file.actions.empty();
  for (const Action& action : file.actions)
    if (action.kind != Action::Kind::kAverage && action.kind != Action::Kind::kFrequency) prints = true;
  // 0 in the file, as no number, means dealer's default.
  generateLimit_ = file.generate > 0 ? file.generate : kDefaultGenerate;
  produceLimit_ = settings_.produce >= 0 ? settings_.produce
                  : file.produce > 0     ? file.produce
                                         : (prints ? kDefaultPrintedProduce : generateLimit_);
  for (const Action& action : file.actions) {
    auto state = std::make_unique<ActionState>();
    if (action.kind == Action::Kind::kFrequency) {
      const bool twoDimensions = action.expressions.size() == 2;
      state->rows = static_cast<int>(action.high[0] - action.low[0]) + 3;
      state->columns = twoDimensions ? static_cast<int>(action.high[1] - action.low[1]) + 3 : 1;
      state->counts.assign(static_cast<size_t>(state->rows) * static_cast<size_t>(state->columns), 0);
    }
    states_.push_back(std::move(state));
  }
}

QueryRun::~QueryRun() = default;

bool QueryRun::WantsMore() const { return generated_ < generateLimit_ && produced_ < produceLimit_; }

bool QueryRun::Take(const Deal& deal, std::string& out, SourceError& error) {
  ++generated_;
  const DealContext context{&deal};
  if (file_.condition) {
    EvaluationFault fault;
    const double value = file_.condition->Evaluate(context, fault);
    if (fault) {
      error = file_.condition->FaultError(fault, "deal " + std::to_string(generated_));
      return false;
    }
    if (value == 0) return true;
  }
  ++produced_;
  return RunActions(deal, out, error);
}

bool QueryRun::TakeJudged(const Deal& deal, bool meets, std::string& out, SourceError& error) {
  ++generated_;
  if (!meets) return true;
  ++produced_;
  return RunActions(deal, out, error);
}

bool QueryRun::RunActions(const Deal& deal, std::string& out, SourceError& error) {
  const DealContext context{&deal};
  const auto evaluate = [&](const Expression& expression, double& value) {
    EvaluationFault fault;
    value = expression.Evaluate(context, fault);
    if (fault) error = expression.FaultError(fault, "deal " + std::to_string(generated_));
    return !fault;
  };
  static const Action kPrintAll{};
  const size_t actionCount = file_.actions.empty() ? 1 : file_.actions.size();
  for (size_t index = 0; index < actionCount; ++index) {
    const Action& action = file_.actions.empty() ? kPrintAll : file_.actions[index];
    switch (action.kind) {
      case Action::Kind::kPrintAll: {
        AppendFormat(out, "%4lld.\n", static_cast<long long>(produced_));
        const Deal* deals[4] = {&deal, &deal, &deal, &deal};
        AppendHandsSideBySide(out, deals, kPrintOrder, 4);
        out += '\n';
        break;
      }
      case Action::Kind::kPrintEw: {
        const Deal* deals[2] = {&deal, &deal};
        const int seats[2] = {kWest, kEast};
        AppendHandsSideBySide(out, deals, seats, 2);
        out += '\n';
        break;
      }
      case Action::Kind::kPrintOneLine: {
        out += OneLineDeal(deal);
        if (!action.expressions.empty()) {
          double value = 0;
          if (!evaluate(action.expressions[0], value)) return false;
          AppendValue(out, value);
        }
        out += '\n';
        break;
      }
      case Action::Kind::kPrintCompact: {
        for (const int seat : kPrintOrder) {
          out += kSeatLetters[seat];
          out += ' ';
          AppendHandDots(out, deal, seat);
          out += '\n';
        }
        if (!action.expressions.empty()) {
          double value = 0;
          if (!evaluate(action.expressions[0], value)) return false;
          AppendValue(out, value);
          out += '\n';
        }
        break;
      }
      case Action::Kind::kPrintPbn: {
        const int dealer = file_.dealerGiven ? file_.dealer : DealerOfBoard(produced_);
        const Vulnerability vulnerable = file_.vulnerableGiven ? file_.vulnerable : VulnerabilityOfBoard(produced_);
        out += "[Event \"" + (settings_.event.empty() ? "Deal of the library, file " + settings_.fileName : settings_.event) +
               "\"]\n[Site \"-\"]\n[Date \"" + settings_.date + "\"]\n";
        AppendFormat(out, "[Board \"%lld\"]\n", static_cast<long long>(produced_));
        out += "[West \"-\"]\n[North \"-\"]\n[East \"-\"]\n[South \"-\"]\n[Dealer \"";
        out += kPbnSeats[dealer];
        out += "\"]\n[Vulnerable \"";
        out += PbnVulnerabilityName(vulnerable);
        out += "\"]\n[Deal \"N:";
        for (int i = 0; i < 4; ++i) {
          if (i > 0) out += ' ';
          AppendHandDots(out, deal, kPrintOrder[i]);
        }
        out += "\"]\n[Declarer \"?\"]\n[Contract \"?\"]\n[Result \"?\"]\n\n";
        break;
      }
      case Action::Kind::kPrintEs:
        for (const PrintItem& item : action.items) {
          if (item.kind == PrintItem::Kind::kText) out += item.text;
          else if (item.kind == PrintItem::Kind::kNewline) out += '\n';
          else {
            double value = 0;
            if (!evaluate(action.expressions[static_cast<size_t>(item.expression)], value)) return false;
            AppendValue(out, value);
          }
        }
        break;
      case Action::Kind::kAverage: {
        double value = 0;
        if (!evaluate(action.expressions[0], value)) return false;
        states_[index]->sum += value;
        ++states_[index]->count;
        break;
      }
      case Action::Kind::kFrequency: {
        ActionState& state = *states_[index];
        int cell[2] = {0, 0};
        for (size_t dimension = 0; dimension < action.expressions.size(); ++dimension) {
          double value = 0;
          if (!evaluate(action.expressions[dimension], value)) return false;
          value = std::nearbyint(value);
          const double low = action.low[dimension], high = action.high[dimension];
          cell[dimension] = value < low ? 0 : value > high ? static_cast<int>(high - low) + 2
                                                           : static_cast<int>(value - low) + 1;
        }
        ++state.counts[static_cast<size_t>(cell[0]) * static_cast<size_t>(state.columns) +
                       static_cast<size_t>(action.expressions.size() == 2 ? cell[1] : 0)];
        break;
      }
      case Action::Kind::kPrint: {
        ActionState& state = *states_[index];
        if (state.pendingRow.empty()) state.firstOfRow = produced_;
        state.pendingRow.push_back(deal);
        if (state.pendingRow.size() == 4) {
          std::string row;
          for (const int seat : action.seats) {
            row.clear();
            AppendPrintRow(row, state.pendingRow, state.firstOfRow, seat);
            std::FILE*& page = state.pages[seat];
            if (page == nullptr) page = std::tmpfile();
            if (page == nullptr || std::fwrite(row.data(), 1, row.size(), page) != row.size()) {
              error = SourceError{settings_.fileName, 0, 0, "cannot keep print's pages in a temporary file", ""};
              return false;
            }
          }
          state.pendingRow.clear();
        }
        break;
      }
    }
  }
  return true;
}

Status QueryRun::Finish(std::string& out, double seconds) {
  for (size_t index = 0; index < file_.actions.size(); ++index) {
    const Action& action = file_.actions[index];
    ActionState& state = *states_[index];
    switch (action.kind) {
      case Action::Kind::kAverage:
        if (action.labelGiven) out += action.label + ": ";
        AppendFormat(out, "%g\n", state.sum / static_cast<double>(state.count));
        break;
      case Action::Kind::kFrequency: {
        out += "Frequency " + action.label + ":\n";
        const auto at = [&](int row, int column) {
          return state.counts[static_cast<size_t>(row) * static_cast<size_t>(state.columns) +
                              static_cast<size_t>(column)];
        };
        if (action.expressions.size() == 1) {
          // Low and High rows only when something fell there.
          for (int row = 0; row < state.rows; ++row) {
            const int64_t count = at(row, 0);
            if (row == 0 || row == state.rows - 1) {
              if (count != 0) AppendFormat(out, "%s\t%8lld\n", row == 0 ? "Low" : "High", static_cast<long long>(count));
              continue;
            }
            AppendFormat(out, "%5d\t%8lld\n", static_cast<int>(action.low[0]) + row - 1, static_cast<long long>(count));
          }
          break;
        }
        out += "    ";
        for (int column = 0; column < state.columns; ++column) {
          if (column == 0) AppendFormat(out, "%7s", "Low");
          else if (column == state.columns - 1) AppendFormat(out, "%7s", "High");
          else AppendFormat(out, "%7d", static_cast<int>(action.low[1]) + column - 1);
        }
        AppendFormat(out, "%7s\n", "Sum");
        std::vector<int64_t> columnSums(static_cast<size_t>(state.columns), 0);
        for (int row = 0; row < state.rows; ++row) {
          if (row == 0) out += "Low ";
          else if (row == state.rows - 1) out += "High";
          else AppendFormat(out, "%4d", static_cast<int>(action.low[0]) + row - 1);
          int64_t rowSum = 0;
          for (int column = 0; column < state.columns; ++column) {
            AppendFormat(out, "%7lld", static_cast<long long>(at(row, column)));
            rowSum += at(row, column);
            columnSums[static_cast<size_t>(column)] += at(row, column);
          }
          AppendFormat(out, "%7lld\n", static_cast<long long>(rowSum));
        }
        out += "Sum ";
        int64_t total = 0;
        for (const int64_t sum : columnSums) {
          AppendFormat(out, "%7lld", static_cast<long long>(sum));
          total += sum;
        }
        AppendFormat(out, "%7lld\n\n", static_cast<long long>(total));
        break;
      }
      case Action::Kind::kPrint: {
        // The last row, shorter than four deals, then every seat's page.
        for (const int seat : action.seats) {
          out += "\n\n";
          out += kSeatNames[seat];
          out += " hands:\n\n\n\n";
          std::FILE* page = state.pages[seat];
          if (page != nullptr) {
            std::rewind(page);
            char chunk[65536];
            size_t got;
            while ((got = std::fread(chunk, 1, sizeof chunk, page)) > 0) out.append(chunk, got);
            if (std::ferror(page)) {
              return Status::Error("cannot read print's pages back from their temporary file");
            }
          }
          if (!state.pendingRow.empty()) AppendPrintRow(out, state.pendingRow, state.firstOfRow, seat);
          out += '\f';
        }
        break;
      }
      default:
        break;
    }
  }
  AppendFormat(out, "Generated %lld hands\nProduced %lld hands\n", static_cast<long long>(generated_),
               static_cast<long long>(produced_));
  if (settings_.seedGiven) AppendFormat(out, "Initial random seed %llu\n", settings_.seed);
  AppendFormat(out, "Time needed %8.3f sec\n", seconds);
  return Status::Ok();
}

}  // namespace kestro::language
