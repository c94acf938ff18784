// Ending the program from outside as End ends it: a logout (SIGHUP), kill or a session
// manager (SIGTERM) and Ctrl-C in the terminal (SIGINT) close the windows and leave the
// event loop, so a running scan stops at its next checkpoint and writes nothing, and a
// read-only run's private scratch folder goes with the main window. A second signal of
// the same kind ends the program at once, as it would have without this.
#pragma once

#include <QObject>
#include <QSocketNotifier>
#include <functional>

namespace kestro::app {

class EndOnSignals : public QObject {
  Q_OBJECT

 public:
  // end is called on the event loop's thread, once, at the first of the signals.
  explicit EndOnSignals(std::function<void()> end, QObject* parent = nullptr);
  ~EndOnSignals() override;

  // The signal that ended the program, 0 when none did. Once the program has tidied up,
  // it ends by that signal, so that whoever started it (a shell, a session manager)
  // learns how it ended.
  int received() const { return received_; }

 private:
  void Receive();

  std::function<void()> end_;
  QSocketNotifier* notifier_ = nullptr;
  int received_ = 0;
};

}  // namespace kestro::app
