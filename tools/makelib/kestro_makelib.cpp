// kestro-makelib: makes deal libraries of random deals solved double dummy by DDS, in
// either record form, and verifies the trick counts of an existing library.
//
//   kestro-makelib --deals N [--seed S] [--first K] [--folder DIR] [--form bin|asc|zrd|pbn|both]
//   kestro-makelib --verify [--folder DIR | --library FILE...] [--sample N|all] [--seed S]
//
// Started by mpirun or srun, the processes share the deals and rank 0 writes them.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "kestro_version.h"
#include "library/deal.h"
#include "library/deal_source.h"
#include "library/library_choice.h"
#include "library/library_file.h"
#include "library/pbn_form.h"
#include "library/random_deal.h"
#include "library/record_writer.h"
#include "library/zrd_form.h"
#include "tools/makelib/dds_solver.h"
#include "tools/makelib/deal_split.h"
#include "tools/makelib/makelib_arguments.h"
#include "tools/makelib/process_group.h"
#include "tools/makelib/solve_queue.h"

namespace {

using namespace kestro::makelib;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr char kUsage[] =
    "Usage: kestro-makelib --deals N [--seed S] [--first K] [--folder DIR] [--form bin|asc|zrd|pbn|both]\n"
    "                      [--force | --append] [--threads N]\n"
    "       kestro-makelib --verify [--folder DIR] [--sample N|all] [--seed S] [--form bin|asc|zrd|pbn]\n"
    "       kestro-makelib --verify --library FILE [--library FILE ...] [--sample N|all] [--seed S]\n"
    "                      [--threads N] [--distinct] [--strict]\n"
    "\n"
    "Makes a deal library of uniformly random deals, each solved double dummy by DDS for\n"
    "all four declarers and five denominations, as Library.bin (26-byte records) and/or\n"
    "Library.asc (89-byte records) in DIR; or verifies a library by solving a sample of\n"
    "its deals again.\n"
    "\n"
    "  --deals N         make deals K to K+N-1 (the library's N records)\n"
    "  --seed S          seed of the deals, or of the verified sample (default: 1); deal\n"
    "                    number i depends only on the seed and i\n"
    "  --first K         number of the first deal (default: 1); parts made with\n"
    "                    --first 1 --deals N, --first N+1 --deals N, ... concatenate to\n"
    "                    the library made in one run\n"
    "  --folder DIR      folder of the library (default: .); created when missing\n"
    "  --form F          bin, asc, zrd (Library.zrd, Pavlicek's 23-byte records), pbn\n"
    "                    (Library.pbn, PBN hand records; made in one run, no --append) or\n"
    "                    both (bin and asc; default: bin); with --verify, the file\n"
    "                    Library.F (default: the form the program reads: Library.bin if present)\n"
    "  --library FILE    with --verify: a library file of any form (.bin, .asc, .zrd,\n"
    "                    .pbn); given several times, the files are one library in that order\n"
    "  --force           overwrite existing library files\n"
    "  --append          continue an interrupted library from its last whole record; give\n"
    "                    the same --deals, --seed, --first and --form as the first run\n"
    "  --threads N       DDS threads (default: every core)\n"
    "  --verify          solve a sample of the library's deals again and report every trick\n"
    "                    count that differs\n"
    "  --sample N|all    how many deals --verify solves, chosen by the seed (default: 1000)\n"
    "  --distinct        with --verify: leave out the copies of an earlier deal (the same 52\n"
    "                    cards in the same hands), as the other tools' --distinct does\n"
    "  --strict          with --verify: refuse a file that any part is passed over in (a PBN\n"
    "                    game without a deal, a torn last record); else it is said in a line\n"
    "  --help            this text\n"
    "  --version         the program's version and that of DDS\n"
    "\n"
    "Started by mpirun or srun, the processes share the deals (each solving on its own\n"
    "machine's cores) and rank 0 writes the library, the same bytes as one process makes.\n"
    "\n"
    "Ctrl-C (or a lost process of an MPI run) ends a run after the deals already solved;\n"
    "the files then hold whole records only, and the message gives the command that\n"
    "continues the run.\n"
    "\n"
    "Exit status: 0 success (with --verify: every solved count agrees), 1 failure,\n"
    "interruption or a difference found, 2 bad arguments.\n";

volatile std::sig_atomic_t interrupted = 0;  // the signal that ended the run

void OnInterrupt(int signal) {
  interrupted = signal;
  // A second Ctrl-C ends the program at once; --append repairs a torn last record.
  std::signal(signal, SIG_DFL);
}


// A text as one shell word, for the command line that continues a run.
std::string ShellWord(const std::string& text) {
  if (!text.empty() && text.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_-+./=:,@") == std::string::npos)
    return text;
  std::string quoted = "'";
  for (const char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

std::string Duration(double seconds) {
  const auto total = static_cast<long long>(seconds + 0.5);
  char text[48];
  if (total >= 3600)
    std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", total / 3600, total / 60 % 60, total % 60);
  else
    std::snprintf(text, sizeof text, "%lld:%02lld", total / 60, total % 60);
  return text;
}

// Live progress on standard error when it is a terminal.
class ProgressBar {
 public:
  ProgressBar(int64_t total, const char* unit) : total_(total), unit_(unit), live_(isatty(2) == 1) {}

  void Show(int64_t done) {
    if (!live_) return;
    const double seconds = Seconds();
    const double rate = seconds > 0 ? static_cast<double>(done) / seconds : 0;
    const double fraction = total_ > 0 ? std::min(1.0, static_cast<double>(done) / static_cast<double>(total_)) : 1;
    constexpr int kWidth = 30;
    const int filled = static_cast<int>(fraction * kWidth);
    const std::string left = rate > 0 ? Duration(static_cast<double>(total_ - done) / rate) + " left" : "";
    std::fprintf(stderr, "\r[%s%s] %lld / %lld %s  %.1f %s/s  %s   ", std::string(filled, '#').c_str(),
                 std::string(kWidth - filled, '.').c_str(), static_cast<long long>(done),
                 static_cast<long long>(total_), unit_, rate, unit_, left.c_str());
    std::fflush(stderr);
    shown_ = true;
  }
  void Clear() {
    if (shown_) std::fprintf(stderr, "\r%*s\r", 100, "");
    shown_ = false;
  }
  double Seconds() const { return std::chrono::duration<double>(Clock::now() - started_).count(); }

 private:
  int64_t total_;
  const char* unit_;
  bool live_;
  bool shown_ = false;
  Clock::time_point started_ = Clock::now();
};

std::string Count(int64_t n, const std::string& thing) {
  return std::to_string(n) + " " + thing + (n == 1 ? "" : "s");
}

int Fail(const std::string& message) {
  std::cerr << "kestro-makelib: " << message << "\n";
  return 1;
}

struct OutputFile {
  fs::path path;
  int recordLength = 0;  // 0 for PBN, whose boards differ in length
  kestro::LibraryForm form = kestro::LibraryForm::kBinary;
  int fd = -1;
  int64_t records = 0;  // whole records in the file
  bool existed = false;
  std::vector<uint8_t> buffer;
};

// Writes all of data, or returns false with errno set.
bool WriteAll(int fd, const uint8_t* data, size_t size) {
  while (size > 0) {
    const ssize_t written = ::write(fd, data, size);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      if (written == 0) errno = EIO;
      return false;
    }
    data += written;
    size -= static_cast<size_t>(written);
  }
  return true;
}

// With --append: the records already in a file must be deals of this seed and
// numbering, or continuing would mix two libraries.
std::optional<std::string> CheckExistingDeals(const OutputFile& file, const Arguments& a, int64_t records) {
  if (records == 0) return std::nullopt;
  kestro::RecordFile reader;
  if (const kestro::Status opened = reader.Open(file.path, file.recordLength); !opened) return opened.message();
  for (const int64_t n : {int64_t{1}, records}) {
    kestro::CardHolders cards;
    const char* reason = nullptr;
    if (file.form == kestro::LibraryForm::kZrd) {
      kestro::TrickTable tricks;
      const uint8_t* record = reader.Record(n);
      reason = record == nullptr ? "it cannot be read" : kestro::DecodeZrdRecord(record, cards, tricks);
    } else {
      kestro::Deal deal;
      const int kind = file.form == kestro::LibraryForm::kBinary ? kestro::kBinaryLibrary : kestro::kTextLibrary;
      if (const kestro::Status read = kestro::ReadDeal(reader, kind, n, deal); !read) return read.message();
      reason = kestro::CardHoldersFromDeal(deal, cards);
    }
    if (reason != nullptr)
      return "record " + std::to_string(n) + " of " + file.path.string() + " is malformed: " + reason;
    if (cards != kestro::RandomDeal(a.seed, static_cast<uint64_t>(a.first + n - 1)))
      return file.path.string() + " was not made with --seed " + std::to_string(a.seed) + " --first " +
             std::to_string(a.first) + " (record " + std::to_string(n) + " differs); give the first run's values";
  }
  return std::nullopt;
}

// Deals per DDS call of --verify: enough to keep every thread busy (a deal gives five
// jobs, one per denomination, and the call waits for its slowest job), few enough with
// one or two threads that a batch, and so the answer to Ctrl-C, takes a second or two.
int BatchSize(int threads) { return std::clamp(threads * 3, 2, kestro::DdsSolver::kMaxDealsPerCall); }

// Deals in one chunk of an MPI run. A deal costs far more than a message, so chunks are
// small: the processes then run out of work at nearly the same moment at the end.
constexpr int64_t kChunkDeals = 4;
// The forms are written together, chunk by chunk (by batches of up to 32 deals in older
// versions), so an interrupted run leaves them at most this many deals apart.
constexpr int64_t kFormsApart = 32;

std::string ContinueCommand(const char* program, const Arguments& a) {
  if (a.form == "pbn") return "the same command with --force (a PBN library is made in one run)";
  std::string line = ShellWord(program) + " --deals " + std::to_string(*a.deals) + " --seed " + std::to_string(a.seed);
  if (a.first != 1) line += " --first " + std::to_string(a.first);
  line += " --folder " + ShellWord(a.folder) + " --form " + a.form;
  if (a.threads > 0) line += " --threads " + std::to_string(a.threads);
  return line + " --append";
}

// Decides about and opens every file of the library; done becomes the number of whole
// records they share, which the run continues from. Returns 0, or 1 after a message.
int OpenOutputs(const Arguments& a, std::vector<OutputFile>& files, int64_t& done) {
  const fs::path folder = a.folder;
  std::error_code error;
  fs::create_directories(folder, error);
  if (!fs::is_directory(folder, error)) return Fail("cannot use the folder " + a.folder + " (not a folder, or it cannot be created)");

  const auto addFile = [&](const char* name, kestro::LibraryForm form) {
    OutputFile& file = files.emplace_back();
    file.path = folder / name;
    file.recordLength = kestro::RecordLengthOfForm(form);
    file.form = form;
  };
  if (a.form == "bin" || a.form == "both") addFile("Library.bin", kestro::LibraryForm::kBinary);
  if (a.form == "asc" || a.form == "both") addFile("Library.asc", kestro::LibraryForm::kText);
  if (a.form == "zrd") addFile("Library.zrd", kestro::LibraryForm::kZrd);
  if (a.form == "pbn") addFile("Library.pbn", kestro::LibraryForm::kPbn);

  // Decide about every file before touching any of them.
  const int64_t total = *a.deals;
  done = total;
  for (OutputFile& file : files) {
    const bool exists = fs::exists(fs::symlink_status(file.path, error));
    if (exists && !fs::is_regular_file(file.path, error)) return Fail(file.path.string() + " is not a regular file");
    if (exists && !a.force && !a.append)
      return Fail(file.path.string() + " already exists; add --force to overwrite it or --append to continue it");
    if (!a.append) {
      done = 0;
      continue;
    }
    std::error_code sizeError;
    const auto size = exists ? static_cast<int64_t>(fs::file_size(file.path, sizeError)) : 0;
    if (sizeError) return Fail("cannot read the size of " + file.path.string() + ": " + sizeError.message());
    file.records = size / file.recordLength;
    file.existed = exists;
    if (file.records > total)
      return Fail(file.path.string() + " holds " + std::to_string(file.records) + " records, more than --deals " +
                  std::to_string(total));
    if (const auto problem = CheckExistingDeals(file, a, file.records)) return Fail(*problem);
    done = std::min(done, file.records);
  }
  // Forms further apart than an interrupted run leaves them were not made together, and
  // cutting the longer one back would throw away finished work.
  if (a.append && files.size() == 2 && files[0].existed != files[1].existed)
    return Fail((files[0].existed ? files[1] : files[0]).path.string() +
                " does not exist: the first run made one form only; continue it with that --form");
  if (a.append && files.size() == 2 && std::max(files[0].records, files[1].records) - done > kFormsApart)
    return Fail(files[0].path.string() + " holds " + std::to_string(files[0].records) + " deals and " +
                files[1].path.string() + " " + std::to_string(files[1].records) +
                ": they were not made together; continue each with its own --form");

  // Open, cutting every file back to the whole records that all forms share.
  for (OutputFile& file : files) {
    const int flags = O_WRONLY | O_CREAT | O_CLOEXEC | (a.append ? 0 : (a.force ? O_TRUNC : O_EXCL));
    file.fd = ::open(file.path.c_str(), flags, 0644);
    if (file.fd < 0) return Fail("cannot open " + file.path.string() + " for writing: " + std::strerror(errno));
    const off_t keep = static_cast<off_t>(done * file.recordLength);
    if (a.append) {
      struct stat info {};
      ::fstat(file.fd, &info);
      if (info.st_size != keep) {
        if (::ftruncate(file.fd, keep) != 0)
          return Fail("cannot cut " + file.path.string() + " back to its whole records: " + std::strerror(errno));
        std::cerr << "kestro-makelib: " << file.path.string() << ": kept " << done << " whole records, dropped "
                  << (info.st_size - keep) << " bytes after them\n";
      }
    }
    if (::lseek(file.fd, keep, SEEK_SET) < 0) return Fail("cannot seek in " + file.path.string() + ": " + std::strerror(errno));
    file.records = done;
  }
  return 0;
}

// Encodes and writes the records of the run's deals at..at+tables.size()-1 into every
// form. On a failure the files are cut back to the whole records before them.
bool WriteRecords(std::vector<OutputFile>& files, const Arguments& a, int64_t at,
                  std::span<const kestro::TrickTable> tables, std::string& problem) {
  for (OutputFile& file : files) {
    file.buffer.resize(tables.size() * static_cast<size_t>(file.recordLength));
    std::string boards = at == 0 ? std::string(kestro::kPbnFileHeader) : std::string();
    for (size_t k = 0; k < tables.size(); ++k) {
      const kestro::CardHolders deal = kestro::RandomDeal(a.seed, static_cast<uint64_t>(a.first + at) + k);
      uint8_t* record = file.buffer.data() + k * static_cast<size_t>(file.recordLength);
      switch (file.form) {
        case kestro::LibraryForm::kBinary: kestro::EncodeBinaryRecord(deal, tables[k], record); break;
        case kestro::LibraryForm::kText: kestro::EncodeTextRecord(deal, tables[k], record); break;
        case kestro::LibraryForm::kZrd: kestro::EncodeZrdRecord(deal, tables[k], record); break;
        case kestro::LibraryForm::kPbn:
          kestro::AppendPbnBoard(boards, at + static_cast<int64_t>(k) + 1, deal, tables[k]);
          break;
      }
    }
    const off_t before = ::lseek(file.fd, 0, SEEK_CUR);
    const bool written = file.form == kestro::LibraryForm::kPbn
                             ? WriteAll(file.fd, reinterpret_cast<const uint8_t*>(boards.data()), boards.size())
                             : WriteAll(file.fd, file.buffer.data(), file.buffer.size());
    if (!written) {
      problem = "cannot write " + file.path.string() + ": " + std::strerror(errno);
      // Leave whole records only, and the forms in step (a PBN file, made alone, is
      // left as it was before these boards).
      for (OutputFile& other : files) {
        off_t keep = static_cast<off_t>(at * other.recordLength);
        if (other.form == kestro::LibraryForm::kPbn) keep = before;
        (void)!::ftruncate(other.fd, keep);
      }
      return false;
    }
  }
  return true;
}

// Deals queued for the solver threads. Results leave in deal order, so a deal that takes
// long holds back the free slots behind it: the queue must hold enough work for the
// other threads to go on meanwhile (some deals take many times the mean). A slot is a
// few dozen bytes.
int QueueCapacity(int threads) { return std::max(64, 32 * threads); }

// The solver threads' figures of the whole job, added over its processes at rank 0.
struct Figures {
  double threads = 0, busy = 0, starved = 0, open = 0;
};
Figures ShareFigures(const kestro::SolveQueue& queue, ProcessGroup& group) {
  Figures figures{static_cast<double>(queue.threads()), queue.BusySeconds(), queue.StarvedSeconds(), queue.OpenSeconds()};
  for (double* figure : {&figures.threads, &figures.busy, &figures.starved, &figures.open}) group.SumToWriter(*figure);
  return figures;
}

// Hands the solver the deals given to this process while it has room; closes it once
// every deal is in and no more will come.
void Feed(kestro::SolveQueue& queue, GivenDeals& given, const Arguments& a) {
  while (!queue.Full()) {
    const auto next = given.NextToQueue();
    if (!next) {
      if (given.finished()) queue.Close();
      return;
    }
    queue.Push(kestro::RandomDeal(a.seed, static_cast<uint64_t>(a.first + *next)));
  }
}

// Whether this process should take one more chunk: its solver has room for it beside the
// deals it holds and those given but not yet handed to it, and fewer than two deals a
// thread wait to be begun. A process thus holds just enough work ahead to keep every
// thread busy (the room behind a slow deal is for the solved deals that wait for it),
// and the chunks go to the processes as fast as each solves.
bool WantsAChunk(const kestro::SolveQueue& queue, const GivenDeals& given, const DealSplit& split) {
  return queue.capacity() - queue.Pending() - given.Unqueued() >= split.chunkDeals &&
         queue.Waiting() + given.Unqueued() < 2 * queue.threads();
}

// How long the main thread waits for a solved deal before it looks at its messages again.
constexpr std::chrono::milliseconds kPopWait(5);
// Its pause between looks while it waits on a message.
constexpr std::chrono::microseconds kPoll(200);

// Rank 0's handing out of the chunks: to itself while its solver has room, and to each
// process that asks, until none is left and every process has been told so.
class Dispatch {
 public:
  Dispatch(const DealSplit& split, ProcessGroup& group) : ledger(split), split_(split), group_(group), own_(split) {
    if (group.size() > 1) asks_ = group.ListenForAsks();
  }

  // Answers the asks that have come and gives the writer's solver its chunks; false
  // (with lost set) when a process is lost.
  bool Serve(kestro::SolveQueue& queue, const Arguments& a, bool& lost) {
    while (asks_) {
      if (!asks_->Arrived(lost)) {
        if (lost) return false;
        break;
      }
      const int rank = asks_->source();
      const auto chunk = ledger.Give(rank);
      if (!chunk) ++told_;
      if (!group_.Grant(rank, chunk.value_or(-1))) {
        lost = true;
        return false;
      }
      asks_ = AllTold() ? nullptr : group_.ListenForAsks();
    }
    while (!own_.finished() && WantsAChunk(queue, own_, split_)) {
      if (const auto chunk = ledger.Give(0)) own_.Add(*chunk);
      else own_.Finish();
    }
    Feed(queue, own_, a);
    return true;
  }
  bool AllTold() const { return told_ == group_.size() - 1; }
  // The writer's own chunks.
  GivenDeals& own() { return own_; }

  ChunkLedger ledger;

 private:
  DealSplit split_;
  ProcessGroup& group_;
  GivenDeals own_;
  std::unique_ptr<ProcessGroup::Receipt> asks_;
  int told_ = 0;  // processes told that no chunk is left
};

// A process other than the writer: asks rank 0 for chunks while its solver has room,
// and hands rank 0 the results of each, oldest first.
int SolveForWriter(const Arguments& a, const DealSplit& split, ProcessGroup& group, kestro::SolveQueue& queue) {
  GivenDeals given(split);
  int64_t granted = -1;
  std::unique_ptr<ProcessGroup::Receipt> ask;
  // Takes in a grant that came, asks again when there is room, feeds the solver; false
  // when rank 0 is lost or the run was interrupted.
  const auto refill = [&] {
    bool lost = false;
    if (ask && ask->Arrived(lost)) {
      if (granted < 0) given.Finish();
      else given.Add(granted);
      ask.reset();
    }
    if (lost || interrupted) return false;
    if (!ask && !given.finished() && WantsAChunk(queue, given, split)) ask = group.AskForChunk(granted);
    Feed(queue, given, a);
    return true;
  };
  std::vector<kestro::TrickTable> chunk(static_cast<size_t>(split.chunkDeals));
  while (!given.Done()) {
    if (!refill()) return 1;
    if (!given.HasChunk()) {
      std::this_thread::sleep_for(kPoll);
      continue;
    }
    const int64_t k = given.Oldest(), count = split.ChunkSize(k);
    for (int64_t j = 0; j < count;) {
      if (!refill()) return 1;
      bool ready = false;
      if (const kestro::Status solved = queue.Pop(chunk[static_cast<size_t>(j)], ready, kPopWait); !solved) {
        std::cerr << "kestro-makelib: rank " << group.rank() << ": " << solved.message() << " at deal "
                  << a.first + split.ChunkBegin(k) + j << "\n";
        group.AbortAll(1);
      }
      if (ready) ++j;
    }
    const auto sent = group.SendToWriter({chunk.data(), static_cast<size_t>(count)});
    for (bool lost = false; !sent->Arrived(lost);) {
      if (lost || !refill()) return 1;
      std::this_thread::sleep_for(kPoll);
    }
    given.Sent();
  }
  ShareFigures(queue, group);
  return 0;
}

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

  kestro::SolveQueue queue(a.threads, QueueCapacity(a.threads > 0 ? a.threads : static_cast<int>(std::thread::hardware_concurrency())));
  std::signal(SIGINT, OnInterrupt);
  std::signal(SIGTERM, OnInterrupt);
  const DealSplit split{done, total, kChunkDeals};
  if (!group.writer()) return SolveForWriter(a, split, group, queue);

  const int64_t startedAt = done;
  ProgressBar progress(total - startedAt, "deals");
  Dispatch dispatch(split, group);
  std::vector<kestro::TrickTable> chunk(static_cast<size_t>(kChunkDeals));
  std::string failure;
  bool lost = false;
  const auto serve = [&] { return !interrupted && dispatch.Serve(queue, a, lost); };
  for (int64_t k = 0; k < split.Chunks() && !interrupted && failure.empty() && !lost; ++k) {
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
        progress.Show(done - startedAt);
      }
      if (j < count) break;
      dispatch.own().Sent();
      dispatch.ledger.Written();
      continue;
    }
    const auto receipt = group.ReceiveFrom(dispatch.ledger.Owner(k), {chunk.data(), static_cast<size_t>(count)});
    bool arrived = false;
    while (serve()) {
      if ((arrived = receipt->Arrived(lost)) || lost) break;
      std::this_thread::sleep_for(kPoll);
    }
    if (!arrived) break;
    if (!WriteRecords(files, a, begin, {chunk.data(), static_cast<size_t>(count)}, failure)) break;
    done = begin + count;
    dispatch.ledger.Written();
    progress.Show(done - startedAt);
  }
  // Every process waits to hear that no chunk is left before it reports its figures.
  while (done == total && !dispatch.AllTold() && serve()) std::this_thread::sleep_for(kPoll);
  progress.Clear();
  for (OutputFile& file : files)
    if (::close(file.fd) != 0 && failure.empty()) failure = "cannot write " + file.path.string() + ": " + std::strerror(errno);

