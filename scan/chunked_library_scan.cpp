#include "scan/chunked_library_scan.h"

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <limits>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

#include "base/number_text.h"
#include "library/numbered_deals.h"
#include "scan/hand_tally.h"
#include "scan/scan_checkpoint.h"
#include "files/atomic_file.h"

namespace kestro {
namespace {

// How a hand enters the tally, prepared by the reader so the merge only adds: bits 0-10
// the cell (kind, tricks, column, as the tally's arrays lie), 11-21 its weight in
// ReplayWeights, 22 a hand with no correction (entered whole), 23 a watched cell,
// 24-29 its bit. A hand that option 7 keeps out of the tallies (it is still
// cached) enters nothing.
constexpr uint32_t kKeptOut = 0xFFFFFFFFu;
constexpr uint32_t kWholeHand = 1u << 22;
constexpr int kWholeWeightRow = kPointColumns;  // the weights' row of 1.0

// The weights of HcpWeights by [hcp][column], and a row of 1.0 for the whole hands, so
// both kinds of hand add through one path.
struct ReplayWeights {
  double weight[(kPointColumns + 1) * kPointColumns];

  explicit ReplayWeights(const HcpWeights& weights) {
    for (int hcp = 0; hcp < kPointColumns; ++hcp)
      for (int column = 0; column < kPointColumns; ++column)
        weight[hcp * kPointColumns + column] = weights.weight[hcp][column];
    for (int column = 0; column < kPointColumns; ++column) weight[kWholeWeightRow * kPointColumns + column] = 1.0;
  }
};

uint32_t TallyOp(const CellWatch& watch, int kind, int tricks, int hcp, int correction) {
  const int column = correction == 0 ? hcp : CorrectedColumn(hcp, correction);
  const uint64_t bit = watch.Bit(kind, tricks, column);
  const uint32_t shift = bit != 0 ? static_cast<uint32_t>(__builtin_ctzll(bit)) : 0;
  const uint32_t cell = static_cast<uint32_t>(((kind + 1) * kTrickRows + tricks) * kPointColumns + column);
  const uint32_t weight = static_cast<uint32_t>((correction == 0 ? kWholeWeightRow : hcp) * kPointColumns + column);
  return cell | weight << 11 | (correction == 0 ? kWholeHand : 0) | uint32_t{bit != 0} << 23 | shift << 24;
}

// The hand into the tally, as EnterWeightedHand enters it. A whole hand adds 1.0 to the
// float sum through a double, which rounds once to the float that adding 1.0f gives; the
// two kinds of hand differ only in the count they leave, chosen without a branch (the
// kinds come mixed at random, and a mispredicted branch costs more than both counts).
inline void EnterTallyOp(uint32_t op, float* weightedCells, int32_t* handCells, const ReplayWeights& weights) {
  const uint32_t cell = op & 2047;
  const float sum = static_cast<float>(static_cast<double>(weightedCells[cell]) + weights.weight[(op >> 11) & 2047]);
  weightedCells[cell] = sum;
  const int32_t rounded = RoundHalfEven(sum);
  const int32_t whole = (op & kWholeHand) != 0;
  // whole ? hands + 1 : rounded
  handCells[cell] = rounded + whole * (handCells[cell] + 1 - rounded);
}

// The watched cell a hand marks, from its op; 0 for a hand kept out or a cell not watched.
inline uint64_t MarkOfTallyOp(uint32_t op) {
  if (op == kKeptOut) return 0;
  return uint64_t{(op >> 23) & 1} << ((op >> 24) & 63);
}

// A scan's chunks grow from the least size to give each thread about this many, up to
// the largest size.
constexpr int kChunksPerThread = 16;
constexpr int64_t kMinChunkDeals = 4096, kMaxChunkDeals = 16384;

// A suit hand that earns a line in the diagnostic file, should the file exist.
struct FailEvent {
  int64_t deal;
  int declarer, tricks, trump, hcp, correction;
  CorrectionParts parts;
};

// One chunk of deals as a reader left it: per deal West-East's combined HCP; per hand,
// in cache order, its record and how it enters the tally; per run of deals between two
// checkpoints where its hands start and the watched cells they mark; and the HCP counts of
// the whole chunk. So the merging thread, whose time bounds the scan's, only adds what
// must be added in order (the tally's float sums), and counts a chunk's HCP frequencies
// deal by deal only when the scan ends inside it.
struct Chunk {
  int64_t index = -1;  // the chunk held; -1 none
  bool ready = false;
  int64_t first = 0, count = 0;
  std::vector<uint8_t> westEastHcp;
  // Per run, [deal / 10 - first / 10]: its first hand (one more entry, past the last
  // run, so every run ends where the next starts) and the watched cells its hands mark.
  std::vector<uint32_t> runStart;
  std::vector<uint64_t> runMarks;
  HcpFrequency hcpCounts{};  // of every deal read
  std::vector<uint32_t> words;
  std::vector<uint32_t> tallyOps;
  std::vector<uint8_t> identity;  // binary records, unused bits cleared, when hashing
  std::vector<FailEvent> failEvents;
  int64_t failedAt = 0;  // the deal that could not be read; 0 none
  Status status = Status::Ok();
};

// What one thread needs to decode and evaluate deals: its own files and scratch.
class ChunkReader {
 public:
  Status Open(const RunState& state) {
    if (!state.libraryFiles.empty()) return deals_.OpenFiles(state.libraryFiles);
    return deals_.OpenFolderLibrary(state.folder / state.library.libraryPath, state.library.libraryKind);
  }
  NumberedDeals& deals() { return deals_; }

