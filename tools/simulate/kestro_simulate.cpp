// kestro-simulate: runs a dealer input file over deals dealt at random around its
// predeal, each that meets the condition solved double dummy by DDS for the tricks the
// file asks, and prints what kestro-query (and dealer) print.
//
// Started by mpirun or srun, the processes share the deals (cluster_run.h) and rank 0
// runs the actions and keeps the library.

#include <cinttypes>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <iterator>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <variant>

#include "base/number_text.h"
#include "language/query_file.h"
#include "language/query_run.h"
#include "library/growing_library.h"
#include "simulation/simulated_query.h"
#include "simulation/simulation.h"
#include "solver/dds_library.h"
#include "tools/cluster/mpi_handoff.h"
#include "tools/cluster/process_group.h"
#include "tools/cluster/thread_share.h"
#include "tools/common/dealer_output.h"
#include "tools/common/shell_word.h"
#include "tools/common/stop_signals.h"
#include "tools/common/terminal_progress.h"
#include "tools/common/tool_main.h"
#include "tools/simulate/cluster_run.h"
#include "tools/simulate/simulate_arguments.h"

namespace {

namespace simulation = kestro::simulation;
using kestro::cluster::ProcessGroup;
using kestro::tools::Tool;

constexpr char kProgramName[] = "kestro-simulate";

const kestro::tools::ToolText kSimulateText{
    kProgramName,
    {"FILE --deals --seed --threads --keep --append|--force --all-tricks [-0|-2|-3]"},
    "Runs the dealer input file FILE over deals dealt at random: the cards of its predeal\n"
    "statements go to their seats, the rest are dealt uniformly among the deals that agree\n"
    "with them, the condition picks the deals, produce and generate limit the run, and the\n"
    "actions print what kestro-query and dealer print (printall, print, printew, printpbn,\n"
    "printcompact, printoneline, printes, average, frequency). tricks(seat, strain) is solved\n"
    "double dummy by DDS for the deals that meet the condition, only for the declarers and\n"
    "strains the file names, on every core.\n",
    "Started by mpirun or srun, the processes share the deals (each solving on its own\n"
    "machine's cores) and rank 0 prints and keeps them: the output and the library of one\n"
    "process with the same seed. Start mpirun with --bind-to none.\n"
    "\n"
    "Ctrl-C, SIGTERM or SIGHUP (or a lost process of an MPI run) stops the run and prints\n"
    "the results of the deals produced so far, saying how many; with --keep, the message\n"
    "gives the command that continues the run.\n"
    "\n"
    "Exit status: 0 success, 1 failure (a file that cannot be read or written, a fault such\n"
    "as a division by zero, no deal that meets the condition, no DDS, a run that was\n"
    "stopped), 2 bad arguments or a file that does not compile.\n",
    [] {
      // Worked out when the text is asked for, since it depends on the machine: whether DDS is
      // there, and, for a build without MPI, whether the MPI build is installed beside it.
      return (kestro::dds::Available() ? "DDS " + kestro::dds::Version() : std::string("without DDS")) +
             (ProcessGroup::Available()                       ? ", with MPI"
              : kestro::cluster::MpiBuildInstalled(kProgramName) ? ", without MPI; MPI runs go to kestro-simulate-mpi"
                                                                 : ", without MPI");
    }};

bool Flush(std::string& out) { return kestro::tools::FlushToStandardOutput(out); }

// The command that continues a run: the same with its seed and --append. The processes
// of a run on one machine are one process's work: its command runs alone on every core.
std::string ContinueCommand(const char* program, const kestro::simulate::Arguments& a, uint64_t seed, bool everyCore) {
  using kestro::tools::ShellWord;
  // The seed is written even when the user gave none, because the kept deals can be dealt again
  // only with it. For file a.dl, seed 7, 1000 deals and library a.bin the result is
  // "kestro-simulate a.dl --seed 7 --deals 1000 --keep a.bin --append"; a --threads that was given
  // is left out when everyCore is set.
  std::string command = ShellWord(program) + " " + ShellWord(a.file) + " --seed " + std::to_string(seed);
  if (a.deals) command += " --deals " + std::to_string(*a.deals);
  if (a.threadsGiven && !everyCore) command += " --threads " + std::to_string(a.threads);
  if (a.allTricks) command += " --all-tricks";
  if (a.swapping == simulation::Swapping::kEastWest) command += " -2";
  if (a.swapping == simulation::Swapping::kEastSouthWest) command += " -3";
  return command + " --keep " + ShellWord(a.keep) + " --append";
}

// Gives three significant digits, so small rates stay readable: 1 of 3 is "33.3%" and 1 of 30000
// is "0.00333%". A whole of zero gives "0%" instead of a division by zero.
std::string Percent(int64_t part, int64_t whole) {
  char text[32];
  std::snprintf(text, sizeof text, "%.3g%%", whole > 0 ? 100.0 * static_cast<double>(part) / static_cast<double>(whole) : 0.0);
  return text;
}

// Every process runs the first part alike, compiling the file and building the same plan, and has
// to pass the same broadcasts in the same order. Then the ranks part: the others go into
// SolveForWriter, while rank 0 opens the library, runs the actions and reports. The result is the
// exit status.
int Simulate(const Tool& tool, const kestro::simulate::Arguments& arguments, ProcessGroup& group, const char* program) {
  const bool speaks = group.writer();
  // Rank 0 reads the file and hands its text to the others, so only its machine needs it.
  std::string text;
  int64_t readable = 1;
  if (speaks) {
    std::ifstream in(arguments.file, std::ios::binary);
    // A failed open is not reported yet: the flag is broadcast first, so that the other processes
    // leave at the same point instead of waiting for a text.
    readable = in ? 1 : 0;
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  if (!group.Broadcast(readable) || !group.Broadcast(text)) return tool.Fail("a process of the run was lost");
  if (readable == 0) return tool.Fail("cannot read " + arguments.file);
  auto compiled = kestro::language::CompileQueryFile(text, arguments.file, kestro::language::DealOrigin::kDealtAtRandom);
  // A file that does not compile is refused as a bad argument is, with its place.
  if (auto* error = std::get_if<kestro::language::SourceError>(&compiled)) return tool.Refuse(error->Format());
  const kestro::language::QueryFile& file = std::get<kestro::language::QueryFile>(compiled);
  // A null answer means that no predealt seat is moved by the swapping; otherwise it names the
  // seat for the message.
  if (const char* seat = simulation::SwappedPredealSeat(file.predeal, arguments.swapping)) {
    const bool eastWest = arguments.swapping == simulation::Swapping::kEastWest;
    return tool.Refuse(std::string(eastWest ? "-2" : "-3") + " deals every deal again with " +
                       (eastWest ? "East and West" : "East, South and West") +
                       " swapped, which would move the cards predealt to " + seat +
                       "; predeal only seats that stay (North" + (eastWest ? " and South" : "") + "), or leave it out");
  }

  // A seed of the moment is rank 0's, for every process.
  int64_t seedWord = static_cast<int64_t>(arguments.seedGiven ? arguments.seed : std::random_device()());
  // The seed travels as a signed word and is cast back bit for bit. It has to be the same
  // everywhere, as rank 0 deals the cards of a remote outcome again from its number.
  if (!group.Broadcast(seedWord)) return tool.Fail("a process of the run was lost");
  const uint64_t seed = static_cast<uint64_t>(seedWord);
  kestro::language::QueryRunSettings settings;
  settings.fileName = std::filesystem::path(arguments.file).filename().string();
  settings.event = "Hand simulated by kestro-simulate with file " + settings.fileName + ", seed " + std::to_string(seed);
  settings.date = kestro::tools::TodayForPbn();
  // Set for a drawn seed too: from here on the run has one definite seed, which the event text and
  // ContinueCommand print.
  settings.seedGiven = true;
  settings.seed = seed;
  // Without --deals this is -1, which is how the settings are told that no number was given.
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
  // The processes of one job on one machine share its processors.
  const kestro::cluster::ThreadShare share =
      kestro::cluster::ShareThreads(arguments.threads, arguments.threadsGiven, kestro::cluster::PlaceOfProcess(group));
  if (speaks && !share.advice.empty()) tool.Say(share.advice);
  plan.threads = share.threads;

  // A kept library of a fixed-length form holds every count of its deals.
  const auto keptForm = kestro::LibraryFormOfPath(arguments.keep);
  // Has to come before solves is worked out: a file that names no tricks at all still needs DDS
  // when its deals go to a library of fixed-length form. A path whose form is not recognised
  // leaves the plan as it is.
  if (arguments.allTricks || (!arguments.keep.empty() && keptForm && *keptForm != kestro::LibraryForm::kPbn))
    plan.producedTricks = kestro::TrickRequest::Every();
  // The same test as in ClusterOutcomes, over both the tricks the condition reads and those the
  // actions or the library need.
  const bool solves = !plan.producedTricks.Empty() || !plan.conditionTricks.Empty();
  if (solves && !kestro::dds::Available()) return tool.Fail(kestro::dds::MissingText());
  // A condition that no deal meets: the file's generate limit ends the run when given,
  // else the run ends after a million deals, or two thousand solved for a condition
  // that reads tricks.
  if (file.generate < 0) plan.giveUpAfter = 1'000'000;

  // Nothing below runs on the other ranks. From here on they wait for rank 0 to grant chunks, so
  // each way out below has to release them, through Finish or through AbortAll.
  if (!speaks) return kestro::simulate::SolveForWriter(plan, group);
  // Rank 0 alone touches the files; a failure now must end the other processes too.
  const auto failedAll = [&](const std::string& message) {
    tool.Fail(message);
    if (group.size() > 1) group.AbortAll(1);
    return kestro::tools::kExitFailed;
  };

  kestro::GrowingLibrary kept;
  if (!arguments.keep.empty()) {
    // --append is tested before --force, and with neither of them the library is opened as a new
    // one.
    const auto start = arguments.append ? kestro::GrowingLibrary::Start::kContinue
                       : arguments.force ? kestro::GrowingLibrary::Start::kOverwrite
                                         : kestro::GrowingLibrary::Start::kNew;
    if (const kestro::Status opened = kept.Open(arguments.keep, start); !opened) return failedAll(opened.message());
    if (!kept.repair().empty()) tool.Say(kept.repair());
  }

  // Shared by two callbacks: plan.kept puts a read error here, and options.keep returns it, so
  // that a library that cannot be read back ends the run as a failed keep does.
  kestro::Status keptRead = kestro::Status::Ok();
  // Left unset for a library without deals, in which case ClusterOutcomes starts sharing chunks at
  // once.
  if (kept.kept() > 0)
    plan.kept = [&](kestro::CardHolders& cards, kestro::TrickTable& tricks) { return kept.NextKept(cards, tricks, keptRead); };

  kestro::tools::TerminalProgress progress;
  simulation::SimulatedQueryOptions options;
  options.stop = &kestro::tools::StopFlag();
  options.flush = Flush;
  const int64_t produceLimit = plan.produceLimit;
  options.progress = [&](const simulation::SimulationCounts& counts) {
    using kestro::ThousandsText;
    // The speed is that of the slower work, solving where there is any: 5000 deals solved in 2 s
    // show as "2500 solved/s". Before the clock has moved it is 0.
    const double rate = counts.seconds > 0 ? static_cast<double>(solves ? counts.solved : counts.dealt) / counts.seconds : 0;
    char speed[48];
    std::snprintf(speed, sizeof speed, "%.0f %s/s", rate, solves ? "solved" : "dealt");
    progress.ShowCounts(counts.produced, produceLimit,
                        ThousandsText(counts.produced) + " / " + ThousandsText(produceLimit) + " kept, " +
                            ThousandsText(counts.dealt) + " dealt, " +
                            (solves ? ThousandsText(counts.solved) + " solved, " : std::string()) + speed);
  };
  if (file.generate < 0) options.solvedWithoutProduct = 2'000;
  int64_t added = 0;
  if (!arguments.keep.empty())
    options.keep = [&](const simulation::Outcome& outcome) {
      if (!keptRead) return keptRead;
      // The kept library's own deals come back first; the others are added.
      if (added++ < kept.kept()) return kestro::Status::Ok();
      return kept.Add(outcome.cards, outcome.tricks, outcome.solved);
    };

  // One process, or rank 0 of a cluster run taking every process's outcomes in order.
  std::unique_ptr<simulation::Simulation> local;
  std::unique_ptr<kestro::simulate::ClusterOutcomes> shared;
  // The plan must be complete by now and outlive the stream: ClusterOutcomes holds a reference to
  // it and copies it for its own engines.
  if (group.size() > 1) shared = std::make_unique<kestro::simulate::ClusterOutcomes>(plan, kept.kept(), group);
  else local = std::make_unique<simulation::Simulation>(plan);
  simulation::OutcomeStream& simulation = shared ? static_cast<simulation::OutcomeStream&>(*shared) : *local;
  std::string out;
  const simulation::SimulatedQueryResult result = simulation::RunSimulatedQuery(simulation, run, options, out);
  progress.EndLine();
  // Closed before anything is reported, but a failure is held back until the figures are printed,
  // so that a library error does not cost the user the output.
  const kestro::Status closed = kept.Close();
  const auto endAll = [&](int status) {
    // Whatever is still buffered has to be written before AbortAll ends the job.
    std::cout.flush();
    std::cerr.flush();
    std::fflush(stdout);
    // The other processes may be waiting on this one: end them all.
    if (group.size() > 1) group.AbortAll(status);
    return status;
  };
  const auto failed = [&](const std::string& message) {
    tool.Fail(message);
    return endAll(kestro::tools::kExitFailed);
  };
  using Ending = simulation::SimulatedQueryResult::Ending;
  const auto continueLine = [&] {
    // Without a library there is nothing to continue from. The count of deals given below is read
    // after Close, so it covers what this run added.
    if (arguments.keep.empty()) return;
    // A PBN library is made in one run: --append refuses it, so no command is offered.
    if (kept.form() == kestro::LibraryForm::kPbn) {
      tool.Say(arguments.keep + " holds " + std::to_string(kept.deals()) +
               " deals, whole; a PBN library is made in one run and cannot be continued (keep a .bin, .asc or "
               ".zrd library to continue a run)");
      return;
    }
    tool.Say(arguments.keep + " holds " + std::to_string(kept.deals()) + " deals. To continue: " +
             ContinueCommand(program, arguments, seed, group.size() > 1 && group.oneMachine()));
  };
  if (result.ending == Ending::kFault || result.ending == Ending::kFailed || result.ending == Ending::kWriteFailed) {
    Flush(out);
    std::fflush(stdout);
    // A fault gets no command to continue: the same file and seed would deal the same cards again
    // and meet the same fault.
    if (result.ending == Ending::kFault) return failed(result.message);
    // Here the library disagrees with the deals dealt again from the seed, so continuing it with
    // this command could not work, and the message says what to give instead.
    if (simulation.keptDealsDiffer())
      return failed(arguments.keep + " was not kept by " + arguments.file + " with --seed " + std::to_string(seed) +
                    (arguments.swapping == simulation::Swapping::kNone ? "" : " and this swapping") + ": " +
                    result.message + "; give the dealer file and seed that made it, or keep these deals in another file");
    tool.Say(result.ending == Ending::kWriteFailed ? "cannot write the output" : result.message);
    continueLine();
    return endAll(kestro::tools::kExitFailed);
  }
  std::string error;
  // The closing part of the output can fail as well; what was written into out before that is
  // still printed ahead of the message.
  if (!run.Finish(out, progress.Seconds(), error)) {
    Flush(out);
    return failed(error);
  }
  // Both steps are checked, because text accepted into the stdio buffer can still fail to reach a
  // full disk or a closed pipe.
  if (!Flush(out) || std::fflush(stdout) != 0) return failed("cannot write the output");
  if (!closed) return failed(closed.message());
  // A stopped run has printed its figures by now but still exits with 1, so that a script can tell
  // it from a complete one.
  if (result.ending == Ending::kStopped) {
    // mpirun ends the other processes with SIGTERM when one is lost.
    const bool launcher = group.size() > 1 && kestro::tools::StopSignal() == SIGTERM;
    tool.Say(std::string(launcher ? "ended by the launcher (a process was lost, or the job was cancelled)" : "interrupted") +
             " after " + std::to_string(run.generated()) + " deals dealt: the figures above are of the " +
             std::to_string(run.produced()) + " deals produced so far");
    continueLine();
    if (group.size() > 1 && !group.oneMachine()) tool.Say("start that command under mpirun or srun, as this run was started");
    return endAll(kestro::tools::kExitFailed);
  }
  // The others finish the chunks they hold; the figures of the whole job.
  kestro::simulate::JobFigures figures;
  // The other processes are still in SolveForWriter, asking or solving, and leave it in good order
  // once they are told "none" and their sums are taken. This therefore comes after the failed and
  // stopped endings, which end the job through endAll.
  if (shared && !shared->Finish(figures)) return failed("a process of the run was lost at the end");
  if (local) {
    figures.threads = local->solverThreads();
    figures.busySeconds = local->SolverBusySeconds();
  }
  const double seconds = progress.Seconds();
  if (!solves && group.size() > 1) {
    std::ostringstream line;
    line << run.generated() << " deals dealt in " << std::fixed << std::setprecision(1) << seconds << " s in "
         << group.size() << " processes";
    tool.Say(line.str());
  } else if (solves && figures.threads > 0 && seconds > 0) {
    char line[200];
    // The sum over the processes is a double, so it is rounded to the nearest whole number rather
    // than cut.
    const int threads = static_cast<int>(figures.threads + 0.5);
    // With 8 threads, 10 s, 240 deals solved and 72 busy seconds this prints 24.00 deals/s and 100
    // * 72 / (8 * 10) = 90.0% busy. The temporary string behind c_str() lives until the call is
    // over.
    std::snprintf(line, sizeof line, "%lld deals dealt, %lld solved in %.1f s: %.2f deals/s with %d DDS thread%s%s, cores busy %.1f%%",
                  static_cast<long long>(run.generated()), static_cast<long long>(result.counts.solved), seconds,
                  static_cast<double>(result.counts.solved) / seconds, threads, threads == 1 ? "" : "s",
                  group.size() > 1 ? (" in " + std::to_string(group.size()) + " processes").c_str() : "",
                  100 * figures.busySeconds / (figures.threads * seconds));
    tool.Say(line);
  }
  // Producing nothing is a failure unless the limit was 0. The two messages differ in what ended
  // the search: giving up without a generate limit, or reaching the limit that generate set.
  if (run.produced() == 0 && run.produceLimit() > 0) {
    if (result.ending == Ending::kNoneMet)
      return tool.Fail("no deal met the condition in the first " + std::to_string(run.generated()) + " deals dealt" +
                       (result.counts.solved > 0 ? " (" + std::to_string(result.counts.solved) + " of them solved)" : "") +
                       " (an acceptance rate below 1 in " + std::to_string(run.generated()) +
                       "): with the cards predealt it may be impossible; check the condition, or give generate a "
                       "number to look further");
    return tool.Fail("no deal met the condition in the " + std::to_string(run.generated()) +
                     " deals that generate allows: with the cards predealt it may be impossible; check the condition, "
                     "or raise generate");
  }
  const bool produceAsked = file.produce >= 0 || arguments.deals.has_value();
  // A shortfall is only remarked on, and the exit status stays 0. With 1000 asked for and 812
  // produced from 100000 deals, the rate shown is 0.812%.
  if (produceAsked && run.produced() < run.produceLimit() && run.generated() >= run.generateLimit())
    tool.Say("produced " + std::to_string(run.produced()) + " of the " + std::to_string(run.produceLimit()) +
             " deals asked for: generate allows " + std::to_string(run.generateLimit()) + " deals, and " +
             Percent(run.produced(), run.generated()) + " of those dealt met the condition");
  return kestro::tools::kExitSuccess;
}

}  // namespace

int main(int argc, char** argv) {
  // Built before the arguments are read, because the group decides which process may speak.
  ProcessGroup group(argc, argv);
  // Every process reads the same arguments; rank 0 alone speaks.
  const Tool tool(kProgramName, group.writer());
  if (!group.writer()) {
    // A stream with failbit set drops what is inserted into it, so shared code can print without
    // asking which rank it runs on.
    std::cout.setstate(std::ios::failbit);
    std::cerr.setstate(std::ios::failbit);
  }
  return kestro::tools::RunTool<kestro::simulate::Arguments>(
      tool, kSimulateText, argc, argv, kestro::simulate::Declare, kestro::simulate::Check,
      [&](const kestro::simulate::Arguments& arguments) {
        if (group.unsupported()) {
          // The failure below is reached only if the hand-over to the MPI build comes back.
          kestro::cluster::HandOverToMpiBuild(kProgramName, argv);
          return tool.Fail("this build has no MPI; install kestroplay-mpi, or start it without mpirun or srun");
        }
        return Simulate(tool, arguments, group, argv[0]);
      });
}
