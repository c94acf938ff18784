/*
 * Turns a drawing callback into PNG, SVG or PDF bytes, or into a printed page. The Drawn functions
 * and PrintFitted each set up a paint device, map the frame's coordinates onto it, run the
 * callback and end the painter before using the result. PictureSvg and PicturePdf replay a canvas
 * through them, while PicturePng encodes an image the canvas makes itself. PictureSizesFor and the
 * Drawn functions round through the same helper, so a label states the pixel size they aim at.
 */
#include "ui/shared/picture_export.h"

#include <QBuffer>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>
#include <QSvgGenerator>
#include <cmath>
#include <memory>

#include "ui/shared/export.h"
#include "ui/shared/graph_canvas.h"

namespace kestro::ui {
namespace {

constexpr double kScales[] = {1.0, 1.5, 2.0, 3.0, 4.0};

QSize Scaled(const QSize& size, double scale) {
  return QSize(static_cast<int>(std::lround(size.width() * scale)), static_cast<int>(std::lround(size.height() * scale)));
}

// The canvas's resolution in dots per inch: its texts are sized at it.
double CanvasDpi(const GraphCanvas& canvas) { return canvas.Image().dotsPerMeterX() * 0.0254; }

const InEachLanguage<const char*> kPrinted = {"Sent to the printer.", "印刷に送りました."};
const InEachLanguage<const char*> kNotPrinted = {"The printer could not be used.", "プリンターを使えませんでした."};

}  // namespace

PictureSizes PictureSizesFor(const QSize& size, double devicePixelRatio) {
  PictureSizes sizes;
  double nearest = 1e9;
  for (const double scale : kScales) {
    const QSize scaled = Scaled(size, scale);
    sizes.scales << scale;
    sizes.labels << QStringLiteral("%1 × %2 (%3×)").arg(scaled.width()).arg(scaled.height()).arg(scale);
    // The strict comparison lets the smaller scale win a tie: a ratio of 1.25 is 0.25 away from
    // both 1.0 and 1.5, and 1.0 stays preferred. A ratio above 4 ends at the last scale.
    if (std::abs(scale - devicePixelRatio) < nearest) {
      nearest = std::abs(scale - devicePixelRatio);
      sizes.preferred = static_cast<int>(sizes.scales.size()) - 1;
    }
  }
  return sizes;
}

QByteArray PicturePng(const GraphCanvas& canvas, double scale) { return PngBytes(canvas.PictureImage(scale)); }

QByteArray DrawnPng(const QSize& size, double scale, const std::function<void(QPainter&)>& draw) {
  QImage image(Scaled(size, scale), QImage::Format_ARGB32_Premultiplied);
  // A new QImage has undefined pixels, so the background must be filled before anything is drawn.
  image.fill(Qt::white);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::TextAntialiasing);
  // The callback goes on drawing in the frame's units; only this transform enlarges its output.
  painter.scale(scale, scale);
  draw(painter);
  painter.end();
  return PngBytes(image);
}

QByteArray DrawnSvg(const QSize& size, double scale, double dpi, const QString& title,
                    const std::function<void(QPainter&)>& draw) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QSvgGenerator svg;
  svg.setOutputDevice(&buffer);
  svg.setSize(size);
  svg.setViewBox(QRect(QPoint(0, 0), size));
  // The texts keep the sizes they have on the screen.
  svg.setResolution(static_cast<int>(std::lround(dpi)));
  svg.setTitle(title);
  QPainter painter(&svg);
  draw(painter);
  // The generator writes the document out when the painter ends, so bytes may be read only after
  // this.
  painter.end();
  // The view box stays the frame's; the stated size scales the whole picture evenly.
  return WithPixelSize(bytes, Scaled(size, scale));
}

