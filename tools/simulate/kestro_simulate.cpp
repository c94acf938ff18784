// kestro-simulate: runs a dealer input file over deals dealt at random around its
// predeal, each that meets the condition solved double dummy by DDS for the tricks the
// file asks, and prints what kestro-query (and dealer) print.
//
//   kestro-simulate FILE [--deals N] [--seed S] [--threads N] [--keep FILE [--append|--force]] [-2|-3]

#include <unistd.h>

#include <atomic>
#include <cinttypes>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <iostream>
#include <iterator>
#include <random>
#include <string>
#include <variant>

#include "analysis/simulation/simulated_query.h"
#include "analysis/simulation/simulation.h"
#include "kestro_version.h"
#include "language/query_file.h"
#include "language/query_run.h"
#include "library/growing_library.h"
#include "scan/chunked_library_scan.h"
#include "solver/dds_library.h"
#include "tools/simulate/simulate_arguments.h"
#include "tools/terminal_progress.h"

namespace {

namespace simulation = kestro::simulation;

constexpr char kUsage[] =
    "Usage: kestro-simulate FILE [--deals N] [--seed S] [--threads N] [--keep FILE [--append | --force]]\n"
    "                       [-2 | -3]\n"
    "\n"
    "Runs the dealer input file FILE over deals dealt at random: the cards of its predeal\n"
    "statements go to their seats, the rest are dealt uniformly among the deals that agree\n"
    "with them, the condition picks the deals, produce and generate limit the run, and the\n"
    "actions print what kestro-query and dealer print (printall, print, printew, printpbn,\n"
    "printcompact, printoneline, printes, average, frequency). tricks(seat, strain) is solved\n"
    "double dummy by DDS for the deals that meet the condition, only for the declarers and\n"
    "strains the file names, on every core.\n"
    "\n"
    "  --deals N      deals to produce, in place of the file's produce (as dealer's -p)\n"
    "  --seed S       the seed of the deals: the same seed gives the same deals and the same\n"
    "                 output on any number of threads (default: a seed of the moment, printed\n"
    "                 in the last lines)\n"
    "  --threads N    DDS threads, and threads that deal (default: the processors the program\n"
    "                 may use)\n"
    "  --keep FILE    writes the produced deals as a library, as they are solved: .bin, .asc or\n"
    "                 .zrd with all twenty trick counts of each deal (so every count is solved),\n"
    "                 .pbn with the counts the file asks for (an OptimumResultTable of those)\n"
    "  --append       continues a kept library made by the same file and seed: its deals are\n"
    "                 taken again without solving, and the run goes on after them\n"
    "  --force        overwrites a library that --keep names\n"
    "  -2, -3         dealer's swapping: each deal again with East and West swapped (-2), or in\n"
    "                 the six orders of East, South and West (-3); those seats hold no predeal\n"
    "  --help         this text\n"
    "  --version      the program's version and DDS's\n"
    "\n"
    "Ctrl-C stops the run and prints the results of the deals produced so far, saying how\n"
    "many. Exit status: 0 success, 1 failure (a file that cannot be read or written, a fault\n"
    "such as a division by zero, no deal that meets the condition, no DDS, an interrupted\n"
    "run), 2 bad arguments or a file that does not compile.\n";

std::atomic<bool> interrupted{false};
void OnInterrupt(int) { interrupted.store(true); }

int BadArguments(const std::string& message) {
  std::cerr << "kestro-simulate: " << message << " (see kestro-simulate --help)\n";
  return 2;
}

int Failed(const std::string& message) {
  std::cerr << "kestro-simulate: " << message << "\n";
  return 1;
}

bool Flush(std::string& out) {
  if (!out.empty() && std::fwrite(out.data(), 1, out.size(), stdout) != out.size()) return false;
  out.clear();
  return true;
}

std::string Today() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[16];
  std::strftime(text, sizeof text, "%Y.%m.%d", &local);
  return text;
}

