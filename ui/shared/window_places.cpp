/*
 * Watches the application's show and hide events to restore, fit and remember window places. A
 * show first applies the kept place and then corrects it to the screen, so a place kept from
 * another screen layout still ends up visible; a hide stores the current place. Settings are
 * opened afresh for each of these steps, while restored_ lives only for the run.
 */
#include "ui/shared/window_places.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include "ui/shared/program_settings.h"

namespace kestro::ui {
namespace {

bool IsPlacedWindow(const QWidget& widget) {
  if (!widget.isWindow()) return false;
  const Qt::WindowType type = widget.windowType();
  return type != Qt::Popup && type != Qt::ToolTip && type != Qt::SplashScreen && type != Qt::Desktop;
}

// Equal minimum and maximum sizes mean a fixed size, which is neither kept nor changed.
bool Resizable(const QWidget& window) { return window.minimumSize() != window.maximumSize(); }

QScreen* ScreenOf(const QWidget& window) {
  if (QScreen* screen = QGuiApplication::screenAt(window.frameGeometry().center())) return screen;
  if (window.screen() != nullptr) return window.screen();
  return QGuiApplication::primaryScreen();
}

}  // namespace

WindowPlaces::WindowPlaces(QObject* parent) : QObject(parent) { qApp->installEventFilter(this); }

WindowPlaces::~WindowPlaces() {
  // qApp is null once the application object is gone.
  if (qApp != nullptr) qApp->removeEventFilter(this);
}

QString WindowPlaces::KeyOf(const QWidget& window) {
  const QString name = QString::fromLatin1(window.metaObject()->className());
  if (!name.startsWith(QStringLiteral("kestro::"))) return {};
  // Keeps only the part after the last colon: kestro::ui::GraphCanvas would give
  // windows/GraphCanvas. Classes that differ only in namespace would share a key.
  return QStringLiteral("windows/") + name.mid(name.lastIndexOf(QLatin1Char(':')) + 1);
}

void WindowPlaces::Remember(const QWidget& window) {
  const QString key = KeyOf(window);
  if (key.isEmpty()) return;
  auto settings = ProgramSettings();
  settings->setValue(key + QStringLiteral("/position"), window.pos());
  if (Resizable(window)) settings->setValue(key + QStringLiteral("/size"), window.size());
}

void WindowPlaces::Restore(QWidget& window) {
  const QString key = KeyOf(window);
  if (key.isEmpty() || restored_.contains(key)) return;
  // Marked even when nothing was kept, so a window hidden and shown again in this run is not moved
  // back.
  restored_.insert(key);
  auto settings = ProgramSettings();
  const QVariant position = settings->value(key + QStringLiteral("/position"));
  const QVariant size = settings->value(key + QStringLiteral("/size"));
  if (size.isValid() && Resizable(window)) window.resize(size.toSize().expandedTo(window.minimumSize()));
  if (position.isValid()) window.move(position.toPoint());
}

void WindowPlaces::FitOnScreen(QWidget& window) {
  const QScreen* screen = ScreenOf(window);
  if (screen == nullptr) return;
  const QRect area = screen->availableGeometry();
  const QRect frame = window.frameGeometry();
  const QSize frameExtra = frame.size() - window.size();
  if (Resizable(window) && (frame.width() > area.width() || frame.height() > area.height())) {
    // The frame's borders are taken off the area first, as resize sets the size without them. The
    // minimum size is applied last and wins over the area.
    const QSize fitted = (area.size() - frameExtra).boundedTo(window.size()).expandedTo(window.minimumSize());
    window.resize(fitted);
  }
  const QSize outer = window.size() + frameExtra;
  // QRect's right is left + width - 1, hence the + 1. On an area 1920 wide from 0, a 400 wide
  // window at 1800 moves to 1520.
  int x = std::min(frame.x(), area.right() + 1 - outer.width());
  int y = std::min(frame.y(), area.bottom() + 1 - outer.height());
  // Done after the minimum above, so the left and top edges win when the window is larger than the
  // area.
  x = std::max(x, area.left());
  y = std::max(y, area.top());
  if (x != frame.x() || y != frame.y()) window.move(x, y);
}

bool WindowPlaces::eventFilter(QObject* watched, QEvent* event) {
  if (!watched->isWidgetType()) return false;
  const QEvent::Type type = event->type();
  if (type != QEvent::Show && type != QEvent::Hide) return false;
  auto* window = static_cast<QWidget*>(watched);
  // Spontaneous events come from the window system, such as minimising, and must not store or
  // restore a place.
  if (!IsPlacedWindow(*window) || event->spontaneous()) return false;
  if (type == QEvent::Show) {
    Restore(*window);
    FitOnScreen(*window);
  } else {
    Remember(*window);
  }
  // False lets the event go on to the window; the filter only observes.
  return false;
}

}  // namespace kestro::ui
