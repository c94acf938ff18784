// The processes of one kestro-makelib run: started by mpirun or srun they are an MPI
// job, each knowing its rank; started alone (or built without MPI) the process is the
// whole run. Only the main thread calls these functions.
#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "library/record_writer.h"

namespace kestro::makelib {

class ProcessGroup {
 public:
  // Joins the MPI job when a launcher started the process; otherwise a group of one.
  ProcessGroup(int& argc, char**& argv);
  ~ProcessGroup();  // leaves the job in good order
  ProcessGroup(const ProcessGroup&) = delete;
  ProcessGroup& operator=(const ProcessGroup&) = delete;

  int rank() const { return rank_; }
  int size() const { return size_; }
  bool writer() const { return rank_ == 0; }
  // Whether every process of the group runs on this one machine.
  bool oneMachine() const { return oneMachine_; }
  // The processes of the group on this machine, and this one's place among them.
  int localSize() const { return localSize_; }
  int localRank() const { return localRank_; }
  // Whether this build can run as an MPI job at all.
  static bool Available();
  // Started by a launcher although this build has no MPI.
  bool unsupported() const { return unsupported_; }

  // Rank 0's value reaches every rank; false when the job is broken.
  bool Broadcast(int64_t& value);
  // Adds every rank's value into rank 0's; the others' results are meaningless.
  bool SumToWriter(double& value);

  // A message under way, polled so that the main thread keeps feeding its solver
  // meanwhile instead of spinning inside MPI on a core the solver threads need.
  class Receipt {
   public:
    ~Receipt();
    // true when the tables have arrived (for a send: when rank 0 has begun to take
    // them); broken is set when the other process is lost.
    bool Arrived(bool& broken);
    // The rank the message came from, once it has arrived.
    int source() const;

   private:
    friend class ProcessGroup;
    struct Request;
    std::unique_ptr<Request> request_;
  };
  // Rank 0's receipt of one rank's next tables.
  std::unique_ptr<Receipt> ReceiveFrom(int rank, std::span<TrickTable> tables);
  // Sends tables to rank 0; the send is done only once rank 0 has begun to take them,
  // so a rank that runs ahead waits instead of piling results up at the writer. The
  // tables must stay untouched until then.
  std::unique_ptr<Receipt> SendToWriter(std::span<const TrickTable> tables);

  // The handing out of chunks: a process asks rank 0 for one and receives its number
  // into chunk (-1: none is left); rank 0 listens for the asks of every rank and grants
  // each. chunk must stay in place until the grant has arrived.
  std::unique_ptr<Receipt> AskForChunk(int64_t& chunk);
  std::unique_ptr<Receipt> ListenForAsks();
  bool Grant(int rank, int64_t chunk);

  // Ends every process of the job at once (after a failure or an interruption).
  [[noreturn]] void AbortAll(int code);

 private:
  static bool StartedByLauncher();

  int rank_ = 0, size_ = 1;
  bool joined_ = false;
  bool unsupported_ = false;
  bool oneMachine_ = true;
  int localSize_ = 1, localRank_ = 0;
};

}  // namespace kestro::makelib
