// The start of Qt's window system. Without a display Qt ends the process from inside
// the application object's constructor (abort, exit status 134, after a page about
// platform plugins); the program says instead in one sentence that it needs a display
// and how to give it one, and exits with status 1.
#pragma once

namespace kestro::app {

// Lives while the application object is made: Qt's messages meanwhile are held back,
// and a fatal one ends the program with that sentence (or, when the display is not the
// cause, with Qt's own words) and status 1. Started() passes on what Qt said.
class PlatformStart {
 public:
  explicit PlatformStart(const char* program);
  ~PlatformStart();
  PlatformStart(const PlatformStart&) = delete;
  PlatformStart& operator=(const PlatformStart&) = delete;

  // The application object exists: Qt's messages go out as usual again, those held
  // back first.
  void Started();
};

}  // namespace kestro::app