// A text as one shell word.
std::string ShellWord(const std::string& text) {
  if (!text.empty() && text.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-_./=:,+@%") ==
                           std::string::npos)
    return text;
  std::string quoted = "'";
  for (const char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

std::string ContinueCommand(const char* program, const kestro::simulate::Arguments& a, uint64_t seed) {
  std::string command = ShellWord(program) + " " + ShellWord(a.file.string()) + " --seed " + std::to_string(seed);
  if (a.deals) command += " --deals " + std::to_string(*a.deals);
  if (a.threads > 0) command += " --threads " + std::to_string(a.threads);
  if (a.swapping == simulation::Swapping::kEastWest) command += " -2";
  if (a.swapping == simulation::Swapping::kEastSouthWest) command += " -3";
  return command + " --keep " + ShellWord(a.keep.string()) + " --append";
}

std::string Percent(int64_t part, int64_t whole) {
  char text[32];
  std::snprintf(text, sizeof text, "%.3g%%", whole > 0 ? 100.0 * static_cast<double>(part) / static_cast<double>(whole) : 0.0);
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string versions = kestro::dds::Available() ? "DDS " + kestro::dds::Version() : "without DDS";
  if (kestro::AnswerVersion(argc, argv, "kestro-simulate", versions.c_str())) return 0;
  const kestro::simulate::Arguments arguments = kestro::simulate::Parse(argc, argv);
  if (arguments.help) {
    std::cout << kUsage;
    return 0;
  }
  if (!arguments.error.empty()) return BadArguments(arguments.error);

  std::ifstream in(arguments.file, std::ios::binary);
  if (!in) return Failed("cannot read " + arguments.file.string());
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto compiled = kestro::language::CompileQueryFile(text, arguments.file.string(),
                                                     kestro::language::DealOrigin::kDealtAtRandom);
  if (auto* error = std::get_if<kestro::language::SourceError>(&compiled)) {
    std::cerr << error->Format() << "\n";
    return 2;
  }
  const kestro::language::QueryFile& file = std::get<kestro::language::QueryFile>(compiled);
  if (const char* seat = simulation::SwappedPredealSeat(file.predeal, arguments.swapping))
    return BadArguments(std::string(arguments.swapping == simulation::Swapping::kEastWest ? "-2" : "-3") +
                        " deals every deal again with " +
                        (arguments.swapping == simulation::Swapping::kEastWest ? "East and West" : "East, South and West") +
                        " swapped, which would move the cards predealt to " + seat +
                        "; predeal only seats that stay (North" +
                        (arguments.swapping == simulation::Swapping::kEastWest ? " and South" : "") + "), or leave it out");

  const uint64_t seed = arguments.seed ? *arguments.seed : std::random_device()();
  kestro::language::QueryRunSettings settings;
  settings.fileName = arguments.file.filename().string();
  settings.event = "Hand simulated by kestro-simulate with file " + settings.fileName + ", seed " + std::to_string(seed);
  settings.date = Today();
  settings.seedGiven = true;
  settings.seed = static_cast<long long>(seed);
  settings.produce = arguments.deals.value_or(-1);
  kestro::language::QueryRun run(file, settings);

  simulation::SimulationPlan plan;
  plan.predeal = file.predeal;
  plan.seed = seed;
  plan.swapping = arguments.swapping;
  plan.condition = run.condition();
  plan.conditionTricks = kestro::language::TricksAskedByCondition(file);
  plan.producedTricks = kestro::language::TricksAsked(file);
  plan.lastDeal = run.generateLimit();
  plan.produceLimit = run.produceLimit();
  plan.threads = arguments.threads > 0 ? arguments.threads : kestro::MachineCores();

  kestro::GrowingLibrary kept;
  if (!arguments.keep.empty()) {
    const auto start = arguments.append ? kestro::GrowingLibrary::Start::kContinue
                       : arguments.force ? kestro::GrowingLibrary::Start::kOverwrite
                                         : kestro::GrowingLibrary::Start::kNew;
    if (const kestro::Status opened = kept.Open(arguments.keep, start); !opened) return Failed(opened.message());
    if (!kept.repair().empty()) std::cerr << "kestro-simulate: " << kept.repair() << "\n";
    if (kept.needsEveryCount()) plan.producedTricks = kestro::TrickRequest::Every();
  }
  const bool solves = !plan.producedTricks.Empty() || !plan.conditionTricks.Empty();
  if (solves && !kestro::dds::Available()) return Failed(kestro::dds::MissingText());

  kestro::Status keptRead = kestro::Status::Ok();
  if (kept.kept() > 0)
    plan.kept = [&](kestro::CardHolders& cards, kestro::TrickTable& tricks) { return kept.NextKept(cards, tricks, keptRead); };

  std::signal(SIGINT, OnInterrupt);
  std::signal(SIGTERM, OnInterrupt);
  std::signal(SIGHUP, OnInterrupt);
  kestro::TerminalProgress progress;
  simulation::SimulatedQueryOptions options;
  options.stop = &interrupted;
  options.flush = Flush;
  const int64_t produceLimit = plan.produceLimit;
  options.progress = [&](const simulation::SimulationCounts& counts) {
    char text[96];
    const double rate = counts.seconds > 0 ? static_cast<double>(solves ? counts.solved : counts.dealt) / counts.seconds : 0;
    std::snprintf(text, sizeof text, "%" PRId64 " dealt, %" PRId64 " kept, %" PRId64 " solved, %.4g/s", counts.dealt,
                  counts.produced, counts.solved, rate);
    progress.ShowText(counts.produced, produceLimit, text);
  };
  // A condition that no deal meets: the file's generate limit ends the run when given,
  // else the run ends after a million deals, or two thousand solved for a condition
  // that reads tricks.
  if (file.generate < 0) {
    plan.giveUpAfter = 1'000'000;
    options.solvedWithoutProduct = 2'000;
  }
  int64_t added = 0;
  if (!arguments.keep.empty())
    options.keep = [&](const simulation::Outcome& outcome) {
      if (!keptRead) return keptRead;
      // The kept library's own deals come back first; the others are added.
      if (added++ < kept.kept()) return kestro::Status::Ok();
      return kept.Add(outcome.cards, outcome.tricks, outcome.solved);
    };

  simulation::Simulation simulation(plan);
  std::string out;
  const simulation::SimulatedQueryResult result = simulation::RunSimulatedQuery(simulation, run, options, out);
  progress.EndLine();
  const kestro::Status closed = kept.Close();
  using Ending = simulation::SimulatedQueryResult::Ending;
  const auto continueLine = [&] {
    if (arguments.keep.empty()) return;
    std::cerr << "kestro-simulate: " << arguments.keep.string() << " holds " << kept.deals()
              << " deals. To continue: " << ContinueCommand(argv[0], arguments, seed) << "\n";
  };
  if (result.ending == Ending::kFault || result.ending == Ending::kFailed || result.ending == Ending::kWriteFailed) {
    Flush(out);
    std::fflush(stdout);
    if (result.ending == Ending::kFault) {
      std::cerr << result.message << "\n";
    } else if (simulation.keptDealsDiffer()) {
      return Failed(arguments.keep.string() + " was not kept by " + arguments.file.string() + " with --seed " +
                    std::to_string(seed) + (arguments.swapping == simulation::Swapping::kNone ? "" : " and this swapping") +
                    ": " + result.message + "; give the dealer file and seed that made it, or keep these deals in another file");
    } else {
      Failed(result.ending == Ending::kWriteFailed ? "cannot write the output" : result.message);
      continueLine();
    }
    return 1;
  }
  std::string error;
  if (!run.Finish(out, progress.Seconds(), error)) {
    Flush(out);
    return Failed(error);
  }
  if (!Flush(out) || std::fflush(stdout) != 0) return Failed("cannot write the output");
  if (!closed) return Failed(closed.message());
  if (result.ending == Ending::kStopped) {
    Failed("interrupted after " + std::to_string(run.generated()) + " deals dealt: the figures above are of the " +
           std::to_string(run.produced()) + " deals produced so far");
    continueLine();
    return 1;
  }
  if (run.produced() == 0 && run.produceLimit() > 0) {
    if (result.ending == Ending::kNoneMet)
      return Failed("no deal met the condition in the first " + std::to_string(run.generated()) + " deals dealt" +
                    (result.counts.solved > 0 ? " (" + std::to_string(result.counts.solved) + " of them solved)" : "") +
                    " (an acceptance rate below 1 in " + std::to_string(run.generated()) +
                    "): with the cards predealt it may be impossible; check the condition, or give generate a "
                    "number to look further");
    return Failed("no deal met the condition in the " + std::to_string(run.generated()) +
                  " deals that generate allows: with the cards predealt it may be impossible; check the condition, "
                  "or raise generate");
  }
  const bool produceAsked = file.produce >= 0 || arguments.deals.has_value();
  if (produceAsked && run.produced() < run.produceLimit() && run.generated() >= run.generateLimit())
    std::cerr << "kestro-simulate: produced " << run.produced() << " of the " << run.produceLimit()
              << " deals asked for: generate allows " << run.generateLimit() << " deals, and "
              << Percent(run.produced(), run.generated()) << " of those dealt met the condition\n";
  return 0;
}