  const double seconds = progress.Seconds();
  const int64_t made = done - startedAt;
  const std::string held = "the files hold whole records of deals " + std::to_string(a.first) + " to " +
                           std::to_string(a.first + done - 1) + " (" + std::to_string(done) + " of " +
                           std::to_string(total) + ")";
  const std::string again = group.size() > 1 ? " (under mpirun or srun, as this run was started)" : "";
  if (!failure.empty() || lost || interrupted) {
    if (!failure.empty()) std::cerr << "kestro-makelib: " << failure << "\n";
    // mpirun ends the other processes with SIGTERM when one is lost.
    const char* why = !failure.empty()                            ? "stopped"
                      : lost                                      ? "a process of the run was lost"
                      : group.size() > 1 && interrupted == SIGTERM ? "ended by the launcher (a process was lost, or the job was cancelled)"
                                                                  : "interrupted";
    std::cerr << "kestro-makelib: " << why << "; " << held << ". To continue: " << ContinueCommand(program, a) << "\n";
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

// The record numbers to verify: all, or sampleSize distinct ones chosen by the seed
// (Floyd's method), in ascending order.
std::vector<int64_t> SampleRecords(uint64_t seed, int64_t count, std::optional<int64_t> sampleSize) {
  std::vector<int64_t> chosen;
  if (!sampleSize || *sampleSize >= count) {
    chosen.resize(static_cast<size_t>(count));
    for (int64_t n = 0; n < count; ++n) chosen[static_cast<size_t>(n)] = n + 1;
    return chosen;
  }
  kestro::SplitMix64 generator(kestro::SplitMix64::Mix(seed ^ 0x5A4D504C45u));  // a stream apart from the deals'
  std::unordered_set<int64_t> taken;
  for (int64_t upper = count - *sampleSize + 1; upper <= count; ++upper) {
    const auto n = static_cast<int64_t>(generator.Below(static_cast<uint64_t>(upper))) + 1;
    const int64_t pick = taken.count(n) ? upper : n;
    taken.insert(pick);
    chosen.push_back(pick);
  }
  std::sort(chosen.begin(), chosen.end());
  return chosen;
}

int Verify(const Arguments& a) {
  // The files to verify: those of --library, read as one library, or the program
  // folder's library file.
  std::vector<fs::path> files(a.libraries.begin(), a.libraries.end());
  std::error_code error;
  if (files.empty()) {
    const fs::path folder = a.folder;
    if (!fs::is_directory(folder, error)) return Fail("the folder " + a.folder + " does not exist");
    kestro::LibraryChoice choice = kestro::ChooseLibraryAtStartup(folder);
    if (!a.form.empty()) {
      choice.libraryPath = "Library." + a.form;
      choice.found = fs::is_regular_file(folder / choice.libraryPath, error);
    }
    const fs::path path = folder / choice.libraryPath;
    if (!choice.found && !a.form.empty()) return Fail(path.string() + " does not exist");
    if (!choice.found) return Fail(std::string("no Library.bin or Library.asc in ").append(a.folder));
    files.push_back(path);
  }
  std::string path;  // the files' names, for the summary
  for (const fs::path& file : files) {
    if (!path.empty()) path += ", ";
    path += file.string();
  }
  kestro::DealSource library;
  if (const kestro::Status opened = library.Open(files, {a.distinct, a.strict}); !opened) return Fail(opened.message());
  int64_t count = 0;
  if (const kestro::Status counted = library.CountDeals(count); !counted) return Fail(counted.message());
  if (const std::string account = library.AccountText(); !account.empty())
    std::cerr << "kestro-makelib: " << account << "\n";
  if (count == 0) return Fail(path + " holds no whole record");

  const std::vector<int64_t> sample = SampleRecords(a.seed, count, a.sample);
  kestro::DdsSolver solver(a.threads);
  const int batchSize = BatchSize(solver.threads());
  const kestro::NameTables names = kestro::InitTables();
  constexpr const char* kSeatName[kestro::kSeats] = {"West", "North", "East", "South"};

  std::signal(SIGINT, OnInterrupt);
  std::signal(SIGTERM, OnInterrupt);
  ProgressBar progress(static_cast<int64_t>(sample.size()), "deals");
  int64_t checked = 0, differing = 0, malformed = 0, mismatches = 0;
  size_t next = 0;
  // One batch in record order: each entry is a deal to solve or the reason it cannot be.
  struct Entry {
    int64_t number;
    std::string problem;
  };
  std::vector<Entry> entries;
  std::vector<kestro::CardHolders> deals;
  std::vector<kestro::TrickTable> stored, solved(batchSize);
  while (next < sample.size() && !interrupted) {
    entries.clear();
    deals.clear();
    stored.clear();
    while (next < sample.size() && static_cast<int>(deals.size()) < batchSize) {
      // The library is read in order; the deals outside the sample are passed over.
      const int64_t n = sample[next++];
      kestro::LibraryDeal deal;
      kestro::Status read = kestro::Status::Ok();
      bool got = false;
      while (library.dealsRead() < n) {
        got = library.NextBoard(deal, read);
        if (!got && (read.ok() || !library.lastWasMalformed())) break;
      }
      if (!got && read.ok()) read = kestro::Status::Error("deal " + std::to_string(n) + " cannot be read");
      if (!got && !library.lastWasMalformed()) return Fail(read.message());
      if (got && !deal.hasTricks)
        read = kestro::Status::Error("Deal " + std::to_string(n) + " of " + path + " has no double-dummy tricks");
      entries.push_back({n, read ? std::string() : read.message()});
      if (!read) continue;
      deals.push_back(deal.cards);
      stored.push_back(deal.tricks);
    }
    const kestro::Status status = solver.Solve(deals, {solved.data(), deals.size()});
    if (!status) {
      progress.Clear();
      return Fail(status.message() + " in the batch from record " + std::to_string(entries.front().number));
    }
    progress.Clear();
    size_t k = 0;
    for (const Entry& entry : entries) {
      if (!entry.problem.empty()) {
        std::cout << entry.problem << "\n";
        ++malformed;
        continue;
      }
      bool agrees = true;
      for (int seat = 0; seat < kestro::kSeats; ++seat)
        for (int d = 0; d < kestro::kDenominations; ++d) {
          const int was = stored[k].tricks[seat][d], is = solved[k].tricks[seat][d];
          if (was == is) continue;
          agrees = false;
          ++mismatches;
          std::cout << "record " << entry.number << ": declarer " << kSeatName[seat] << ", "
                    << names.DenominationNames[d] << ": stored " << was << " tricks, solved " << is << "\n";
        }
      if (!agrees) ++differing;
      ++k;
    }
    std::cout.flush();
    checked += static_cast<int64_t>(entries.size());
    progress.Show(checked);
  }
  progress.Clear();
  const double seconds = progress.Seconds();
  char rate[128];
  std::snprintf(rate, sizeof rate, " in %.1f s (%.2f deals/s with %d DDS thread%s)", seconds,
                seconds > 0 ? static_cast<double>(checked - malformed) / seconds : 0.0, solver.threads(),
                solver.threads() == 1 ? "" : "s");
  std::cout << "kestro-makelib: verified " << checked << " of " << count << " records of " << path
            << (a.sample && *a.sample < count ? " (sample chosen by seed " + std::to_string(a.seed) + ")" : "") << rate
            << ": ";
  if (differing == 0 && malformed == 0) std::cout << "every trick count agrees\n";
  else
    std::cout << Count(mismatches, "trick count") << " differ" << (mismatches == 1 ? "s" : "") << " in "
              << Count(differing, "record") << ", " << Count(malformed, "record") << " malformed\n";
  if (checked < static_cast<int64_t>(sample.size())) {
    std::cerr << "kestro-makelib: interrupted after " << checked << " of " << sample.size() << " records\n";
    return 1;
  }
  return differing == 0 && malformed == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  ProcessGroup group(argc, argv);
  Arguments arguments;
  bool help = false;
  // Every process reads the same arguments; rank 0 alone speaks.
  const bool speaks = group.writer();
  if (const auto bad = Parse(argc, argv, arguments, help)) {
    if (speaks) std::cerr << "kestro-makelib: " << bad->message << " (see kestro-makelib --help)\n";
    return 2;
  }
  if (help) {
    if (speaks) std::cout << kUsage;
    return 0;
  }
  if (arguments.version) {
    const std::string more = "DDS " + kestro::DdsVersion() + (ProcessGroup::Available() ? ", with MPI" : ", without MPI");
    if (speaks) kestro::AnswerVersion(argc, argv, "kestro-makelib", more.c_str());
    return 0;
  }
  if (group.unsupported()) {
    if (speaks) std::cerr << "kestro-makelib: this build has no MPI; start it without mpirun or srun\n";
    return 1;
  }
  if (arguments.verify) {
    // A verification is one process's work; the other ranks of a job have nothing to do.
    if (!group.writer()) return 0;
    return Verify(arguments);
  }
  return Make(argv[0], arguments, group);
}
