#include "ui/chart_picture.h"

#include <QBuffer>
#include <QChartView>
#include <QPainter>
#include <QSvgGenerator>

#include "ui/export.h"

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
  painter.end();
  return WithPixelSize(bytes, view->size());
}

}  // namespace kestro::ui
