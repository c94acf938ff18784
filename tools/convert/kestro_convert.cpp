// kestro-convert: converts a deal library between the four forms, deals in the same
// order, and solves with DDS the PBN boards that lack double-dummy tricks.

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "library/deal_source.h"
#include "library/library_writer.h"
#include "files/atomic_file.h"
#include "files/file_kind.h"
#include "library/zrd_form.h"
#include "tools/common/stop_signals.h"
#include "tools/common/terminal_progress.h"
#include "tools/convert/convert_arguments.h"
#ifdef KESTRO_HAVE_DDS
#include "solver/dds_solver.h"
#endif

namespace {

namespace fs = std::filesystem;

const kestro::tools::ToolText kConvertText{
    "kestro-convert",
    {"IN... OUT --solve --verify --threads --force --distinct --strict", "!--checksum FILE.zrd..."},
    "Converts a deal library from one form to another, the deals in the same order. The\n"
    "form of every file is told by its extension:\n"
    "  .bin  Ginsberg's binary records (26 bytes a deal)\n"
    "  .asc  Ginsberg's text records (89 bytes a deal)\n"
    "  .zrd  Pavlicek's records (23 bytes a deal)\n"
    "  .pbn  PBN hand records, the tricks from OptimumResultTable or DoubleDummyTricks\n"
    "Several inputs are read as one library, in the order given.\n",
    "Whatever the reading passes over (games without a deal, a torn last record) or\n"
    "finds twice (copies of a deal) is said in one line after the conversion. Input that\n"
    "holds no deals is refused. A PBN game of more than 8 MiB is refused.\n"
    "\n"
    "OUT is written to a temporary file beside it and renamed at the end, so an\n"
    "interrupted conversion (Ctrl-C, SIGTERM or SIGHUP) leaves no half file. Exit status:\n"
    "0 success, 1 failure (the message names the file and the record or board), 2 bad\n"
    "arguments.\n",
    {}};

using kestro::tools::Tool;

// --checksum: each file's checksum, read through in pieces.
int PrintChecksums(const Tool& tool, const std::vector<fs::path>& files) {
  std::vector<uint8_t> buffer(size_t{1} << 20);
  for (const fs::path& file : files) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return tool.Fail("cannot open " + file.string());
    kestro::ZrdChecksum sum;
    uint64_t bytes = 0;
    while (in) {
      in.read(reinterpret_cast<char*>(buffer.data()), static_cast<std::streamsize>(buffer.size()));
      const auto got = static_cast<size_t>(in.gcount());
      sum.Add(buffer.data(), got);
      bytes += got;
    }
    if (in.bad()) return tool.Fail("cannot read " + file.string());
    char checksum[16];
    std::snprintf(checksum, sizeof checksum, "%08X", sum.value());
    std::cout << file.string() << ": checksum " << checksum << " (" << bytes / kestro::kZrdRecordLength << " deals";
    if (bytes % kestro::kZrdRecordLength != 0)
      std::cout << " and a torn last record of " << bytes % kestro::kZrdRecordLength << " bytes";
    std::cout << ")\n";
  }
  return 0;
}

// The inputs' names, for a message about all of them.
std::string InputsText(const std::vector<fs::path>& inputs) {
  std::string text;
  for (size_t k = 0; k < inputs.size(); ++k) text += (k == 0 ? "" : k + 1 == inputs.size() ? " and " : ", ") + inputs[k].string();
  return text;
}

#ifdef KESTRO_HAVE_DDS
// The words of a solved count that differs from the stored one.
constexpr const char* kSeatName[kestro::kSeats] = {"West", "North", "East", "South"};
constexpr const char* kDenominationName[kestro::kDenominations] = {"notrump", "spades", "hearts", "diamonds", "clubs"};
#endif