  // The hands of deals chunk.first.. as TallyNotrumpHand and TallySuitHand tally and cache them.
  void Fill(Chunk& chunk, const OptionSet& options, const CellWatch& watch, bool identity) {
    chunk.westEastHcp.clear();
    const int64_t firstRun = chunk.first / kLibraryCheckpointDeals;
    const size_t runs =
        static_cast<size_t>((chunk.first + chunk.count - 1) / kLibraryCheckpointDeals - firstRun + 1);
    chunk.runStart.assign(runs + 1, 0);
    chunk.runMarks.assign(runs, 0);
    size_t runsStarted = 0;
    chunk.hcpCounts.fill(0);
    chunk.words.clear();
    chunk.tallyOps.clear();
    chunk.failEvents.clear();
    chunk.failedAt = 0;
    chunk.status = Status::Ok();
    if (identity) chunk.identity.resize(static_cast<size_t>(chunk.count) * kBinaryRecordLength);
    const bool limitPattern = options[kLimitPatternOption];
    for (int64_t i = 0; i < chunk.count; ++i) {
      const int64_t dealNumber = chunk.first + i;
      uint8_t* record = identity ? chunk.identity.data() + i * kBinaryRecordLength : nullptr;
      Status status = identity ? deals_.ReadDealAndRecord(dealNumber, deal_, record) : deals_.ReadDeal(dealNumber, deal_);
      if (status && identity) DealHasher::ClearUnusedBits(record);
      if (!status) {
        chunk.failedAt = dealNumber;
        chunk.status = status;
        break;
      }
      EvaluateDeal(deal_, contracts_);
      const size_t run = static_cast<size_t>(dealNumber / kLibraryCheckpointDeals - firstRun);
      for (; runsStarted <= run; ++runsStarted) chunk.runStart[runsStarted] = static_cast<uint32_t>(chunk.words.size());
      uint64_t& marks = chunk.runMarks[run];
      for (int pair = 0; pair < 2; ++pair) {
        parts_.Clear();
        const int hcp = deal_.Hcp(pair) + deal_.Hcp(pair + 2);
        if (pair == 0) {
          chunk.westEastHcp.push_back(static_cast<uint8_t>(hcp));
          ++chunk.hcpCounts[static_cast<size_t>(hcp)];
        }
        const TallyChoice choice = ChooseTallies(contracts_, pair);
        if (choice.notrump) {
          const DenominationRow& row = contracts_.Row(pair, kNotrump);
          const int dummy = PartnerSeat(row.declarer);
          const int pattern = CheckNotrumpPattern(deal_, row.declarer, dummy);
          const int correction = NotrumpCorrection(deal_, options, pair, dummy, parts_);
          const bool tallied = !limitPattern || pattern == 64;
          chunk.words.push_back(MakeCacheWord(kNotrumpContract, pattern, hcp, row.tricks, parts_));
          chunk.tallyOps.push_back(tallied ? TallyOp(watch, kNotrumpContract, row.tricks, hcp, correction) : kKeptOut);
          marks |= MarkOfTallyOp(chunk.tallyOps.back());
        }
        if (choice.suit) {
          const int trump = contracts_.pairContract[pair].denomination;
          const DenominationRow& row = contracts_.Row(pair, trump);
          const int declarer = row.declarer;
          const int dummy = PartnerSeat(declarer);
          const int pattern = CheckSuitPattern(deal_, declarer, trump);
          const int correction = SuitCorrection(deal_, options, pair, declarer, dummy, trump, parts_);
          const bool tallied = !limitPattern || pattern == 64;
          if (tallied && hcp + correction == 25 && row.tricks < 10 && dealNumber <= 20000)
            chunk.failEvents.push_back({dealNumber, declarer, row.tricks, trump, hcp, correction, parts_});
          chunk.words.push_back(MakeCacheWord(kSuitContract, pattern, hcp, row.tricks, parts_));
          chunk.tallyOps.push_back(tallied ? TallyOp(watch, kSuitContract, row.tricks, hcp, correction) : kKeptOut);
          marks |= MarkOfTallyOp(chunk.tallyOps.back());
        }
      }
    }
    // The run a deal could not be read in ends with the hands read before it.
    for (; runsStarted <= runs; ++runsStarted) chunk.runStart[runsStarted] = static_cast<uint32_t>(chunk.words.size());
  }

