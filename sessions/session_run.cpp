#include "sessions/session_run.h"

#include "sessions/session_reader.h"

namespace kestro {

Status RunSession(const SessionRunOptions& options, SessionRun& run) {
  run = SessionRun();
  if (Status read = ReadSession(options.files, run.session); !read) return read;
  if (options.scoring) run.session.scoring = *options.scoring;
  run.pars.resize(run.session.boards.size());
  run.analysis = AnalyseSession(run.session, run.pars);
  return Status::Ok();
}

}  // namespace kestro