// Both sides of size must be above zero, since they are divisors below, and so must dpi.
QByteArray DrawnPdf(const QSize& size, double scale, double dpi, const QString& title,
                    const std::function<void(QPainter&)>& draw) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QPdfWriter writer(&buffer);
  writer.setTitle(title);
  writer.setCreator(QStringLiteral("KestroPlay"));
  // A page of the picture's size; the writer's resolution is the frame's, so texts come
  // out at the sizes they have on the screen.
  const QSize page = Scaled(size, scale);
  // Converts pixels at dpi to points: a 592 × 399 frame at scale 2 and 96 dpi is 1184 × 798
  // pixels, so the page is 888 × 598.5 points.
  writer.setPageSize(QPageSize(QSizeF(page.width() * 72.0 / dpi, page.height() * 72.0 / dpi), QPageSize::Point));
  // Without margins the writer's width and height span the whole page, which the scaling below
  // relies on.
  writer.setPageMargins(QMarginsF(0, 0, 0, 0));
  writer.setResolution(static_cast<int>(std::lround(dpi)));
  QPainter painter(&writer);
  // The factors come from the writer's actual size and not from scale, so the frame fills the page
  // even where the page size or the resolution was rounded.
  painter.scale(static_cast<double>(writer.width()) / size.width(), static_cast<double>(writer.height()) / size.height());
  draw(painter);
  // Ending the painter finishes the PDF; before that the buffer holds an incomplete document.
  painter.end();
  return bytes;
}

// Size and resolution are both taken from the canvas's image, so the replay meets the same frame
// and text scale as on the canvas.
QByteArray PictureSvg(const GraphCanvas& canvas, double scale, const QString& title) {
  return DrawnSvg(canvas.Image().size(), scale, CanvasDpi(canvas), title,
                  [&canvas](QPainter& painter) { canvas.Replay(painter, GraphCanvas::ReplayMode::kPicture); });
}

QByteArray PicturePdf(const GraphCanvas& canvas, double scale, const QString& title) {
  return DrawnPdf(canvas.Image().size(), scale, CanvasDpi(canvas), title,
                  [&canvas](QPainter& painter) { canvas.Replay(painter, GraphCanvas::ReplayMode::kPicture); });
}

bool PrintFitted(QPrinter& printer, const QSize& size, const std::function<void(QPainter&)>& draw) {
  QPainter painter;
  if (!painter.begin(&printer)) return false;
  const QRect page = painter.viewport();
  // The smaller ratio fits both sides: a 400 × 1100 picture on an 800 × 1100 page gets min(2, 1) =
  // 1.
  const double scale = std::min(static_cast<double>(page.width()) / size.width(),
                                static_cast<double>(page.height()) / size.height());
  // Moved before scaling, so the offset is in the page's own pixels. The picture is centred
  // across, (800 - 400) / 2 = 200 in that example, and starts at the top of the page.
  painter.translate(page.x() + (page.width() - size.width() * scale) / 2, page.y());
  painter.scale(scale, scale);
  draw(painter);
  return painter.end();
}

void PrintWithDialog(QWidget* parent, Language language, const QSize& size, std::function<void(QPainter&)> draw,
                     std::function<void(const QString& message)> tell) {
  // The printer's resolution is the screen's, so texts keep their sizes relative to the
  // picture; the print engine still draws every line and letter as a shape.
  auto printer = std::make_shared<QPrinter>(QPrinter::ScreenResolution);
  auto* dialog = new QPrintDialog(printer.get(), parent);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  // This runs after the function has returned, so everything is captured by value, and whatever
  // draw itself refers to must live until then. The dialog holds only a raw pointer to the
  // printer; the shared pointer in this connection keeps the printer alive as long as the dialog.
  QObject::connect(dialog, &QDialog::accepted, dialog, [printer, size, draw, tell, language] {
    const bool printed = PrintFitted(*printer, size, draw);
    if (tell) tell(QString::fromUtf8(printed ? kPrinted[language] : kNotPrinted[language]));
  });
  dialog->open();
}

}  // namespace kestro::ui