 private:
  NumberedDeals deals_;
  Deal deal_;
  ContractTables contracts_{};
  CorrectionParts parts_;
};

// The chunks in flight: readers fill the slots ahead of the merge, at most slots.size()
// chunks beyond the last one merged and written. The merging thread, rather than wait
// for the next chunk, fills one itself while any is left to take. Whichever thread has
// just filled a chunk writes the cache records (and feeds the hasher the binary records)
// of every filled chunk next in deal order, so that work never holds up the merge; the
// cache may then run ahead of the deals merged, and is cut back to them at the end.
class ChunkQueue {
 public:
  ChunkQueue(int64_t first, int64_t last, int64_t chunkDeals, size_t slots, CacheWriter& cache, DealHasher* hasher)
      : first_(first), last_(last), chunkDeals_(chunkDeals), slots_(slots), cache_(cache), hasher_(hasher) {
    chunks_ = last >= first ? (last - first + chunkDeals) / chunkDeals : 0;
  }

  // Once the readers have stopped: the deals written and hashed, first to the value.
  // The writing stops before the first chunk with a deal that could not be read.
  int64_t WrittenThrough() {
    std::unique_lock<std::mutex> lock(mutex_);
    WriteInOrder(lock);
    return std::min(last_, first_ - 1 + writeNext_ * chunkDeals_);
  }
  int64_t writtenRecords() const { return writtenRecords_; }

  int64_t chunks() const { return chunks_; }

  // The next chunk for a reader, waiting for a free slot; nullptr when there is no more.
  Chunk* Take() {
    std::unique_lock<std::mutex> lock(mutex_);
    ++readersWaiting_;
    slotFree_.wait(lock, [&] { return quit_ || next_ >= chunks_ || SlotFree(); });
    --readersWaiting_;
    if (quit_ || next_ >= chunks_) return nullptr;
    return Claim();
  }

