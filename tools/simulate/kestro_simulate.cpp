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
#include <iomanip>
#include <iostream>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <variant>

#include "simulation/simulated_query.h"
#include "simulation/simulation.h"
#include "kestro_version.h"
#include "language/query_file.h"
#include "language/query_run.h"
#include "library/growing_library.h"
#include "scan/chunked_library_scan.h"
#include "solver/dds_library.h"
#include "tools/cluster/interruption.h"
#include "tools/cluster/mpi_handoff.h"
#include "tools/cluster/process_group.h"
#include "tools/simulate/cluster_run.h"
#include "tools/simulate/simulate_arguments.h"
#include "tools/dealer_output.h"
#include "tools/terminal_progress.h"

namespace {

namespace simulation = kestro::simulation;

constexpr char kUsage[] =
    "Usage: kestro-simulate FILE [--deals N] [--seed S] [--threads N] [--keep FILE [--append | --force]]\n"
    "                       [--all-tricks] [-2 | -3]\n"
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
    "  --all-tricks   solves all twenty trick counts of every deal produced (what a kept PBN\n"
    "                 library needs to be read by kestro-compare and kestro-decide)\n"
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
void OnInterrupt(int signal) {
  interrupted.store(true);
  kestro::cluster::OnInterrupt(signal);
}

int BadArguments(const std::string& message) {
  std::cerr << "kestro-simulate: " << message << " (see kestro-simulate --help)\n";
  return 2;
}

int Failed(const std::string& message) {
  std::cerr << "kestro-simulate: " << message << "\n";
  return 1;
}

bool Flush(std::string& out) { return kestro::FlushToStandardOutput(out); }

// A text as one shell word.
std::string ShellWord(const std::string& text) {
  if (!text.empty() && text.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-_./=:,+@%") ==
                           std::string::npos)
    return text;
  std::string quoted = "'";
  for (const char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// The command that continues a run: the same with its seed and --append. The processes
// of a run on one machine are one process's work: its command runs alone on every core.
std::string ContinueCommand(const char* program, const kestro::simulate::Arguments& a, uint64_t seed, bool everyCore) {
  std::string command = ShellWord(program) + " " + ShellWord(a.file.string()) + " --seed " + std::to_string(seed);
  if (a.deals) command += " --deals " + std::to_string(*a.deals);
  if (a.threads > 0 && !everyCore) command += " --threads " + std::to_string(a.threads);
  if (a.allTricks) command += " --all-tricks";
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
  kestro::cluster::ProcessGroup group(argc, argv);
  // Every process reads the same arguments and file; rank 0 alone speaks.
  const bool speaks = group.writer();
  if (!speaks) {
    std::cout.setstate(std::ios::failbit);
    std::cerr.setstate(std::ios::failbit);
  }
  const std::string versions = (kestro::dds::Available() ? "DDS " + kestro::dds::Version() : std::string("without DDS")) +
                               (kestro::cluster::ProcessGroup::Available()               ? ", with MPI"
                                : kestro::cluster::MpiBuildInstalled("kestro-simulate") ? ", without MPI; MPI runs go to kestro-simulate-mpi"
                                                                                         : ", without MPI");
  for (int i = 1; i < argc; ++i)
    if (std::string_view(argv[i]) == "--version") {
      if (speaks) kestro::AnswerVersion(argc, argv, "kestro-simulate", versions.c_str());
      return 0;
    }
  const kestro::simulate::Arguments arguments = kestro::simulate::Parse(argc, argv);
  if (arguments.help) {
    std::cout << kUsage;
    return 0;
  }
  if (!arguments.error.empty()) return BadArguments(arguments.error);
  if (group.unsupported()) {
    kestro::cluster::HandOverToMpiBuild("kestro-simulate", argv);
    return Failed("this build has no MPI; install kestroplay-mpi, or start it without mpirun or srun");
  }

  // Rank 0 reads the file and hands its text to the others, so only its machine needs it.
  std::string text;
  int64_t readable = 1;
  if (speaks) {
    std::ifstream in(arguments.file, std::ios::binary);
    readable = in ? 1 : 0;
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  if (!group.Broadcast(readable) || !group.Broadcast(text)) return Failed("a process of the run was lost");
  if (readable == 0) return Failed("cannot read " + arguments.file.string());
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

  // A seed of the moment is rank 0's, for every process.
  int64_t seedWord = static_cast<int64_t>(arguments.seed ? *arguments.seed : std::random_device()());
  if (!group.Broadcast(seedWord)) return Failed("a process of the run was lost");
  const uint64_t seed = static_cast<uint64_t>(seedWord);
  kestro::language::QueryRunSettings settings;
  settings.fileName = arguments.file.filename().string();
  settings.event = "Hand simulated by kestro-simulate with file " + settings.fileName + ", seed " + std::to_string(seed);
  settings.date = kestro::TodayForPbn();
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

  // A kept library of a fixed-length form holds every count of its deals.
  const auto keptForm = kestro::LibraryFormOfPath(arguments.keep);
  if (arguments.allTricks || (!arguments.keep.empty() && keptForm && *keptForm != kestro::LibraryForm::kPbn))
    plan.producedTricks = kestro::TrickRequest::Every();
  const bool solves = !plan.producedTricks.Empty() || !plan.conditionTricks.Empty();
  if (solves && !kestro::dds::Available()) return Failed(kestro::dds::MissingText());
  // A condition that no deal meets: the file's generate limit ends the run when given,
  // else the run ends after a million deals, or two thousand solved for a condition
  // that reads tricks.
  if (file.generate < 0) plan.giveUpAfter = 1'000'000;

  std::signal(SIGINT, OnInterrupt);
  std::signal(SIGTERM, OnInterrupt);
  std::signal(SIGHUP, OnInterrupt);
  if (!speaks) return kestro::simulate::SolveForWriter(plan, group);
  // Rank 0 alone touches the files; a failure now must end the other processes too.
  const auto failedAll = [&](const std::string& message) {
    Failed(message);
    if (group.size() > 1) group.AbortAll(1);
    return 1;
  };

  kestro::GrowingLibrary kept;
  if (!arguments.keep.empty()) {
    const auto start = arguments.append ? kestro::GrowingLibrary::Start::kContinue
                       : arguments.force ? kestro::GrowingLibrary::Start::kOverwrite
                                         : kestro::GrowingLibrary::Start::kNew;
    if (const kestro::Status opened = kept.Open(arguments.keep, start); !opened) return failedAll(opened.message());
    if (!kept.repair().empty()) std::cerr << "kestro-simulate: " << kept.repair() << "\n";
  }

  kestro::Status keptRead = kestro::Status::Ok();
  if (kept.kept() > 0)
    plan.kept = [&](kestro::CardHolders& cards, kestro::TrickTable& tricks) { return kept.NextKept(cards, tricks, keptRead); };

  kestro::TerminalProgress progress;
  simulation::SimulatedQueryOptions options;
  options.stop = &interrupted;
  options.flush = Flush;
  const int64_t produceLimit = plan.produceLimit;
  options.progress = [&](const simulation::SimulationCounts& counts) {
    char text[96];
    const double rate = counts.seconds > 0 ? static_cast<double>(solves ? counts.solved : counts.dealt) / counts.seconds : 0;
    std::snprintf(text, sizeof text, "%" PRId64 " dealt, %" PRId64 " kept, %" PRId64 " solved, %.1f %s/s", counts.dealt,
                  counts.produced, counts.solved, rate, solves ? "solved" : "dealt");
    progress.ShowText(counts.produced, produceLimit, text);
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
  if (group.size() > 1) shared = std::make_unique<kestro::simulate::ClusterOutcomes>(plan, kept.kept(), group);
  else local = std::make_unique<simulation::Simulation>(plan);
  simulation::OutcomeStream& simulation = shared ? static_cast<simulation::OutcomeStream&>(*shared) : *local;
  std::string out;
  const simulation::SimulatedQueryResult result = simulation::RunSimulatedQuery(simulation, run, options, out);
  progress.EndLine();
  const kestro::Status closed = kept.Close();
  const auto endAll = [&](int status) {
    std::cout.flush();
    std::cerr.flush();
    std::fflush(stdout);
    // The other processes may be waiting on this one: end them all.
    if (group.size() > 1) group.AbortAll(status);
    return status;
  };
  using Ending = simulation::SimulatedQueryResult::Ending;
  const auto continueLine = [&] {
    if (arguments.keep.empty()) return;
    std::cerr << "kestro-simulate: " << arguments.keep.string() << " holds " << kept.deals()
              << " deals. To continue: " << ContinueCommand(argv[0], arguments, seed, group.size() > 1 && group.oneMachine())
              << "\n";
  };
  if (result.ending == Ending::kFault || result.ending == Ending::kFailed || result.ending == Ending::kWriteFailed) {
    Flush(out);
    std::fflush(stdout);
    if (result.ending == Ending::kFault) {
      std::cerr << result.message << "\n";
    } else if (simulation.keptDealsDiffer()) {
      Failed(arguments.keep.string() + " was not kept by " + arguments.file.string() + " with --seed " +
                    std::to_string(seed) + (arguments.swapping == simulation::Swapping::kNone ? "" : " and this swapping") +
             ": " + result.message + "; give the dealer file and seed that made it, or keep these deals in another file");
    } else {
      Failed(result.ending == Ending::kWriteFailed ? "cannot write the output" : result.message);
      continueLine();
    }
    return endAll(1);
  }
  std::string error;
  if (!run.Finish(out, progress.Seconds(), error)) {
    Flush(out);
    Failed(error);
    return endAll(1);
  }
  if (!Flush(out) || std::fflush(stdout) != 0) {
    Failed("cannot write the output");
    return endAll(1);
  }
  if (!closed) {
    Failed(closed.message());
    return endAll(1);
  }
  if (result.ending == Ending::kStopped) {
    // mpirun ends the other processes with SIGTERM when one is lost.
    const bool launcher = group.size() > 1 && kestro::cluster::interrupted == SIGTERM;
    Failed(std::string(launcher ? "ended by the launcher (a process was lost, or the job was cancelled)" : "interrupted") +
           " after " + std::to_string(run.generated()) + " deals dealt: the figures above are of the " +
           std::to_string(run.produced()) + " deals produced so far");
    continueLine();
    if (group.size() > 1 && !group.oneMachine()) std::cerr << "kestro-simulate: start that command under mpirun or srun, as this run was started\n";
    return endAll(1);
  }
  // The others finish the chunks they hold; the figures of the whole job.
  kestro::simulate::JobFigures figures;
  if (shared && !shared->Finish(figures)) {
    Failed("a process of the run was lost at the end");
    return endAll(1);
  }
  if (local) {
    figures.threads = local->solverThreads();
    figures.busySeconds = local->SolverBusySeconds();
  }
  const double seconds = progress.Seconds();
  if (!solves && group.size() > 1) {
    std::cerr << "kestro-simulate: " << run.generated() << " deals dealt in " << std::fixed << std::setprecision(1) << seconds
              << " s in " << group.size() << " processes\n";
  } else if (solves && figures.threads > 0 && seconds > 0) {
    char line[200];
    const int threads = static_cast<int>(figures.threads + 0.5);
    std::snprintf(line, sizeof line, "%lld deals dealt, %lld solved in %.1f s: %.2f deals/s with %d DDS thread%s%s, cores busy %.1f%%",
                  static_cast<long long>(run.generated()), static_cast<long long>(result.counts.solved), seconds,
                  static_cast<double>(result.counts.solved) / seconds, threads, threads == 1 ? "" : "s",
                  group.size() > 1 ? (" in " + std::to_string(group.size()) + " processes").c_str() : "",
                  100 * figures.busySeconds / (figures.threads * seconds));
    std::cerr << "kestro-simulate: " << line << "\n";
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
