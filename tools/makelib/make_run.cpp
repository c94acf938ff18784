#include "tools/makelib/make_run.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "solver/solve_queue.h"
#include "tools/cluster/thread_share.h"
#include "tools/common/stop_signals.h"
#include "tools/common/terminal_progress.h"
#include "tools/makelib/deal_split.h"
#include "tools/makelib/library_output.h"
#include "tools/makelib/makelib_messages.h"
#include "tools/makelib/mpi_run.h"

namespace kestro::makelib {
namespace {

// Deals in one chunk of an MPI run. A deal costs far more than a message, so chunks are
// small: the processes then run out of work at nearly the same moment at the end.
constexpr int64_t kChunkDeals = 4;

// Deals queued for the solver threads. Results leave in deal order, so a deal that takes
// long holds back the free slots behind it: the queue must hold enough work for the
// other threads to go on meanwhile (some deals take many times the mean). A slot is a
// few dozen bytes.
int QueueCapacity(int threads) { return std::max(64, 32 * threads); }

}  // namespace

int Make(const char* program, const Arguments& a, ProcessGroup& group) {
  std::vector<OutputFile> files;
  const int64_t total = *a.deals;
  int64_t done = -1;
  if (group.writer() && OpenOutputs(a, files, done) != 0) done = -1;
  // Only the writer touches the files; the others learn from it where the run starts.
  if (!group.Broadcast(done) || done < 0) return 1;
  if (done == total) {
    if (group.writer()) std::cout << "kestro-makelib: the library in " << a.folder << " already holds all " << total << " deals\n";
    return 0;
  }

  const cluster::ThreadShare share = cluster::ShareThreads(a.threads, a.threadsGiven, cluster::PlaceOfProcess(group));
  if (group.writer() && !share.advice.empty()) std::cerr << kProgramName << ": " << share.advice << "\n";
  kestro::SolveQueue queue(share.threads, QueueCapacity(share.threads));
  const auto interrupted = [] { return kestro::tools::StopRequested(); };
  const DealSplit split{done, total, kChunkDeals};
  if (!group.writer()) return SolveForWriter(a, split, group, queue);

  const int64_t startedAt = done;
  kestro::tools::TerminalProgress progress;
  Dispatch dispatch(split, group);
  std::vector<kestro::TrickTable> chunk(static_cast<size_t>(kChunkDeals));
  std::string failure;
  bool lost = false;
  const auto serve = [&] { return !interrupted() && dispatch.Serve(queue, a, lost); };
  for (int64_t k = 0; k < split.Chunks() && !interrupted() && failure.empty() && !lost; ++k) {
    // Chunk k goes out at once: to the writer, whose solver has no chunk left by now,
    // or to a process that asked first.
    while (!dispatch.ledger.Given(k) && serve()) std::this_thread::sleep_for(kPoll);
    if (!dispatch.ledger.Given(k)) break;
    const int64_t begin = split.ChunkBegin(k), count = split.ChunkSize(k);
    if (dispatch.ledger.Owner(k) == 0) {
      // The writer's own deals go to the files one by one, as they come out.
      int64_t j = 0;
      while (j < count && serve()) {
        bool ready = false;
        kestro::TrickTable table;
        if (const kestro::Status solved = queue.Pop(table, ready, kPopWait); !solved) {
          failure = solved.message() + " at deal " + std::to_string(a.first + begin + j);
          break;
        }
        if (!ready) continue;
        if (!WriteRecords(files, a, begin + j, {&table, 1}, failure)) break;
        done = begin + ++j;
        progress.Show(done - startedAt, total - startedAt, "deals");
      }
      if (j < count) break;
      dispatch.own().Sent();
      dispatch.ledger.Written();
      continue;
    }
    const auto receipt = group.ReceiveFrom(dispatch.ledger.Owner(k),
                                      std::as_writable_bytes(std::span(chunk.data(), static_cast<size_t>(count))));
    bool arrived = false;
    while (serve()) {
      if ((arrived = receipt->Arrived(lost)) || lost) break;
      std::this_thread::sleep_for(kPoll);
    }
    if (!arrived) break;
    if (!WriteRecords(files, a, begin, {chunk.data(), static_cast<size_t>(count)}, failure)) break;
    done = begin + count;
    dispatch.ledger.Written();
    progress.Show(done - startedAt, total - startedAt, "deals");
  }
  // Every process waits to hear that no chunk is left before it reports its figures.
  while (done == total && !dispatch.AllTold() && serve()) std::this_thread::sleep_for(kPoll);
  progress.EndLine();
  for (OutputFile& file : files)
    if (::close(file.fd) != 0 && failure.empty()) failure = "cannot write " + file.path.string() + ": " + std::strerror(errno);

  const double seconds = progress.Seconds();
  const int64_t made = done - startedAt;
  const std::string held = "the files hold whole records of deals " + std::to_string(a.first) + " to " +
                           std::to_string(a.first + done - 1) + " (" + std::to_string(done) + " of " +
                           std::to_string(total) + ")";
  // The processes of a run on one machine are one process's work: the command that
  // continues it runs alone on every core, not with the threads of one of them.
  const bool alone = group.size() > 1 && group.oneMachine();
  Arguments resumed = a;
  if (alone) resumed.threadsGiven = false;
  const std::string again = group.size() > 1 && !alone ? " (under mpirun or srun, as this run was started)" : "";
  if (!failure.empty() || lost || interrupted()) {
    if (!failure.empty()) std::cerr << "kestro-makelib: " << failure << "\n";
    // mpirun ends the other processes with SIGTERM when one is lost.
    const char* why = !failure.empty()                            ? "stopped"
                      : lost                                      ? "a process of the run was lost"
                      : group.size() > 1 && kestro::tools::StopSignal() == SIGTERM ? "ended by the launcher (a process was lost, or the job was cancelled)"
                                                                  : "interrupted";
    std::cerr << "kestro-makelib: " << why << "; " << held << ". To continue: " << ContinueCommand(program, resumed) << "\n";
    if (!again.empty()) std::cerr << "kestro-makelib: start that command" << again << "\n";
    std::cout.flush();
    std::cerr.flush();
    // The other processes may be waiting on this one: end them all.
    if (group.size() > 1) group.AbortAll(1);
    return 1;
  }

  const Figures figures = ShareFigures(queue, group);
  std::string names;
  for (const OutputFile& file : files) names += (names.empty() ? "" : " and ") + file.path.string();
  const int allThreads = static_cast<int>(figures.threads + 0.5);
  const std::string processes = group.size() > 1 ? " in " + std::to_string(group.size()) + " processes" : "";
  char text[240];
  std::snprintf(text, sizeof text,
                " in %.1f s: %.2f deals/s with %d DDS thread%s%s, cores busy %.1f%% (%.1f%% while deals remained to hand out)",
                seconds, seconds > 0 ? static_cast<double>(made) / seconds : 0.0, allThreads, allThreads == 1 ? "" : "s",
                processes.c_str(), seconds > 0 ? 100 * figures.busy / (figures.threads * seconds) : 100.0,
                figures.open > 0 ? 100 * (1 - figures.starved / figures.open) : 100.0);
  std::cout << "kestro-makelib: made deals " << a.first + startedAt << " to " << a.first + done - 1 << " (" << made
            << " deals) into " << names << text << "\n";
  return 0;
}

}  // namespace kestro::makelib