  void Done(Chunk& chunk) {
    bool wake = false;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      chunk.ready = true;
      wake = mergerWaiting_;
      WriteInOrder(lock);
    }
    if (wake) chunkReady_.notify_one();
  }

  // Chunk index once filled; fill(chunk) fills those the merging thread takes meanwhile.
  template <typename Fill>
  Chunk& WaitFor(int64_t index, Fill fill) {
    Chunk& wanted = slots_[static_cast<size_t>(index) % slots_.size()];
    std::unique_lock<std::mutex> lock(mutex_);
    while (!(wanted.index == index && wanted.ready)) {
      if (!quit_ && next_ < chunks_ && SlotFree()) {
        Chunk* chunk = Claim();
        lock.unlock();
        fill(*chunk);
        lock.lock();
        chunk->ready = true;
        WriteInOrder(lock);
        continue;
      }
      mergerWaiting_ = true;
      chunkReady_.wait(lock);
      mergerWaiting_ = false;
    }
    return wanted;
  }

  void Merged(int64_t index) {
    bool wake = false;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      merged_ = index + 1;
      wake = readersWaiting_ > 0;
    }
    // One slot came free: one reader can take one more chunk.
    if (wake) slotFree_.notify_one();
  }

  void Quit() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      quit_ = true;
    }
    slotFree_.notify_all();
  }

 private:
  bool SlotFree() const {
    const int64_t done = std::min(merged_, writeNext_);
    return next_ < done + static_cast<int64_t>(slots_.size());
  }

  // Writes and hashes the filled chunks next in order, one thread at a time, the mutex
  // released meanwhile.
  void WriteInOrder(std::unique_lock<std::mutex>& lock) {
    if (writeBusy_) return;
    bool freed = false;
    while (writeNext_ < next_ && writeNext_ < writeStoppedAt_) {
      Chunk& chunk = slots_[static_cast<size_t>(writeNext_) % slots_.size()];
      if (chunk.index != writeNext_ || !chunk.ready) break;
      if (chunk.failedAt != 0) {
        writeStoppedAt_ = writeNext_;
        break;
      }
      writeBusy_ = true;
      lock.unlock();
      cache_.WriteWords(chunk.words.data(), chunk.words.size());
      if (hasher_ != nullptr) hasher_->AddCleared(chunk.identity.data(), chunk.count);
      lock.lock();
      writeBusy_ = false;
      writtenRecords_ += static_cast<int64_t>(chunk.words.size());
      ++writeNext_;
      freed = true;
    }
    if (freed && readersWaiting_ > 0) slotFree_.notify_all();
  }

  // The next chunk, with the mutex held.
  Chunk* Claim() {
    const int64_t index = next_++;
    Chunk& chunk = slots_[static_cast<size_t>(index) % slots_.size()];
    chunk.index = index;
    chunk.ready = false;
    chunk.first = first_ + index * chunkDeals_;
    chunk.count = std::min(chunkDeals_, last_ - chunk.first + 1);
    return &chunk;
  }

  const int64_t first_, last_, chunkDeals_;
  int64_t chunks_ = 0;
  std::vector<Chunk> slots_;
  std::mutex mutex_;
  std::condition_variable slotFree_, chunkReady_;
  int64_t next_ = 0, merged_ = 0;
  int readersWaiting_ = 0;
  bool mergerWaiting_ = false;
  CacheWriter& cache_;
  DealHasher* hasher_;
  int64_t writeNext_ = 0;  // the next chunk to write
  int64_t writeStoppedAt_ = std::numeric_limits<int64_t>::max();
  int64_t writtenRecords_ = 0;
  bool writeBusy_ = false;
  bool quit_ = false;
};

template <typename T>
inline void PrefetchAt(const std::vector<T>& values, size_t index) {
  if (index < values.size()) __builtin_prefetch(values.data() + index);
}