int Convert(const kestro::convert::Arguments& a) {
  const Tool tool(kConvertText.name);
#ifndef KESTRO_HAVE_DDS
  if (a.solve || a.verify) return tool.Fail("this build has no DDS solver (libdds-dev); --solve and --verify need it");
#endif
  if (a.checksum) return PrintChecksums(tool, a.inputs);
  for (const fs::path& input : a.inputs)
    if (kestro::SameFile(input, a.output)) return tool.Fail(a.output.string() + " is also an input; write the output elsewhere");

  kestro::DealSource source;
  if (const kestro::Status opened = source.Open(a.inputs, a.reading); !opened) return tool.Fail(opened.message());
  // Temporary files of conversions (and scans) killed before their end, in the output's
  // folder; those of a program still writing are locked and stay.
  {
    std::error_code error;
    const fs::path absolute = fs::absolute(a.output, error);
    kestro::RemoveAbandonedTemporaries(absolute.parent_path());
  }
  kestro::LibraryWriter writer;
  if (const kestro::Status opened = writer.Open(a.output, a.outputForm, a.force); !opened) return tool.Fail(opened.message());

  kestro::tools::TerminalProgress progress;
  const uint64_t totalBytes = source.totalBytes();

#ifdef KESTRO_HAVE_DDS
  std::unique_ptr<kestro::DdsSolver> solver;
#endif
  // Deals are read and written in batches; the ones to solve in a batch go to DDS
  // together, at most a solver call's worth at a time.
  constexpr size_t kBatch = 4096;
  std::vector<kestro::LibraryDeal> batch(kBatch);
  std::vector<int64_t> numbers(kBatch);
  std::vector<size_t> toSolve;
  std::vector<kestro::CardHolders> solveCards;
  std::vector<kestro::TrickTable> solved;
  int64_t solvedBoards = 0, verifiedDeals = 0, differingDeals = 0, differingCounts = 0;
  kestro::Status status = kestro::Status::Ok();
  bool more = true;
  while (more && !kestro::tools::StopRequested()) {
    size_t count = 0;
    toSolve.clear();
    while (count < kBatch) {
      kestro::LibraryDeal& deal = batch[count];
      if (!source.NextBoard(deal, status)) {
        more = false;
        break;
      }
      numbers[count] = source.dealsRead();
      if (!deal.hasTricks && !a.solve) {
        status = kestro::Status::Error(source.LastDealName() +
                                       " has no double-dummy tricks (neither OptimumResultTable nor DoubleDummyTricks); "
                                       "add --solve to solve it with DDS");
        more = false;
        break;
      }
      if (!deal.hasTricks || a.verify) toSolve.push_back(count);
      ++count;
      // Keep a batch to solve small enough that Ctrl-C is answered soon.
      if (toSolve.size() >= 256) break;
    }
    if (!status) break;
#ifdef KESTRO_HAVE_DDS
    if (!toSolve.empty()) {
      if (!solver) solver = std::make_unique<kestro::DdsSolver>(a.threads);
      const size_t perCall = static_cast<size_t>(std::clamp(solver->threads() * 3, 2, kestro::DdsSolver::kMaxDealsPerCall));
      for (size_t first = 0; first < toSolve.size() && status && !kestro::tools::StopRequested(); first += perCall) {
        const size_t n = std::min(perCall, toSolve.size() - first);
        solveCards.resize(n);
        solved.resize(n);
        for (size_t k = 0; k < n; ++k) solveCards[k] = batch[toSolve[first + k]].cards;
        status = solver->Solve(solveCards, solved);
        for (size_t k = 0; k < n && status; ++k) {
          kestro::LibraryDeal& deal = batch[toSolve[first + k]];
          if (!deal.hasTricks) {
            deal.tricks = solved[k];
            deal.hasTricks = true;
            ++solvedBoards;
            continue;
          }
          ++verifiedDeals;
          bool differs = false;
          for (int seat = 0; seat < kestro::kSeats; ++seat)
            for (int d = 0; d < kestro::kDenominations; ++d) {
              const int was = deal.tricks.tricks[seat][d], is = solved[k].tricks[seat][d];
              if (was == is) continue;
              differs = true;
              ++differingCounts;
              progress.EndLine();
              std::cout << "deal " << numbers[toSolve[first + k]] << ": declarer " << kSeatName[seat] << ", "
                        << kDenominationName[d] << ": stored " << was << " tricks, solved " << is << "\n";
            }
          differingDeals += differs;
        }
      }
      if (!status) break;
    }
#endif
    for (size_t k = 0; k < count && status; ++k) status = writer.Write(batch[k]);
    if (!status) break;
    progress.ShowShare(totalBytes > 0 ? static_cast<double>(source.bytesRead()) / static_cast<double>(totalBytes) : 1.0,
                       source.dealsRead(), "deals");
  }
  progress.EndLine();
  if (!status) {
    writer.Abandon();
    return tool.Fail(status.message() + "; " + a.output.string() + " was not written");
  }
  if (kestro::tools::StopRequested()) {
    writer.Abandon();
    return tool.Fail("interrupted after " + std::to_string(source.dealsRead()) + " deals; " + a.output.string() +
                " was not written");
  }
  if (differingDeals > 0) {
    writer.Abandon();
    return tool.Fail(std::to_string(differingCounts) + " trick counts differ in " + std::to_string(differingDeals) +
                " of " + std::to_string(verifiedDeals) + " deals verified; " + a.output.string() + " was not written");
  }
  const std::string account = source.AccountText();
  if (writer.dealsWritten() == 0) {
    writer.Abandon();
    return tool.Fail(InputsText(a.inputs) + " holds no deals" + (account.empty() ? "" : " (" + account + ")") + "; " +
                a.output.string() + " was not written");
  }
  if (const kestro::Status committed = writer.Commit(); !committed) return tool.Fail(committed.message());

#ifdef KESTRO_HAVE_DDS
  const int threads = solver ? solver->threads() : 0;
#else
  const int threads = 0;
#endif
  char figures[200];
  std::snprintf(figures, sizeof figures, " in %.2f s", progress.Seconds());
  std::cout << tool.name() << ": wrote " << writer.dealsWritten() << " deals to " << a.output.string() << " ("
            << kestro::LibraryFormName(a.outputForm) << ")" << figures;
  if (threads > 0) std::cout << " with " << threads << " DDS thread" << (threads == 1 ? "" : "s");
  if (solvedBoards > 0) std::cout << "; solved " << solvedBoards << " boards with DDS";
  if (verifiedDeals > 0) std::cout << "; verified " << verifiedDeals << " deals, every trick count agrees";
  if (a.outputForm == kestro::LibraryForm::kZrd) {
    char checksum[40];
    std::snprintf(checksum, sizeof checksum, "; checksum %08X", writer.zrdChecksum());
    std::cout << checksum;
  }
  std::cout << "\n";
  if (!account.empty()) std::cout << tool.name() << ": " << account << "\n";
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  return kestro::tools::RunTool<kestro::convert::Arguments>(Tool(kConvertText.name), kConvertText, argc, argv,
                                                             kestro::convert::Declare, kestro::convert::Check, Convert);
}
