#include "tools/cluster/process_group.h"

#include <cstdlib>

#ifdef KESTRO_WITH_MPI
#include <mpi.h>
#endif

namespace kestro::cluster {

// Every launcher that starts MPI processes (Open MPI's mpirun, Slurm's srun through
// PMI or PMIx) leaves one of these in the environment.
bool ProcessGroup::StartedByLauncher() {
  for (const char* name : {"OMPI_COMM_WORLD_SIZE", "PMIX_RANK", "PMI_RANK", "PMI_SIZE"})
    if (std::getenv(name) != nullptr) return true;
  return false;
}

#ifdef KESTRO_WITH_MPI

// The tags of the messages: results for the writer, asks for a chunk, and grants.
constexpr int kResultsTag = 1, kAskTag = 2, kGrantTag = 3;

struct ProcessGroup::Receipt::Request {
  MPI_Request handle = MPI_REQUEST_NULL;
  int word = 0;  // the body of an ask
  int source = -1;
  size_t bytes = 0;
};

ProcessGroup::ProcessGroup(int& argc, char**& argv) {
  if (!StartedByLauncher()) return;
  int provided = 0;
  if (MPI_Init_thread(&argc, &argv, MPI_THREAD_FUNNELED, &provided) != MPI_SUCCESS) return;
  joined_ = true;
  // A lost process must not end the writer before it has closed its files whole.
  MPI_Comm_set_errhandler(MPI_COMM_WORLD, MPI_ERRORS_RETURN);
  MPI_Comm_rank(MPI_COMM_WORLD, &rank_);
  MPI_Comm_size(MPI_COMM_WORLD, &size_);
  // The processes that can share memory with this one are those of its machine.
  MPI_Comm local = MPI_COMM_NULL;
  if (MPI_Comm_split_type(MPI_COMM_WORLD, MPI_COMM_TYPE_SHARED, 0, MPI_INFO_NULL, &local) == MPI_SUCCESS) {
    MPI_Comm_size(local, &localSize_);
    MPI_Comm_rank(local, &localRank_);
    oneMachine_ = localSize_ == size_;
    MPI_Comm_free(&local);
  }
}

ProcessGroup::~ProcessGroup() {
  if (joined_) MPI_Finalize();
}

bool ProcessGroup::Available() { return true; }

bool ProcessGroup::Broadcast(int64_t& value) {
  if (!joined_) return true;
  return MPI_Bcast(&value, 1, MPI_INT64_T, 0, MPI_COMM_WORLD) == MPI_SUCCESS;
}

bool ProcessGroup::Broadcast(std::string& text) {
  if (!joined_) return true;
  int64_t size = static_cast<int64_t>(text.size());
  if (!Broadcast(size)) return false;
  text.resize(static_cast<size_t>(size));
  return MPI_Bcast(text.data(), static_cast<int>(size), MPI_CHAR, 0, MPI_COMM_WORLD) == MPI_SUCCESS;
}

bool ProcessGroup::SumToWriter(double& value) {
  if (!joined_) return true;
  double sum = 0;
  if (MPI_Reduce(&value, &sum, 1, MPI_DOUBLE, MPI_SUM, 0, MPI_COMM_WORLD) != MPI_SUCCESS) return false;
  if (rank_ == 0) value = sum;
  return true;
}

ProcessGroup::Receipt::~Receipt() {
  if (request_ && request_->handle != MPI_REQUEST_NULL) {
    MPI_Cancel(&request_->handle);
    MPI_Request_free(&request_->handle);
  }
}

bool ProcessGroup::Receipt::Arrived(bool& broken) {
  broken = false;
  int done = 0;
  MPI_Status status{};
  if (MPI_Test(&request_->handle, &done, &status) != MPI_SUCCESS) {
    broken = true;
    return false;
  }
  if (done != 0) {
    request_->source = status.MPI_SOURCE;
    int count = 0;
    if (status.MPI_SOURCE >= 0 && MPI_Get_count(&status, MPI_BYTE, &count) == MPI_SUCCESS && count > 0)
      request_->bytes = static_cast<size_t>(count);
  }
  return done != 0;
}

int ProcessGroup::Receipt::source() const { return request_->source; }
size_t ProcessGroup::Receipt::bytes() const { return request_->bytes; }
int ProcessGroup::Receipt::word() const { return request_->word; }

std::unique_ptr<ProcessGroup::Receipt> ProcessGroup::ReceiveFrom(int rank, std::span<std::byte> buffer) {
  auto receipt = std::make_unique<Receipt>();
  receipt->request_ = std::make_unique<Receipt::Request>();
  MPI_Irecv(buffer.data(), static_cast<int>(buffer.size()), MPI_BYTE, rank, kResultsTag, MPI_COMM_WORLD,
            &receipt->request_->handle);
  return receipt;
}

std::unique_ptr<ProcessGroup::Receipt> ProcessGroup::SendToWriter(std::span<const std::byte> results) {
  auto receipt = std::make_unique<Receipt>();
  receipt->request_ = std::make_unique<Receipt::Request>();
  MPI_Issend(results.data(), static_cast<int>(results.size()), MPI_BYTE, 0, kResultsTag, MPI_COMM_WORLD,
             &receipt->request_->handle);
  return receipt;
}

std::unique_ptr<ProcessGroup::Receipt> ProcessGroup::AskForChunk(std::span<int64_t> grant, int word) {
  auto receipt = std::make_unique<Receipt>();
  receipt->request_ = std::make_unique<Receipt::Request>();
  receipt->request_->word = word;
  // The grant's receive is posted first, so it never waits unmatched at rank 0.
  MPI_Irecv(grant.data(), static_cast<int>(grant.size()), MPI_INT64_T, 0, kGrantTag, MPI_COMM_WORLD,
            &receipt->request_->handle);
  MPI_Send(&receipt->request_->word, 1, MPI_INT, 0, kAskTag, MPI_COMM_WORLD);
  return receipt;
}

std::unique_ptr<ProcessGroup::Receipt> ProcessGroup::ListenForAsks() {
  auto receipt = std::make_unique<Receipt>();
  receipt->request_ = std::make_unique<Receipt::Request>();
  MPI_Irecv(&receipt->request_->word, 1, MPI_INT, MPI_ANY_SOURCE, kAskTag, MPI_COMM_WORLD, &receipt->request_->handle);
  return receipt;
}

bool ProcessGroup::Grant(int rank, std::span<const int64_t> grant) {
  return MPI_Send(grant.data(), static_cast<int>(grant.size()), MPI_INT64_T, rank, kGrantTag, MPI_COMM_WORLD) ==
         MPI_SUCCESS;
}

void ProcessGroup::AbortAll(int code) {
  if (joined_ && size_ > 1) MPI_Abort(MPI_COMM_WORLD, code);
  std::exit(code);
}

#else  // a build without MPI: always a group of one

struct ProcessGroup::Receipt::Request {};

// Started by a launcher anyway, every process would write the same files: the run is
// refused, by rank 0 alone when the launcher tells the rank.
ProcessGroup::ProcessGroup(int&, char**&) {
  if (!StartedByLauncher()) return;
  unsupported_ = true;
  for (const char* name : {"OMPI_COMM_WORLD_RANK", "PMIX_RANK", "PMI_RANK", "SLURM_PROCID"})
    if (const char* value = std::getenv(name)) {
      rank_ = std::atoi(value);
      break;
    }
}
ProcessGroup::~ProcessGroup() = default;
bool ProcessGroup::Available() { return false; }
bool ProcessGroup::Broadcast(int64_t&) { return true; }
bool ProcessGroup::Broadcast(std::string&) { return true; }
bool ProcessGroup::SumToWriter(double&) { return true; }
ProcessGroup::Receipt::~Receipt() = default;
bool ProcessGroup::Receipt::Arrived(bool& broken) {
  broken = true;
  return false;
}
std::unique_ptr<ProcessGroup::Receipt> ProcessGroup::ReceiveFrom(int, std::span<std::byte>) {
  return std::make_unique<Receipt>();
}
std::unique_ptr<ProcessGroup::Receipt> ProcessGroup::SendToWriter(std::span<const std::byte>) {
  return std::make_unique<Receipt>();
}
std::unique_ptr<ProcessGroup::Receipt> ProcessGroup::AskForChunk(std::span<int64_t>, int) {
  return std::make_unique<Receipt>();
}
std::unique_ptr<ProcessGroup::Receipt> ProcessGroup::ListenForAsks() { return std::make_unique<Receipt>(); }
bool ProcessGroup::Grant(int, std::span<const int64_t>) { return false; }
int ProcessGroup::Receipt::source() const { return -1; }
size_t ProcessGroup::Receipt::bytes() const { return 0; }
int ProcessGroup::Receipt::word() const { return 0; }
void ProcessGroup::AbortAll(int code) { std::exit(code); }

#endif

}  // namespace kestro::cluster
