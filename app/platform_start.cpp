#include "app/platform_start.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <cstdio>
#include <cstdlib>

namespace kestro::app {
namespace {

// Qt has one message handler for the process, so what it holds back is the process's too.
struct HeldMessages {
  const char* program = "kestroplay";
  QStringList lines;            // as Qt would have printed them
  bool displayRefused = false;  // Qt said it could not reach the display
  bool pluginMissing = false;   // ...or that it has no plugin of the platform asked for
};

HeldMessages& Held() {
  static HeldMessages held;
  return held;
}

QString NoDisplayReason() {
  const QByteArray display = qgetenv("DISPLAY");
  const QByteArray wayland = qgetenv("WAYLAND_DISPLAY");
  if (display.isEmpty() && wayland.isEmpty()) return QStringLiteral("neither DISPLAY nor WAYLAND_DISPLAY is set");
  if (!display.isEmpty()) return QStringLiteral("the display %1 does not answer").arg(QString::fromLocal8Bit(display));
  return QStringLiteral("the Wayland display %1 does not answer").arg(QString::fromLocal8Bit(wayland));
}

void HoldMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  HeldMessages& held = Held();
  if (type != QtFatalMsg) {
    // The words of Qt's X11 and Wayland plugins when no display answers.
    if (message.contains(QLatin1String("could not connect to display")) ||
        message.contains(QLatin1String("Failed to create wl_display")))
      held.displayRefused = true;
    if (message.contains(QLatin1String("Could not find the Qt platform plugin"))) held.pluginMissing = true;
    held.lines << qFormatLogMessage(type, context, message);
    return;
  }
  const bool noDisplayNamed = qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
  if (held.displayRefused || (noDisplayNamed && !held.pluginMissing)) {
    std::fprintf(stderr,
                 "%s: there is no display to open the window on (%s); start it in a desktop session, or without "
                 "one under xvfb-run: xvfb-run %s\n",
                 held.program, NoDisplayReason().toLocal8Bit().constData(), held.program);
  } else {
    // Not the display (a platform plugin missing, say): Qt's own words tell what.
    for (const QString& line : held.lines) std::fprintf(stderr, "%s\n", line.toLocal8Bit().constData());
    std::fprintf(stderr, "%s\n", qFormatLogMessage(type, context, message).toLocal8Bit().constData());
  }
  std::fflush(stderr);
  // The application object is half made: leave without running any destructor.
  std::_Exit(1);
}

}  // namespace

PlatformStart::PlatformStart(const char* program) {
  Held() = HeldMessages{};
  Held().program = program;
  qInstallMessageHandler(HoldMessage);
}

PlatformStart::~PlatformStart() { qInstallMessageHandler(nullptr); }

void PlatformStart::Started() {
  qInstallMessageHandler(nullptr);
  for (const QString& line : Held().lines) std::fprintf(stderr, "%s\n", line.toLocal8Bit().constData());
  Held().lines.clear();
}

}  // namespace kestro::app
