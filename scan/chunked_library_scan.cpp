#include "scan/chunked_library_scan.h"

#include <sched.h>

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <limits>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

#include "library/numbered_deals.h"
#include "scan/hand_tally.h"
#include "scan/scan_checkpoint.h"
#include "files/atomic_file.h"

namespace kestro {
namespace {

// How a hand enters the tally, prepared by the reader so the merge only adds: bits 0-5
// the column, 6-9 the tricks, 10 the suit kind, 11-16 the HCP (for the weight), 17 a
// hand with no correction (entered whole), 18 a cell the table shows, 19-24 its bit.
// A hand that option 7 keeps out of the tallies (it is still cached) enters nothing.
constexpr uint32_t kKeptOut = 0xFFFFFFFFu;

uint32_t TallyOp(int kind, int tricks, int hcp, int correction) {
  const int column = correction == 0 ? hcp : CorrectedColumn(hcp, correction);
  const uint64_t bit = TableMarks::Bit(kind, tricks, column);
  const uint32_t shift = bit != 0 ? static_cast<uint32_t>(__builtin_ctzll(bit)) : 0;
  return static_cast<uint32_t>(column) | static_cast<uint32_t>(tricks) << 6 | uint32_t{kind == kSuitContract} << 10 |
         static_cast<uint32_t>(hcp) << 11 | uint32_t{correction == 0} << 17 | uint32_t{bit != 0} << 18 | shift << 19;
}

// The hand into the tally, as EnterWeightedHand enters it.
inline void EnterTallyOp(uint32_t op, TrickTally& tally, const HcpWeights& weights, TableMarks& marks) {
  const int column = static_cast<int>(op & 63), tricks = static_cast<int>((op >> 6) & 15);
  const int kind = (op >> 10) & 1, hcp = static_cast<int>((op >> 11) & 63);
  float& weighted = tally.weightedCount[kind][tricks][column];
  int32_t& hands = tally.handCount[kind][tricks][column];
  if (op & (1u << 17)) AddWholeHandToCell(weighted, hands);
  else AddWeightedHandToCell(weighted, hands, weights.weight[hcp][column]);
  marks.bits |= uint64_t{(op >> 18) & 1} << ((op >> 19) & 63);
}

// A suit hand that earns a line in the diagnostic file, should the file exist.
struct FailEvent {
  int64_t deal;
  int declarer, tricks, trump, hcp, correction;
  CorrectionParts parts;
};

// One chunk of deals as a reader left it: per deal West-East's combined HCP and its
// number of hands; per hand, in cache order, its record and how it enters the tally. The merging
// thread reads these from another core's cache, so they are kept to a few bytes a deal.
struct Chunk {
  int64_t index = -1;  // the chunk held; -1 none
  bool ready = false;
  int64_t first = 0, count = 0;
  std::vector<uint8_t> westEastHcp;
  std::vector<uint8_t> handsOfDeal;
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
  void Fill(Chunk& chunk, const OptionSet& options, bool identity) {
    chunk.westEastHcp.clear();
    chunk.handsOfDeal.clear();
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
        return;
      }
      EvaluateDeal(deal_, contracts_);
      const size_t handsBefore = chunk.words.size();
      for (int pair = 0; pair < 2; ++pair) {
        parts_.Clear();
        const int hcp = deal_.Hcp(pair) + deal_.Hcp(pair + 2);
        if (pair == 0) chunk.westEastHcp.push_back(static_cast<uint8_t>(hcp));
        const TallyChoice choice = ChooseTallies(contracts_, pair);
        if (choice.notrump) {
          const DenominationRow& row = contracts_.Row(pair, kNotrump);
          const int dummy = PartnerSeat(row.declarer);
          const int pattern = CheckNotrumpPattern(deal_, row.declarer, dummy);
          const int correction = NotrumpCorrection(deal_, options, pair, dummy, parts_);
          const bool tallied = !limitPattern || pattern == 64;
          chunk.words.push_back(MakeCacheWord(kNotrumpContract, pattern, hcp, row.tricks, parts_));
          chunk.tallyOps.push_back(tallied ? TallyOp(kNotrumpContract, row.tricks, hcp, correction) : kKeptOut);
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
          chunk.tallyOps.push_back(tallied ? TallyOp(kSuitContract, row.tricks, hcp, correction) : kKeptOut);
        }
      }
      chunk.handsOfDeal.push_back(static_cast<uint8_t>(chunk.words.size() - handsBefore));
    }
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

// Deals from..to - 1 (counted in the chunk) into the HCP frequencies and the tally, in
// order, as the one-thread loop enters them; their cache records are counted.
// The diagnostic file is looked for once a chunk, at its first line.
void MergeDeals(RunState& state, const Chunk& chunk, int64_t from, int64_t to, size_t& hand, size_t& event,
                const std::filesystem::path& log, std::optional<bool>& logExists, int64_t& mergedRecords) {
  size_t endHand = hand;
  for (int64_t i = from; i < to; ++i) {
    ++state.hcpFrequency[chunk.westEastHcp[static_cast<size_t>(i)]];
    endHand += chunk.handsOfDeal[static_cast<size_t>(i)];
  }
  const size_t firstHand = hand;
  // The lines a few runs ahead are asked for now, while these hands are entered.
  PrefetchAt(chunk.tallyOps, endHand + 64);
  PrefetchAt(chunk.westEastHcp, static_cast<size_t>(to) + 128);
  PrefetchAt(chunk.handsOfDeal, static_cast<size_t>(to) + 128);
  for (; hand < endHand; ++hand) {
    const uint32_t op = chunk.tallyOps[hand];
    if (op != kKeptOut) EnterTallyOp(op, state.tally, state.weights, state.marks);
  }
  mergedRecords += static_cast<int64_t>(endHand - firstHand);
  const int64_t endDeal = chunk.first + to;
  for (; event < chunk.failEvents.size() && chunk.failEvents[event].deal < endDeal; ++event) {
    const FailEvent& e = chunk.failEvents[event];
    if (!logExists) {
      std::error_code error;
      logExists = std::filesystem::is_regular_file(log, error);
    }
    if (*logExists)
      AppendToFile(log, FailLine(state.names, e.deal, e.declarer, e.tricks, e.trump, e.hcp, e.correction, e.parts));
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

int MachineCores() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0) {
    const int count = CPU_COUNT(&set);
    if (count > 0) return count;
  }
  return std::max(1u, std::thread::hardware_concurrency());
}

int LibraryScanThreads(const RunState& state) {
  if (!state.libraryFiles.empty() && !NumberedDeals::CanRead(state.libraryFiles)) return 1;
  const int threads = state.scanThreads > 0 ? state.scanThreads : MachineCores();
  return std::clamp(threads, 1, kMaxScanThreads);
}

Status ScanLibraryInChunks(RunState& state, ScanHooks& hooks, int64_t first, int64_t last, int threads,
                           DealHasher* hasher) {
  ChunkReader own;  // the merging thread's: the chunks it reads itself and the tail of the hash
  Status status = own.Open(state);
  if (!status) return status;
  const int64_t chunkDeals = std::max<int64_t>(1, state.scanChunkDeals);
  const bool identity = hasher != nullptr;
  const OptionSet options = state.options;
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
            reader.Fill(*chunk, options, identity);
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
  const auto fill = [&](Chunk& chunk) { own.Fill(chunk, options, identity); };

  const std::filesystem::path log = state.folder / kFailLogFile;
  bool stopped = false;
  int64_t mergedRecords = 0;  // cache records of the deals merged
  state.currentDeal = first;
  for (int64_t index = 0; index < queue.chunks() && status && !stopped; ++index) {
    Chunk& chunk = queue.WaitFor(index, fill);
    const int64_t chunkEnd = chunk.first + chunk.count;
    size_t hand = 0, event = 0;
    std::optional<bool> logExists;
    for (int64_t dealNumber = chunk.first; dealNumber < chunkEnd;) {
      state.currentDeal = dealNumber;
      if (dealNumber % kLibraryCheckpointDeals == 0) {
        hooks.ShowDealNumber(IntToText(dealNumber));
        if (!ScanCheckpoint(state, hooks)) {
          stopped = true;
          break;
        }
      }
      if (dealNumber == chunk.failedAt) {
        status = chunk.status;
        break;
      }
      // The deals up to the next checkpoint or the one that could not be read.
      int64_t runEnd = std::min(chunkEnd, (dealNumber / kLibraryCheckpointDeals + 1) * kLibraryCheckpointDeals);
      if (chunk.failedAt != 0) runEnd = std::min(runEnd, chunk.failedAt);
      MergeDeals(state, chunk, dealNumber - chunk.first, runEnd - chunk.first, hand, event, log, logExists,
                 mergedRecords);
      dealNumber = runEnd;
    }
    if (!stopped && status) state.currentDeal = chunk.first + chunk.count;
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
