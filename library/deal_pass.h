// One pass over the deals of a library on several threads, shared by every analysis
// that reads the cards: the comparison, the decisions and the query. The deals are
// handed out in units of consecutive deals; a worker fills a unit (reads its deals and
// does the analysis's work on each into a buffer of the unit's slot) and the units are
// merged in deal order, by every worker (each its share of the counts) or by the
// calling thread alone. There is no step that all the workers wait for: while one unit
// is merged, others are filled, and a worker with nothing to do sleeps until there is.
// The results are those of reading the deals one by one, whatever the number of
// threads, since the merge sees the units in order.
//
// Every form is read the same way: the folder's library file as a scan reads it, and
// library files (any of the four forms, in order) as DealSource reads them. Files of the
// fixed-length forms are read by deal number, each worker at its own units; PBN files
// and files read with LibraryReading::distinct are read in order, one unit at a time,
// by whichever worker takes the next unit, and worked on side by side.
//
//   DealPass pass;
//   status = pass.Open(library, plan);
//   std::vector<Buffer> buffers(pass.Slots());
//   status = pass.Run(
//       [&](int worker, DealUnit& unit) {  // any worker, any unit
//         Buffer& buffer = buffers[unit.slot()];
//         return unit.ForEachDeal([&](int64_t number, const Deal& deal) { ...; return true; });
//       },
//       [&](int worker, const DealUnit& unit) { ...; return true; });  // in deal order
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "base/status.h"
#include "base/workers.h"
#include "library/deal.h"
#include "library/deal_source.h"
#include "library/numbered_deals.h"

namespace kestro {

// The deals a pass reads: the folder's library file, or library files read as one
// library in the order given.
struct DealLibrary {
  std::filesystem::path folderLibrary;  // when files is empty
  LibraryForm folderForm = LibraryForm::kBinary;  // kBinary or kText
  std::vector<std::filesystem::path> files;
  LibraryReading reading;  // of the files
};

struct DealPassPlan {
  int threads = 1;
  // Deals firstDeal..lastDeal (fewer when the library ends first); -1: to the library's
  // end. The deals before firstDeal are passed over (read, for a library read in order).
  int64_t firstDeal = 1;
  int64_t lastDeal = -1;
  // Deals in a unit and units held at once (filled or being merged); 0: the pass's own
  // choice, fitted to the deals and the threads.
  int64_t unitDeals = 0;
  int unitsHeld = 0;
  // Every worker merges every unit (its share of the work), rather than the calling
  // thread alone.
  bool everyWorkerMerges = false;
  // The merge sees the unit's deals (DealUnit::DealAt).
  bool keepDeals = false;
  // Polled between units: once set, no unit is started and the pass ends, stopped.
  const std::atomic<bool>* stop = nullptr;
};

class DealPass;

// A stretch of consecutive deals of the pass, as a worker fills it and the merge sees it.
class DealUnit {
 public:
  int64_t first() const { return first_; }  // the number of its first deal (from 1)
  // Its deals: while filling, those it was given; once filled, those read and worked on
  // well (up to a failure).
  int64_t count() const { return count_; }
  int slot() const { return slot_; }  // 0..Slots() - 1, of no other unit held at once
  const Status& failure() const { return failure_; }

  // fn(dealNumber, deal) for each deal in order, read (or taken as the pass read it);
  // fn returns false to stop at a deal it could not work on, after Fail. A deal that
  // cannot be read fails the unit with the reader's message. Returns the failure, or Ok.
  template <typename Fn>
  Status ForEachDeal(Fn fn);

  // Deal i (0..count() - 1) of the unit, in the merge, with DealPassPlan::keepDeals.
  const Deal& DealAt(int64_t i) const { return deals_[static_cast<size_t>(i)]; }

  // The unit's deals from index i on are left out, for this reason; the pass ends after
  // the merge of the deals before it.
  // A failure at a later deal than one already found is not the unit's.
  void Fail(int64_t i, Status reason) {
    if (!failure_ && i >= count_) return;
    count_ = i;
    failure_ = std::move(reason);
  }

 private:
  friend class DealPass;
  int64_t first_ = 0, count_ = 0;
  int slot_ = 0;
  Status failure_ = Status::Ok();
  bool read_ = false;            // the deals are in deals_ already (read in order)
  NumberedDeals* numbered_ = nullptr;  // the worker's reader, for a unit read by number
  Deal* scratch_ = nullptr;            // the worker's deal, when the deals are not kept
  std::vector<Deal> deals_;
};

class DealPass {
 public:
  using Fill = std::function<Status(int worker, DealUnit& unit)>;
  using Merge = std::function<bool(int worker, const DealUnit& unit)>;

