// A chart view as a picture: the image on the screen, or an SVG of the same size that
// opens at that size, for the windows whose charts are saved and copied; and the
// saving of a chart as PNG, SVG or PDF at a size chosen.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

#include "base/interface_language.h"

QT_BEGIN_NAMESPACE
class QChartView;
class QWidget;
QT_END_NAMESPACE

namespace kestro::ui {

QImage ChartViewImage(QChartView* view);
QByteArray ChartViewSvg(QChartView* view, const QString& title);

struct ExportDialogs;

// Save picture for a chart: PNG, SVG or PDF at the sizes a graph's picture offers.
// The path written, empty when nothing was (or not yet, when the dialog answers later).
QString SaveChartPicture(QWidget* parent, QChartView* view, const ExportDialogs& dialogs, Language language,
                         const QString& dialogTitle, const QString& suggested, const QString& pictureTitle);

}  // namespace kestro::ui
