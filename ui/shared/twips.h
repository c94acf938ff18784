// Fixed layouts are given in twips (1/1440 inch). At 96 DPI a pixel is 15 twips; the
// screen's logical DPI scales that, so the layouts keep their proportions.
#pragma once

#include <QRect>

class QWidget;

namespace kestro::ui {

// Pixels per twip of the primary screen (1/15 at 96 DPI).
double PixelsPerTwip();
int Twips(double twips);
QRect TwipsRect(double left, double top, double width, double height);
// Places a child widget (or sizes a window) by twips.
void PlaceByTwips(QWidget* widget, double left, double top, double width, double height);

}  // namespace kestro::ui
