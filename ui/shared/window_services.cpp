#include "ui/shared/window_services.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QFont>
#include <QFontDatabase>
#include <QUrl>
#include <QWindow>

namespace kestro::ui {

QWidget* FindWindowByCaption(const QString& caption) {
  // topLevelWidgets() has no stacking order; prefer the active window, then the most
  // recently created one, which is what the callers mean by "the open window".
  const QWidgetList windows = QApplication::topLevelWidgets();
  QWidget* active = QApplication::activeWindow();
  if (active != nullptr && active->isVisible() && active->windowTitle() == caption) return active;
  for (auto it = windows.crbegin(); it != windows.crend(); ++it) {
    QWidget* window = *it;
    if (window->isVisible() && window->isWindow() && !(window->windowFlags() & Qt::FramelessWindowHint) &&
        window->windowTitle() == caption)
      return window;
  }
  return nullptr;
}

void RestoreWindow(QWidget* window) {
  if (window == nullptr) return;
  window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
  window->show();
}

namespace {

void SetTopmost(QWidget* window, bool topmost) {
  if (window == nullptr) return;
  Qt::WindowFlags flags = window->windowFlags();
  if (flags.testFlag(Qt::WindowStaysOnTopHint) == topmost) return;
  flags.setFlag(Qt::WindowStaysOnTopHint, topmost);
  QWindow* handle = window->windowHandle();
  if (handle == nullptr) {
    window->setWindowFlags(flags);
    return;
  }
  // A widget's setWindowFlags hides the window and makes a new one in its place, which a
  // window manager maps anew, on top and with the focus, after whatever the program did
  // next. Telling the window system directly changes only the band.
  window->overrideWindowFlags(flags);
  handle->setFlags(flags);
}

}  // namespace

void MakeTopmost(QWidget* window) {
  SetTopmost(window, true);
  if (window != nullptr) window->raise();
}

void ClearTopmost(QWidget* window) { SetTopmost(window, false); }

void BringToFront(QWidget* window) {
  RestoreWindow(window);
  MakeTopmost(window);
  ClearTopmost(window);
  if (window != nullptr) {
    window->raise();
    window->activateWindow();
  }
}

void ShowInFront(QWidget* window) {
  if (window == nullptr) return;
  window->show();
  window->raise();
  // The window system activates a window that is not mapped yet as soon as it is.
  window->activateWindow();
}

bool OpenWebPage(const QString& address) {
  const QUrl url = QFileInfo::exists(address) ? QUrl::fromLocalFile(QFileInfo(address).absoluteFilePath())
                                              : QUrl::fromUserInput(address);
  return QDesktopServices::openUrl(url);
}

bool FontInstalled(const QString& family) { return QFontDatabase::families().contains(family, Qt::CaseSensitive); }

void InstallFontSubstitutes() {
  QFont::insertSubstitutions(QStringLiteral("Arial"), {QStringLiteral("Liberation Sans")});
  QFont::insertSubstitutions(QStringLiteral("Arial Narrow"), {QStringLiteral("Liberation Sans Narrow")});
  QFont::insertSubstitutions(QStringLiteral("Times New Roman"), {QStringLiteral("Liberation Serif")});
  QFont::insertSubstitutions(QStringLiteral("Microsoft Sans Serif"), {QStringLiteral("Liberation Sans")});
  QFont::insertSubstitutions(QStringLiteral("ＭＳ ゴシック"), {QStringLiteral("IPAGothic"), QStringLiteral("IPAゴシック")});
  QFont::insertSubstitutions(QStringLiteral("ＭＳ Ｐゴシック"),
                             {QStringLiteral("IPAPGothic"), QStringLiteral("IPA Pゴシック")});
}

}  // namespace kestro::ui
