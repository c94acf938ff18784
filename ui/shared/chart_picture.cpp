#include "ui/shared/chart_picture.h"

#include <QBuffer>
#include <QChartView>
#include <QFontMetrics>
#include <QPainter>
#include <QPointer>
#include <QSvgGenerator>
#include <memory>

#include "ui/shared/export.h"
#include "ui/shared/picture_export.h"

namespace kestro::ui {

namespace {

// Space around the caption's lines, in the chart's pixels.
constexpr int kCaptionMargin = 6;

int CaptionHeight(QChartView* view, const QStringList& caption) {
  if (caption.isEmpty()) return 0;
  return 2 * kCaptionMargin + caption.size() * view->fontMetrics().lineSpacing();
}

// The chart on white, as on the screen (the chart leaves its margins and corners
// unpainted), with the caption's lines under it; the scene drawn into the chart's frame,
// not into the whole of the painter's device.
void DrawChart(QPainter& painter, QChartView* view, const QStringList& caption) {
  const QSize chart = view->size();
  const QSize whole = ChartPictureSize(view, caption);
  painter.fillRect(QRect(QPoint(0, 0), whole), Qt::white);
  view->render(&painter, QRectF(QPointF(0, 0), QSizeF(chart)), view->viewport()->rect());
  if (caption.isEmpty()) return;
  painter.setFont(view->font());
  painter.setPen(Qt::black);
  const QFontMetrics metrics(view->font());
  int y = chart.height() + kCaptionMargin;
  for (const QString& line : caption) {
    painter.drawText(QRect(kCaptionMargin, y, chart.width() - 2 * kCaptionMargin, metrics.lineSpacing()),
                     Qt::AlignLeft | Qt::AlignVCenter, metrics.elidedText(line, Qt::ElideRight,
                                                                        chart.width() - 2 * kCaptionMargin));
    y += metrics.lineSpacing();
  }
}

}  // namespace

QSize ChartPictureSize(QChartView* view, const QStringList& caption) {
  return QSize(view->width(), view->height() + CaptionHeight(view, caption));
}

QImage ChartViewImage(QChartView* view, const QStringList& caption) {
  if (caption.isEmpty()) return view->grab().toImage();
  const qreal ratio = view->devicePixelRatioF();
  QImage image(ChartPictureSize(view, caption) * ratio, QImage::Format_ARGB32_Premultiplied);
  image.setDevicePixelRatio(ratio);
  QPainter painter(&image);
  DrawChart(painter, view, caption);
  painter.end();
  return image;
}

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
  painter.end();
  return WithPixelSize(bytes, view->size());
}

QString SaveChartPicture(QWidget* parent, QChartView* view, const ExportDialogs& dialogs, Language language,
                         const QString& dialogTitle, const QString& suggested, const QString& pictureTitle,
                         const QStringList& caption) {
  const ExportTexts& texts = ExportText(language);
  const PictureSizes sizes = PictureSizesFor(view->size(), view->devicePixelRatioF());
  SaveRequest request{dialogTitle, suggested, {texts.pngFilter, texts.svgFilter, texts.pdfFilter}};
  request.sizes = sizes.labels;
  request.size = sizes.preferred;
  request.chosenSize = std::make_shared<int>(sizes.preferred);
  const QPointer<QChartView> chart = view;
  return SaveWithQuestion(
      parent, dialogs, language, request,
      [chart, pictureTitle, caption, sizes, chosen = request.chosenSize](const QString&, int filter,
                                                                          QString*) -> std::optional<QByteArray> {
        if (chart.isNull()) return std::nullopt;
        const double scale = sizes.scales.value(*chosen, 1.0);
        const QSize size = ChartPictureSize(chart, caption);
        const auto draw = [&chart, &caption](QPainter& painter) { DrawChart(painter, chart, caption); };
        if (filter == 1) return DrawnSvg(size, scale, chart->logicalDpiX(), pictureTitle, draw);
        if (filter == 2) return DrawnPdf(size, scale, chart->logicalDpiX(), pictureTitle, draw);
        return DrawnPng(size, scale, draw);
      });
}

}  // namespace kestro::ui
