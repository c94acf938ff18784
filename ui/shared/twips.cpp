/*
 * Converts twips to whole pixels at the primary screen's logical DPI, taking 96 when there is no
 * screen, and places widgets by the result.
 */
#include "ui/shared/twips.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <cmath>

namespace kestro::ui {

double PixelsPerTwip() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  const double dpi = screen != nullptr ? screen->logicalDotsPerInch() : 96.0;
  return dpi / 1440.0;
}

int Twips(double twips) { return static_cast<int>(std::lround(twips * PixelsPerTwip())); }

QRect TwipsRect(double left, double top, double width, double height) {
  // Position and size are rounded separately: at 96 DPI, left 8 and width 8 each give 1 pixel.
  return QRect(Twips(left), Twips(top), Twips(width), Twips(height));
}

void PlaceByTwips(QWidget* widget, double left, double top, double width, double height) {
  widget->setGeometry(TwipsRect(left, top, width, height));
}

}  // namespace kestro::ui
