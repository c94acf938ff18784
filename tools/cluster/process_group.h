// The processes of one run of a tool (kestro-makelib, kestro-simulate): started by
// mpirun or srun they are an MPI job, each knowing its rank; started alone (or built
// without MPI) the process is the whole run. Only the main thread calls these
// functions. Rank 0 hands out chunks of the work to the processes that ask (itself
// included) and takes their results back.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace kestro::cluster {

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
  bool Broadcast(std::string& text);
  // Adds every rank's value into rank 0's; the others' results are meaningless.
  bool SumToWriter(double& value);

  // A message under way, polled so that the main thread keeps feeding its solver
  // meanwhile instead of spinning inside MPI on a core the solver threads need.
  class Receipt {
   public:
    ~Receipt();
    // true when the message has arrived (for a send: when rank 0 has begun to take it);
    // broken is set when the other process is lost.
    bool Arrived(bool& broken);
    // The rank the message came from, once it has arrived.
    int source() const;
    // The bytes that arrived (a receipt of results).
    size_t bytes() const;
    // The word an ask carried (rank 0's receipt of asks).
    int word() const;

   private:
    friend class ProcessGroup;
    struct Request;
    std::unique_ptr<Request> request_;
  };
  // Rank 0's receipt of one rank's next results, at most buffer.size() bytes.
  std::unique_ptr<Receipt> ReceiveFrom(int rank, std::span<std::byte> buffer);
  // Sends results to rank 0; the send is done only once rank 0 has begun to take them,
  // so a rank that runs ahead waits instead of piling results up at the writer. The
  // bytes must stay untouched until then.
  std::unique_ptr<Receipt> SendToWriter(std::span<const std::byte> results);

  // The handing out of chunks: a process asks rank 0 for one, saying a word about
  // itself (its threads, say), and receives the grant's words into grant (what the
  // chunk is; the tool says what "none is left" looks like); rank 0 listens for the
  // asks of every rank and grants each. grant must stay in place until it has arrived.
  std::unique_ptr<Receipt> AskForChunk(std::span<int64_t> grant, int word = 0);
  std::unique_ptr<Receipt> ListenForAsks();
  bool Grant(int rank, std::span<const int64_t> grant);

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

}  // namespace kestro::cluster
