#include "library/deal_pass.h"

#include <algorithm>
#include <limits>

namespace kestro {

namespace {

// A unit read by number holds no deals (unless the merge sees them): a large one costs
// nothing and makes fewer hand-overs. A unit read in order holds its deals, some 700
// bytes each.
constexpr int64_t kMinUnitDeals = 1024, kMaxUnitDeals = 16384, kHeldUnitDeals = 2048;
// Each worker gets some eight units of a pass, to even out their loads.
constexpr int64_t kUnitsPerWorker = 8;

}  // namespace

struct DealPass::Worker {
  NumberedDeals numbered;  // a library read by number
  Deal deal;
};

DealPass::DealPass() = default;
DealPass::~DealPass() = default;

Status DealPass::Open(const DealLibrary& library, const DealPassPlan& plan) {
  library_ = library;
  plan_ = plan;
  firstDeal_ = std::max<int64_t>(plan.firstDeal, 1);
  numbered_ = library.files.empty() || (!library.reading.distinct && NumberedDeals::CanRead(library.files));
  const auto openNumbered = [&library](NumberedDeals& deals) {
    if (!library.files.empty()) return deals.OpenFiles(library.files);
    return deals.OpenFolderLibrary(library.folderLibrary,
                                   library.folderForm == LibraryForm::kText ? kTextLibrary : kBinaryLibrary);
  };
  int threads = std::clamp(plan.threads, 1, 64);
  workerState_.push_back(std::make_unique<Worker>());
  if (numbered_) {
    // One reader first, to count the deals: no more workers than there are units.
    Status status = openNumbered(workerState_.front()->numbered);
    if (!status) return status;
    numberedDeals_ = workerState_.front()->numbered.dealCount();
    lastDeal_ = plan.lastDeal < 0 ? numberedDeals_ : std::clamp<int64_t>(plan.lastDeal, 0, numberedDeals_);
    const int64_t deals = std::max<int64_t>(lastDeal_ - firstDeal_ + 1, 0);
    unitDeals_ = plan.unitDeals > 0 ? plan.unitDeals
                 : plan.keepDeals ? kHeldUnitDeals
                                  : std::clamp(deals / (kUnitsPerWorker * threads), kMinUnitDeals, kMaxUnitDeals);
    endUnit_ = (deals + unitDeals_ - 1) / unitDeals_;
    threads = static_cast<int>(std::clamp<int64_t>(endUnit_, 1, threads));
  } else {
    Status status = source_.Open(library.files, library.reading);
    if (!status) return status;
    lastDeal_ = plan.lastDeal;
    unitDeals_ = plan.unitDeals > 0 ? plan.unitDeals : kHeldUnitDeals;
    endUnit_ = lastDeal_ < 0 ? -1 : (std::max<int64_t>(lastDeal_ - firstDeal_ + 1, 0) + unitDeals_ - 1) / unitDeals_;
    uint8_t record[kBinaryRecordLength];
    for (int64_t passed = 1; passed < firstDeal_; ++passed)
      if (!source_.NextRecord(record, status)) {
        if (!status) return status;
        endUnit_ = 0;  // the library ends before the first deal
        break;
      }
  }
  pool_ = std::make_unique<WorkerPool>(threads);
  workers_ = pool_->Workers();
  for (int w = 1; w < workers_; ++w) {
    workerState_.push_back(std::make_unique<Worker>());
    if (numbered_) {
      Status status = openNumbered(workerState_.back()->numbered);
      if (!status) return status;
    }
  }
  const int slots = plan.unitsHeld > 0 ? plan.unitsHeld : 2 * workers_ + 2;
  units_.assign(static_cast<size_t>(slots), DealUnit{});
  for (int s = 0; s < slots; ++s) {
    DealUnit& unit = units_[static_cast<size_t>(s)];
    unit.slot_ = s;
    if (plan.keepDeals || !numbered_) unit.deals_.resize(static_cast<size_t>(unitDeals_));
  }
  filledUnit_.assign(static_cast<size_t>(slots), -1);
  nextMerge_.assign(static_cast<size_t>(workers_), 0);
  return Status::Ok();
}

bool DealPass::CanClaim() const {
  if (ended_ || (endUnit_ >= 0 && nextFill_ >= endUnit_)) return false;
  if (!numbered_ && reading_) return false;  // the deals are read in order, one unit at a time
  return nextFill_ < mergedByAll_ + static_cast<int64_t>(units_.size());
}

void DealPass::End(std::unique_lock<std::mutex>&) {
  ended_ = true;
  changed_.notify_all();
}

void DealPass::FillUnit(int worker, int64_t index, std::unique_lock<std::mutex>& lock) {
  const size_t slot = static_cast<size_t>(index % static_cast<int64_t>(units_.size()));
  DealUnit& unit = units_[slot];
  Worker& state = *workerState_[static_cast<size_t>(worker)];
  filledUnit_[slot] = -1;
  unit.first_ = firstDeal_ + index * unitDeals_;
  unit.failure_ = Status::Ok();
  if (numbered_) {
    unit.count_ = std::min(unitDeals_, lastDeal_ - unit.first_ + 1);
    unit.read_ = false;
    unit.numbered_ = &state.numbered;
    unit.scratch_ = &state.deal;
    lock.unlock();
  } else {
    // Read in order, this worker alone; the work on the deals runs beside the others'.
    reading_ = true;
    lock.unlock();
    const int64_t wanted = lastDeal_ < 0 ? unitDeals_ : std::min(unitDeals_, lastDeal_ - unit.first_ + 1);
    unit.read_ = true;
    unit.count_ = 0;
    Status status = Status::Ok();
    while (unit.count_ < wanted && source_.NextDeal(unit.deals_[static_cast<size_t>(unit.count_)], status))
      ++unit.count_;
    if (!status) unit.failure_ = std::move(status);
    bytesRead_.store(source_.bytesRead(), std::memory_order_relaxed);
    const bool last = unit.count_ < wanted || !unit.failure_ ||
                      (lastDeal_ >= 0 && unit.first_ + unit.count_ - 1 >= lastDeal_);
    lock.lock();
    reading_ = false;
    if (last && (endUnit_ < 0 || endUnit_ > index + 1)) endUnit_ = index + 1;
    changed_.notify_all();
    lock.unlock();
  }
  Status failure = (*fill_)(worker, unit);
  if (!failure && unit.failure_) unit.Fail(unit.count_, std::move(failure));
  lock.lock();
  filledUnit_[slot] = index;
  // Nothing after a failure is merged: no unit after it need be read.
  if (!unit.failure_ && (endUnit_ < 0 || endUnit_ > index + 1)) endUnit_ = index + 1;
  changed_.notify_all();
}

void DealPass::MergeUnit(int worker, int64_t index, std::unique_lock<std::mutex>& lock) {
  const size_t slot = static_cast<size_t>(index % static_cast<int64_t>(units_.size()));
  const DealUnit& unit = units_[slot];
  lock.unlock();
  const bool more = (*merge_)(worker, unit);
  lock.lock();
  nextMerge_[static_cast<size_t>(worker)] = index + 1;
  // A failed unit is the last (its filling set endUnit_): the pass ends once every
  // merger has merged the deals before its failure.
  if (!unit.failure_ && failedUnit_ < 0) {
    failedUnit_ = index;
    failure_ = unit.failure_;
  }
  if (!more) {
    if (noMoreAt_ < 0 || index < noMoreAt_) noMoreAt_ = index;
    End(lock);
    return;
  }
  int64_t all = std::numeric_limits<int64_t>::max();
  for (int w = 0; w < workers_; ++w)
    if (Merges(w)) all = std::min(all, nextMerge_[static_cast<size_t>(w)]);
  for (int64_t u = mergedByAll_; u < all; ++u)
    dealsMerged_.fetch_add(units_[static_cast<size_t>(u % static_cast<int64_t>(units_.size()))].count_,
                           std::memory_order_relaxed);
  if (all > mergedByAll_) {
    mergedByAll_ = all;
    changed_.notify_all();  // slots came free
  }
}

void DealPass::Serve(int worker) {
  std::unique_lock<std::mutex> lock(mutex_);
  while (!ended_) {
    if (plan_.stop != nullptr && plan_.stop->load(std::memory_order_relaxed)) {
      stopped_ = true;
      End(lock);
      break;
    }
    // Merging first: it frees the slots that the filling waits for.
    if (Merges(worker)) {
      const int64_t index = nextMerge_[static_cast<size_t>(worker)];
      const size_t slot = static_cast<size_t>(index % static_cast<int64_t>(units_.size()));
      if ((endUnit_ < 0 || index < endUnit_) && filledUnit_[slot] == index) {
        MergeUnit(worker, index, lock);
        continue;
      }
    }
    if (CanClaim()) {
      FillUnit(worker, nextFill_++, lock);
      continue;
    }
    if (endUnit_ >= 0 && mergedByAll_ >= endUnit_) {
      End(lock);
      break;
    }
    changed_.wait(lock);
  }
}

Status DealPass::Run(const Fill& fill, const Merge& merge) {
  fill_ = &fill;
  merge_ = &merge;
  pool_->Run([this](int worker) { Serve(worker); });
  // A failure in the deals after those a merge wanted is none of the pass's.
  if (failedUnit_ >= 0 && (noMoreAt_ < 0 || failedUnit_ < noMoreAt_)) return failure_;
  return Status::Ok();
}

void DealPass::Progress(uint64_t& done, uint64_t& total) const {
  if (!numbered_) {
    done = bytesRead_.load(std::memory_order_relaxed);
    total = source_.totalBytes();
    return;
  }
  done = static_cast<uint64_t>(firstDeal_ - 1 + dealsMerged_.load(std::memory_order_relaxed));
  total = static_cast<uint64_t>(lastDeal_);
}

}  // namespace kestro
