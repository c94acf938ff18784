// A graph as a picture for a newsletter or a printer: the sizes offered (the screen's
// pixel ratio first), the canvas as PNG, SVG or PDF at any of them without its notes,
// and printing through the platform's print dialog. The print dialog is opened without
// a nested event loop, so a scan running meanwhile goes on.
#pragma once

#include <QByteArray>
#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>
#include <functional>

#include "base/interface_language.h"

class QPainter;
class QPrinter;
class QWidget;

namespace kestro::ui {

class GraphCanvas;

// The scales a picture can be saved at, with their labels ("1184 × 798 (2×)") and the
// one closest to the screen's pixel ratio.
struct PictureSizes {
  QList<double> scales;
  QStringList labels;
  int preferred = 0;
};
PictureSizes PictureSizesFor(const QSize& size, double devicePixelRatio);

// Whatever draw paints in a frame of size pixels, as a picture at scale times that size.
// dpi is the resolution the texts were sized at, so they keep their size in the picture.
QByteArray DrawnPng(const QSize& size, double scale, const std::function<void(QPainter&)>& draw);
QByteArray DrawnSvg(const QSize& size, double scale, double dpi, const QString& title,
                    const std::function<void(QPainter&)>& draw);
QByteArray DrawnPdf(const QSize& size, double scale, double dpi, const QString& title,
                    const std::function<void(QPainter&)>& draw);

// The canvas as a picture at scale times its size, without the notes.
QByteArray PicturePng(const GraphCanvas& canvas, double scale);
QByteArray PictureSvg(const GraphCanvas& canvas, double scale, const QString& title);
QByteArray PicturePdf(const GraphCanvas& canvas, double scale, const QString& title);

// Draws a picture of the given size (in its own pixels) on the printer's page, as large
// as the page allows without changing its shape. False when the printer cannot be
// drawn on.
bool PrintFitted(QPrinter& printer, const QSize& size, const std::function<void(QPainter&)>& draw);

// The print dialog; when it is accepted the picture is printed and tell gets a word
// for the message line in the language given.
void PrintWithDialog(QWidget* parent, Language language, const QSize& size, std::function<void(QPainter&)> draw,
                     std::function<void(const QString& message)> tell);

}  // namespace kestro::ui