// Deals from..to - 1 (counted in the chunk: one run, all its deals in the chunk up to
// the chunk's end or the deal that could not be read) into the tally, in order, as the
// one-thread loop enters them, and their cells into the changed cells; their cache
// records are counted. The HCP frequencies are the caller's.
// The diagnostic file is looked for once a chunk, at its first line.
void MergeDeals(RunState& state, const ReplayWeights& weights, const Chunk& chunk, int64_t from, int64_t to,
                size_t& event, const std::filesystem::path& log, std::optional<bool>& logExists,
                int64_t& mergedRecords) {
  const size_t run = static_cast<size_t>((chunk.first + from) / kLibraryCheckpointDeals -
                                         chunk.first / kLibraryCheckpointDeals);
  const size_t firstHand = chunk.runStart[run];
  const size_t endHand = chunk.runStart[run + 1];
  // The hands were written by another core: the line a dozen runs ahead is asked for
  // now, so it is on its way while these hands are entered.
  PrefetchAt(chunk.tallyOps, endHand + 256);
  // The tally's arrays, each [kind][tricks][column] in one run of cells.
  float* const weightedCells = &state.tally.weightedCount[0][0][0];
  int32_t* const handCells = &state.tally.handCount[0][0][0];
  for (size_t hand = firstHand; hand < endHand; ++hand) {
    const uint32_t op = chunk.tallyOps[hand];
    if (op != kKeptOut) EnterTallyOp(op, weightedCells, handCells, weights);
  }
  state.changedCells |= chunk.runMarks[run];
  mergedRecords += static_cast<int64_t>(endHand - firstHand);
  const int64_t endDeal = chunk.first + to;
  for (; event < chunk.failEvents.size() && chunk.failEvents[event].deal < endDeal; ++event) {
    const FailEvent& e = chunk.failEvents[event];
    if (!logExists) {
      std::error_code error;
      logExists = std::filesystem::is_regular_file(log, error);
    }
    // As in a scan deal by deal (hand_tally.cpp), a line that cannot be appended is left
    // out of the user's trace; the results never depend on it.
    if (*logExists)
      static_cast<void>(
          AppendToFile(log, FailLine(state.names, e.deal, e.declarer, e.tricks, e.trump, e.hcp, e.correction, e.parts)));
  }
}

// Feeds the hasher the deals after the scanned ones, to the end of the library.
Status HashRemainingDeals(NumberedDeals& deals, int64_t from, DealHasher& hasher) {
  constexpr int64_t kBatch = 4096;
  std::vector<uint8_t> records(static_cast<size_t>(kBatch) * kBinaryRecordLength);
  for (int64_t n = from; n <= deals.dealCount();) {
    const int64_t count = std::min(kBatch, deals.dealCount() - n + 1);
    for (int64_t i = 0; i < count; ++i) {
      uint8_t* record = records.data() + i * kBinaryRecordLength;
      Status status = deals.IdentityRecord(n + i, record);
      if (!status) return status;
      DealHasher::ClearUnusedBits(record);
    }
    hasher.AddCleared(records.data(), count);
    n += count;
  }
  return Status::Ok();
}

}  // namespace

int LibraryScanThreads(const RunState& state) {
  // Deals are handed out by number: files read the long way (copies left out, records
  // that are not whole) go through the one-thread loop.
  if (!state.libraryFiles.empty() &&
      (state.libraryReading.distinct || !NumberedDeals::CanRead(state.libraryFiles)))
    return 1;
  const int threads = state.scanThreads > 0 ? state.scanThreads : UsableProcessors();
  return std::clamp(threads, 1, kMaxThreads);
}

