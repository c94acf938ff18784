/*
 * Takes a session from its files to finished advice by filling one SessionRun step by step.
 * RunSession reads the boards, has the missing tricks solved, derives the pars and hands session
 * and pars to the analysis, then asks for the advice. The first Status that is not Ok ends the run
 * and goes back to the caller. AdviseRun is the last step and can also be called alone, but it
 * needs run.session to be filled already.
 */
#include "sessions/session_run.h"

#include <algorithm>
#include <chrono>

#include "sessions/session_reader.h"
#include "solver/dds_library.h"
#include "solver/dds_solver.h"

namespace kestro {
namespace {

// Solves, in DDS's batches, every board the files gave no double-dummy tricks for.
Status SolveBoards(const SessionRunOptions& options, SessionRun& run) {
  // Indexes into session.boards, so that each batch's results find their way back to the right
  // boards.
  std::vector<size_t> unsolved;
  for (size_t b = 0; b < run.session.boards.size(); ++b)
    if (!run.session.boards[b].hasTricks) unsolved.push_back(b);
  // A build without DDS shows such boards as they are, without double dummy or par.
  if (unsolved.empty() || !dds::Available()) return Status::Ok();
  const auto start = std::chrono::steady_clock::now();
  const int total = static_cast<int>(unsolved.size());
  if (options.progress) options.progress(0, total);
  DdsSolver solver(std::max(0, options.threads));
  std::vector<CardHolders> deals;
  std::vector<TrickTable> tables;
  for (size_t first = 0; first < unsolved.size(); first += DdsSolver::kMaxDealsPerCall) {
    // The stop is looked at between batches only, so a batch under way is finished and the boards
    // solved so far keep their tricks.
    if (options.stop != nullptr && options.stop->load()) {
      run.stopped = true;
      break;
    }
    const size_t count = std::min(unsolved.size() - first, static_cast<size_t>(DdsSolver::kMaxDealsPerCall));
    deals.clear();
    for (size_t k = 0; k < count; ++k) deals.push_back(run.session.boards[unsolved[first + k]].cards);
    tables.assign(count, TrickTable{});
    if (Status solved = solver.Solve(deals, tables); !solved) return solved;
    for (size_t k = 0; k < count; ++k) {
      SessionBoard& board = run.session.boards[unsolved[first + k]];
      board.tricks = tables[k];
      // hasTricks stays false, which keeps solved tricks apart from tricks the files gave; later
      // steps accept either flag.
      board.solved = true;
    }
    run.boardsSolved += static_cast<int>(count);
    if (options.progress) options.progress(run.boardsSolved, total);
  }
  run.solveSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return Status::Ok();
}

// Every board's par from its tricks, dealer and vulnerability, by DDS's own par function.
Status FindPars(SessionRun& run) {
  // One entry per board, so pars and boards share their index even where a par stays empty.
  run.pars.assign(run.session.boards.size(), std::nullopt);
  for (size_t b = 0; b < run.session.boards.size(); ++b) {
    const SessionBoard& board = run.session.boards[b];
    if (!board.hasTricks && !board.solved) continue;
    if (!dds::Available()) continue;  // the tricks without par, in a build with no DDS
    Par par;
    if (const int code = dds::DealerPar(board.tricks, board.dealer, board.vulnerability, par); code != 0)
      return Status::Error("Board " + board.number + ": " + dds::ErrorText(code));
    run.pars[b] = par;
  }
  return Status::Ok();
}

}  // namespace

Status AdviseRun(const SessionRunOptions& options, SessionRun& run) {
  if (!options.library) {
    run.advice = SessionFacts(run.session, options.count);
    return Status::Ok();
  }
  DecisionControl control;
  // Zero or less becomes one thread here and 100 becomes 64, while SolveBoards passes zero on to
  // the solver.
  control.threads = std::clamp(options.threads, 1, 64);
  control.replicates = options.replicates;
  control.stop = options.stop;
  return AdviseSession(run.session, *options.library, options.count, control, run.advice);
}

Status RunSession(const SessionRunOptions& options, SessionRun& run) {
  run = SessionRun();
  if (Status read = ReadSession(options.files, run.session); !read) return read;
  if (options.scoring) run.session.scoring = *options.scoring;
  if (Status solved = SolveBoards(options, run); !solved) return solved;
  // A stop is no error: the Status is Ok, and pars, analysis and advice stay empty, so callers
  // must look at run.stopped.
  if (run.stopped) return Status::Ok();
  if (Status found = FindPars(run); !found) return found;
  run.analysis = AnalyseSession(run.session, run.pars);
  if (Status advised = AdviseRun(options, run); !advised) return advised;
  // A stop seen this late sets the same flag, but pars and analysis are already filled by then.
  if (options.stop != nullptr && options.stop->load()) run.stopped = true;
  return Status::Ok();
}

}  // namespace kestro
