// A chart view as a picture: the image on the screen, or an SVG of the same size that
// opens at that size, for the windows whose charts are saved and copied.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

QT_BEGIN_NAMESPACE
class QChartView;
QT_END_NAMESPACE

namespace kestro::ui {

QImage ChartViewImage(QChartView* view);
QByteArray ChartViewSvg(QChartView* view, const QString& title);

}  // namespace kestro::ui