Status ScanLibraryInChunks(RunState& state, ScanHooks& hooks, int64_t first, int64_t last, int threads,
                           DealHasher* hasher) {
  ChunkReader own;  // the merging thread's: the chunks it reads itself and the tail of the hash
  Status status = own.Open(state);
  if (!status) return status;
  // Unless told the size, a long scan takes larger chunks, fewer hand-overs between the
  // threads, while each thread still gets some sixteen of them to balance the load.
  const int64_t scanned = std::max<int64_t>(0, last - first + 1);
  const int64_t chunkDeals =
      state.scanChunkDeals > 0
          ? state.scanChunkDeals
          : std::max(kMinChunkDeals,
                     std::min(kMaxChunkDeals, scanned / (int64_t{kChunksPerThread} * std::max(threads, 1))));
  const bool identity = hasher != nullptr;
  const OptionSet options = state.options;
  const CellWatch& watch = state.watchedCells;
  const int64_t chunkCount = last >= first ? (last - first + chunkDeals) / chunkDeals : 0;
  // The merging thread is one of the threads: it reads whenever it would wait.
  const int readers = static_cast<int>(std::min<int64_t>(threads - 1, chunkCount - 1));
  ChunkQueue queue(first, last, chunkDeals, static_cast<size_t>(2 * std::max(readers, 0) + 2),
                   state.cacheFile, hasher);

  std::vector<std::thread> workers;
  std::vector<Status> opened(static_cast<size_t>(std::max(readers, 0)), Status::Ok());
  for (int r = 0; r < readers; ++r) {
    try {
      workers.emplace_back([&, r] {
        ChunkReader reader;
        Status& open = opened[static_cast<size_t>(r)];
        open = reader.Open(state);
        while (Chunk* chunk = queue.Take()) {
          if (open) {
            reader.Fill(*chunk, options, watch, identity);
          } else {
            chunk->failedAt = chunk->first;
            chunk->status = open;
          }
          queue.Done(*chunk);
        }
      });
    } catch (const std::system_error&) {
      break;  // fewer threads than asked for: this thread reads the rest
    }
  }
  const auto fill = [&](Chunk& chunk) { own.Fill(chunk, options, watch, identity); };

  const std::filesystem::path log = state.folder / kFailLogFile;
  const ReplayWeights replayWeights(state.weights);
  bool stopped = false;
  int64_t mergedRecords = 0;  // cache records of the deals merged
  state.currentDeal = first;
  for (int64_t index = 0; index < queue.chunks() && status && !stopped; ++index) {
    Chunk& chunk = queue.WaitFor(index, fill);
    const int64_t chunkEnd = chunk.first + chunk.count;
    size_t event = 0;
    std::optional<bool> logExists;
    for (int64_t dealNumber = chunk.first; dealNumber < chunkEnd;) {
      state.currentDeal = dealNumber;
      if (dealNumber % kLibraryCheckpointDeals == 0 && !ScanCheckpoint(state, hooks, dealNumber, last)) {
        stopped = true;
        break;
      }
      if (dealNumber == chunk.failedAt) {
        status = chunk.status;
        break;
      }
      // The deals up to the next checkpoint or the one that could not be read.
      int64_t runEnd = std::min(chunkEnd, (dealNumber / kLibraryCheckpointDeals + 1) * kLibraryCheckpointDeals);
      if (chunk.failedAt != 0) runEnd = std::min(runEnd, chunk.failedAt);
      MergeDeals(state, replayWeights, chunk, dealNumber - chunk.first, runEnd - chunk.first, event, log, logExists,
                 mergedRecords);
      dealNumber = runEnd;
    }
    if (!stopped && status) {
      state.currentDeal = chunk.first + chunk.count;
      for (int points = 0; points < kPointColumns; ++points) state.hcpFrequency[points] += chunk.hcpCounts[points];
    } else {
      // The scan ends inside this chunk: its deals before the one not evaluated.
      for (int64_t i = 0; i < state.currentDeal - chunk.first; ++i)
        ++state.hcpFrequency[chunk.westEastHcp[static_cast<size_t>(i)]];
    }
    queue.Merged(index);
  }
  queue.Quit();
  for (std::thread& worker : workers) worker.join();
  // The cache holds the records of the deals merged, no more.
  const int64_t written = queue.WrittenThrough();
  if (queue.writtenRecords() > mergedRecords) state.cacheFile.Truncate(mergedRecords);
  if (status && identity) status = HashRemainingDeals(own.deals(), written + 1, *hasher);
  return status;
}

}  // namespace kestro
