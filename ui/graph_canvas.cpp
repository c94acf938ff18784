#include "ui/graph_canvas.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <cmath>

namespace kestro::ui {

namespace {

// QPainter::setWindow takes whole numbers; the logical systems of the graphs have
// fractional edges (1.5, 0.8), so the window is set in thousandths and the world
// transform scales the logical units up to them.
constexpr double kWindowUnitsPerLogical = 1000.0;

double ScreenDpi() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen != nullptr ? screen->logicalDotsPerInch() : 96.0;
}

// A painter on the image that takes logical coordinates as they stand.
class LogicalPainter : public QPainter {
 public:
  LogicalPainter(QImage& image, const QRectF& logical) : QPainter(&image) {
    setViewport(0, 0, image.width(), image.height());
    setWindow(QRect(static_cast<int>(std::lround(logical.left() * kWindowUnitsPerLogical)),
                    static_cast<int>(std::lround(logical.top() * kWindowUnitsPerLogical)),
                    static_cast<int>(std::lround(logical.width() * kWindowUnitsPerLogical)),
                    static_cast<int>(std::lround(logical.height() * kWindowUnitsPerLogical))));
    scale(kWindowUnitsPerLogical, kWindowUnitsPerLogical);
  }
  void SetCosmeticPen(const QColor& color, int width) {
    QPen pen(color);
    pen.setWidth(width);
    pen.setCosmetic(true);  // widths in pixels, whatever the logical scale
    setPen(pen);
  }
  // Text and circles are drawn in pixels, so they are not stretched by the logical
  // scale, which differs between the axes.
  void SwitchToPixels() {
    setViewTransformEnabled(false);
    setWorldTransform(QTransform());
  }
};

}  // namespace

GraphCanvas::GraphCanvas(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_OpaquePaintEvent); }

void GraphCanvas::EnsureImage() {
  const QSize size = this->size().expandedTo(QSize(1, 1));
  if (image_.size() == size) return;
  QImage resized(size, QImage::Format_RGB32);
  const int dotsPerMeter = static_cast<int>(std::lround(ScreenDpi() / 0.0254));
  resized.setDotsPerMeterX(dotsPerMeter);
  resized.setDotsPerMeterY(dotsPerMeter);
  resized.fill(backColor_);
  if (!image_.isNull()) {
    QPainter painter(&resized);
    painter.drawImage(0, 0, image_);
  }
  image_ = resized;
}

void GraphCanvas::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  EnsureImage();
}

void GraphCanvas::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  painter.fillRect(event->rect(), backColor_);
  painter.drawImage(event->rect().topLeft(), image_, event->rect());
}

void GraphCanvas::Clear() {
  EnsureImage();
  image_.fill(backColor_);
  texts_.clear();
  CurrentX = scale_.left();
  CurrentY = scale_.top();
  update();
}

void GraphCanvas::SetScale(double left, double top, double right, double bottom) {
  scale_ = QRectF(left, top, right - left, bottom - top);
  CurrentX = left;
  CurrentY = top;
}

void GraphCanvas::SetFont(const QString& family, double pointSize) {
  fontFamily_ = family;
  fontPointSize_ = pointSize;
}

QFont GraphCanvas::Font() const {
  QFont font(fontFamily_);
  font.setPointSizeF(fontPointSize_);
  return font;
}

QTransform GraphCanvas::Transform() const {
  const double sx = image_.width() / scale_.width();
  const double sy = image_.height() / scale_.height();
  return QTransform(sx, 0, 0, sy, -scale_.left() * sx, -scale_.top() * sy);
}

QPoint GraphCanvas::ToPixel(double x, double y) const {
  const QPointF point = Transform().map(QPointF(x, y));
  return QPoint(static_cast<int>(std::floor(point.x())), static_cast<int>(std::floor(point.y())));
}

double GraphCanvas::RadiusInPixels(double radius) const {
  return std::abs(radius * image_.width() / scale_.width());
}

double GraphCanvas::TextWidth(const QString& text) const {
  const QFontMetricsF metrics(Font(), &image_);
  return metrics.horizontalAdvance(text) * scale_.width() / std::max(1, image_.width());
}

double GraphCanvas::TextHeight(const QString& /*text*/) const {
  const QFontMetricsF metrics(Font(), &image_);
  return metrics.height() * scale_.height() / std::max(1, image_.height());
}

void GraphCanvas::Print(const QString& text) {
  EnsureImage();
  texts_.push_back({text, QPointF(CurrentX, CurrentY), ForeColor, fontFamily_});
  {
    LogicalPainter painter(image_, scale_);
    const QPointF corner = painter.combinedTransform().map(QPointF(CurrentX, CurrentY));
    painter.SwitchToPixels();
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(Font());
    painter.setPen(ForeColor);
    const QFontMetricsF metrics(Font(), &image_);
    painter.drawText(corner + QPointF(0, metrics.ascent()), text);
  }
  CurrentX += TextWidth(text);
  update();
}

void GraphCanvas::PrintNumber(long long value) {
  Print(QStringLiteral(" %1 ").arg(value));
}

void GraphCanvas::EndLine() {
  CurrentY += TextHeight();
  CurrentX = scale_.left();
}

void GraphCanvas::Line(double x1, double y1, double x2, double y2, const QColor& color) {
  EnsureImage();
  {
    LogicalPainter painter(image_, scale_);
    painter.SetCosmeticPen(color, DrawWidth);
    painter.drawLine(QPointF(x1, y1), QPointF(x2, y2));
  }
  CurrentX = x2;
  CurrentY = y2;
  update();
}

void GraphCanvas::LineTo(double x, double y, const QColor& color) { Line(CurrentX, CurrentY, x, y, color); }

void GraphCanvas::FillBox(double x1, double y1, double x2, double y2, const QColor& color) {
  EnsureImage();
  {
    // Filled in pixels, edges included, so that a filled box and its outline cover the
    // same pixels.
    const QRect box = QRect(ToPixel(x1, y1), ToPixel(x2, y2)).normalized();
    QPainter painter(&image_);
    painter.fillRect(box, color);
  }
  CurrentX = x2;
  CurrentY = y2;
  update();
}

void GraphCanvas::OutlineBox(double x1, double y1, double x2, double y2, const QColor& color) {
  EnsureImage();
  {
    const QRect box = QRect(ToPixel(x1, y1), ToPixel(x2, y2)).normalized();
    QPainter painter(&image_);
    QPen pen(color);
    pen.setWidth(0);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // drawRect of an aliased pen covers one pixel more to the right and below.
    painter.drawRect(box.adjusted(0, 0, -1, -1));
  }
  CurrentX = x2;
  CurrentY = y2;
  update();
}

void GraphCanvas::Circle(double x, double y, double radius, const QColor& fill, const QColor& outline) {
  EnsureImage();
  {
    LogicalPainter painter(image_, scale_);
    const QPointF centre = painter.combinedTransform().map(QPointF(x, y));
    painter.SwitchToPixels();
    const double r = RadiusInPixels(radius);
    QPen pen(outline);
    pen.setWidth(DrawWidth);
    painter.setPen(pen);
    painter.setBrush(fill.isValid() ? QBrush(fill) : QBrush(Qt::NoBrush));
    painter.drawEllipse(centre, r, r);
  }
  CurrentX = x;
  CurrentY = y;
  update();
}

}  // namespace kestro::ui
