#include "sessions/session_run.h"

#include <algorithm>

#include "sessions/session_reader.h"

namespace kestro {

Status AdviseRun(const SessionRunOptions& options, SessionRun& run) {
  if (!options.library) {
    run.advice = SessionFacts(run.session, options.count);
    return Status::Ok();
  }
  DecisionControl control;
  control.threads = std::clamp(options.threads, 1, 64);
  control.replicates = options.replicates;
  control.stop = options.stop;
  return AdviseSession(run.session, *options.library, options.count, control, run.advice);
}

Status RunSession(const SessionRunOptions& options, SessionRun& run) {
  run = SessionRun();
  if (Status read = ReadSession(options.files, run.session); !read) return read;
  if (options.scoring) run.session.scoring = *options.scoring;
  run.pars.resize(run.session.boards.size());
  run.analysis = AnalyseSession(run.session, run.pars);
  if (Status advised = AdviseRun(options, run); !advised) return advised;
  if (options.stop != nullptr && options.stop->load()) run.stopped = true;
  return Status::Ok();
}

}  // namespace kestro
