#include "app/end_on_signals.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

namespace kestro::app {
namespace {

constexpr int kSignals[] = {SIGHUP, SIGTERM, SIGINT};

// The write end of the socket pair that carries a signal from its handler to the event
// loop: a handler may do little more than write(2).
int signalWriter = -1;

void OnSignal(int number) {
  const unsigned char byte = static_cast<unsigned char>(number);
  const int saved = errno;
  [[maybe_unused]] const ssize_t written = ::write(signalWriter, &byte, 1);
  errno = saved;
}

}  // namespace

EndOnSignals::EndOnSignals(std::function<void()> end, QObject* parent) : QObject(parent), end_(std::move(end)) {
  int pair[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, pair) != 0) return;
  signalWriter = pair[0];
  notifier_ = new QSocketNotifier(pair[1], QSocketNotifier::Read, this);
  connect(notifier_, &QSocketNotifier::activated, this, &EndOnSignals::Receive);
  struct sigaction action = {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  // SA_RESETHAND: the second signal finds the default action again and ends the program.
  action.sa_flags = SA_RESTART | SA_RESETHAND;
  for (const int number : kSignals) {
    // A signal ignored when the program started (nohup) stays ignored.
    struct sigaction before = {};
    if (::sigaction(number, nullptr, &before) == 0 && before.sa_handler == SIG_IGN) continue;
    ::sigaction(number, &action, nullptr);
  }
}

EndOnSignals::~EndOnSignals() {
  if (notifier_ == nullptr) return;
  struct sigaction fallback = {};
  fallback.sa_handler = SIG_DFL;
  sigemptyset(&fallback.sa_mask);
  for (const int number : kSignals) {
    struct sigaction now = {};
    if (::sigaction(number, nullptr, &now) == 0 && now.sa_handler == OnSignal) ::sigaction(number, &fallback, nullptr);
  }
  const int reader = static_cast<int>(notifier_->socket());
  delete notifier_;
  ::close(reader);
  ::close(signalWriter);
  signalWriter = -1;
}

void EndOnSignals::Receive() {
  unsigned char byte = 0;
  while (::read(static_cast<int>(notifier_->socket()), &byte, 1) == 1) {
    if (received_ != 0) continue;
    received_ = byte;
    end_();
  }
}

}  // namespace kestro::app
