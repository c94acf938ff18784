/*
 * Turns a chart view into a picture, either at once as a screen grab or an SVG, or through the
 * save dialogs. For a save, the kinds and sizes are put into a request, and a callback draws the
 * chart only once the user has answered. The request and the callback share one integer, through
 * which the size picked reaches the drawing.
 */
#include "ui/shared/chart_picture.h"

#include <QBuffer>
#include <QChartView>
#include <QPainter>
#include <QPointer>
#include <QSvgGenerator>
#include <memory>

#include "ui/shared/export.h"
#include "ui/shared/picture_export.h"

namespace kestro::ui {

QImage ChartViewImage(QChartView* view) { return view->grab().toImage(); }

QByteArray ChartViewSvg(QChartView* view, const QString& title) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QSvgGenerator svg;
  svg.setOutputDevice(&buffer);
  svg.setSize(view->size());
  svg.setViewBox(QRect(QPoint(0, 0), view->size()));
  svg.setTitle(title);
  QPainter painter(&svg);
  view->render(&painter);
  // Ending the painter makes the generator write the rest of the document, so it must come before
  // the bytes are read.
  painter.end();
  return WithPixelSize(bytes, view->size());
}

QString SaveChartPicture(QWidget* parent, QChartView* view, const ExportDialogs& dialogs, Language language,
                         const QString& dialogTitle, const QString& suggested, const QString& pictureTitle) {
  const ExportTexts& texts = ExportText(language);
  const PictureSizes sizes = PictureSizesFor(view->size(), view->devicePixelRatioF());
  SaveRequest request{dialogTitle, suggested, {texts.pngFilter, texts.svgFilter, texts.pdfFilter}};
  request.sizes = sizes.labels;
  request.size = sizes.preferred;
  request.chosenSize = std::make_shared<int>(sizes.preferred);
  // The dialog may answer after this function has returned and the chart is gone, so the callback
  // holds a guarded pointer and copies of the rest.
  const QPointer<QChartView> chart = view;
  return SaveWithQuestion(
      parent, dialogs, language, request,
      [chart, pictureTitle, sizes, chosen = request.chosenSize](const QString&, int filter,
                                                                 QString*) -> std::optional<QByteArray> {
        if (chart.isNull()) return std::nullopt;
        // Read when the file is made, not when the callback is built; an index outside the list
        // gives scale 1.
        const double scale = sizes.scales.value(*chosen, 1.0);
        const QSize size = chart->size();
        // On white, as on the screen (the chart leaves its margins and corners unpainted);
        // the scene drawn into the chart's frame, not into the whole of the painter's device.
        const auto draw = [&chart, size](QPainter& painter) {
          painter.fillRect(QRect(QPoint(0, 0), size), Qt::white);
          chart->render(&painter, QRectF(QPointF(0, 0), QSizeF(size)), chart->viewport()->rect());
        };
        // The numbers follow the order of the filters in the request: 0 PNG, 1 SVG, 2 PDF.
        // Reordering one means reordering the other.
        if (filter == 1) return DrawnSvg(size, scale, chart->logicalDpiX(), pictureTitle, draw);
        if (filter == 2) return DrawnPdf(size, scale, chart->logicalDpiX(), pictureTitle, draw);
        return DrawnPng(size, scale, draw);
      });
}

}  // namespace kestro::ui
