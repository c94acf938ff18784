// Everything kestro-session and the session window do with a session's files, in one
// call: read them, solve the boards that carry no double-dummy tricks, work out each
// board's par, ask the library what it advises each pair, and analyse every table.
#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <vector>

#include "stats/deal_resampling.h"

#include "analysis/pass/source.h"
#include "base/status.h"
#include "sessions/session_advice.h"
#include "sessions/session_analysis.h"

namespace kestro {

struct SessionRunOptions {
  std::vector<std::filesystem::path> files;
  std::optional<SessionScoring> scoring;  // nothing: as the files' Scoring tags say
  int threads = 1;                        // for the double-dummy solving and the library
  // The library the advice comes from; nothing: the sides' facts alone.
  std::optional<AnalysisSource> library;
  NamedCount count = NamedCount::kHcp;  // the count shown beside HCP and asked about
  int replicates = kDefaultReplicates;  // behind the advice's intervals
  const std::atomic<bool>* stop = nullptr;
  // Called now and then while boards are solved: boards solved of those to solve.
  std::function<void(int solved, int total)> progress;
};

struct SessionRun {
  Session session;
  std::vector<std::optional<Par>> pars;  // a board's par, when its tricks are known
  SessionAnalysis analysis;
  SessionAdvice advice;
  int boardsSolved = 0;   // boards whose tricks were solved here
  double solveSeconds = 0;
  bool stopped = false;   // a stop came before every board was solved
};

Status RunSession(const SessionRunOptions& options, SessionRun& run);

// The advice alone again, for a session already read (another library, another count).
Status AdviseRun(const SessionRunOptions& options, SessionRun& run);

}  // namespace kestro