  DealPass();
  ~DealPass();
  DealPass(const DealPass&) = delete;
  DealPass& operator=(const DealPass&) = delete;

  // Opens the library (a file that cannot be opened or has an unknown form fails here).
  Status Open(const DealLibrary& library, const DealPassPlan& plan);

  int Workers() const { return workers_; }
  int Slots() const { return static_cast<int>(units_.size()); }
  // Deals the library holds when read by number; -1 when it is read in order and its
  // end is found by reading.
  int64_t KnownDeals() const { return numbered_ ? numberedDeals_ : -1; }

  // Fills and merges every unit. fill may run on any worker; it returns the unit's
  // failure (DealUnit::ForEachDeal's). merge runs in deal order, on every worker or on
  // the calling thread (worker 0), and returns false when the pass need go no further.
  // Returns the first failure in deal order; Ok when every deal was merged, the merge
  // asked for no more, or the pass was stopped.
  Status Run(const Fill& fill, const Merge& merge);

  bool stopped() const { return stopped_; }
  // Deals merged (by every worker, with everyWorkerMerges).
  int64_t dealsMerged() const { return dealsMerged_; }
  // How far the reading has come: for a library read in order the bytes read and its
  // size, else the deals merged and the deals to read.
  void Progress(uint64_t& done, uint64_t& total) const;

 private:
  struct Worker;
  bool Merges(int worker) const { return plan_.everyWorkerMerges || worker == 0; }
  bool CanClaim() const;
  void Serve(int worker);
  void FillUnit(int worker, int64_t index, std::unique_lock<std::mutex>& lock);
  void MergeUnit(int worker, int64_t index, std::unique_lock<std::mutex>& lock);
  void End(std::unique_lock<std::mutex>& lock);

  DealLibrary library_;
  DealPassPlan plan_;
  bool numbered_ = false;
  int64_t numberedDeals_ = 0;
  int64_t firstDeal_ = 1;
  int64_t lastDeal_ = 0;     // the last deal to read, or -1 when the end is found by reading
  int64_t unitDeals_ = 0;
  int workers_ = 1;
  std::unique_ptr<WorkerPool> pool_;
  std::vector<std::unique_ptr<Worker>> workerState_;
  DealSource source_;  // a library read in order
  std::vector<DealUnit> units_;  // [slot]

  const Fill* fill_ = nullptr;
  const Merge* merge_ = nullptr;
  std::mutex mutex_;
  std::condition_variable changed_;
  // Units are numbered from 0 in deal order; unit u sits in slot u % Slots().
  int64_t nextFill_ = 0;                 // the next unit to claim
  int64_t endUnit_ = -1;                 // units 0..endUnit_ - 1 exist; -1 not known yet
  std::vector<int64_t> filledUnit_;      // [slot]: the unit filled in it, -1 none
  std::vector<int64_t> nextMerge_;       // [worker]: the next unit it merges
  int64_t mergedByAll_ = 0;              // units every merger is past
  bool reading_ = false;                 // a worker reads the library in order
  bool ended_ = false;                   // a failure, the merge's end or a stop
  bool stopped_ = false;
  Status failure_ = Status::Ok();
  int64_t failedUnit_ = -1;
  int64_t noMoreAt_ = -1;  // the first unit after whose merge no more was wanted
  std::atomic<int64_t> dealsMerged_{0};
  std::atomic<uint64_t> bytesRead_{0};
};

template <typename Fn>
Status DealUnit::ForEachDeal(Fn fn) {
  for (int64_t i = 0; i < count_; ++i) {
    const int64_t number = first_ + i;
    Deal* deal;
    if (read_) {
      deal = &deals_[static_cast<size_t>(i)];
    } else {
      deal = deals_.empty() ? scratch_ : &deals_[static_cast<size_t>(i)];
      Status status = numbered_->ReadDeal(number, *deal);
      if (!status) {
        Fail(i, std::move(status));
        break;
      }
    }
    if (!fn(number, static_cast<const Deal&>(*deal))) {
      if (failure_) Fail(i, Status::Error("The work on deal " + std::to_string(number) + " failed"));
      break;
    }
  }
  return failure_;
}

}  // namespace kestro
