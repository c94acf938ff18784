/*
 * Draws graphs into an image that the widget copies to the screen, and keeps every drawing step so
 * that the same graph can be drawn again elsewhere. A shape method copies the size, scale, colours
 * and widths it needs into a closure; Paint runs that closure on the image at once and appends it
 * to the list that Replay walks. The scale in force at the moment of the call therefore counts, so
 * it has to be set before drawing. Each step can run in two ways: for the screen, or for a picture
 * in canvas pixels that the painter may enlarge. Clear empties the list, the recorded texts and
 * the hover marks together.
 */
#include "ui/shared/graph_canvas.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QHelpEvent>
#include <QScreen>
#include <QToolTip>
#include <cmath>

namespace kestro::ui {

namespace {

// QPainter::setWindow takes whole numbers; the logical systems of the graphs have
// fractional edges (1.5, 0.8), so the window is set in thousandths and the world
// transform scales the logical units up to them.
constexpr double kWindowUnitsPerLogical = 1000.0;

// Falls back to 96 when there is no primary screen, so that the image still gets a usable
// resolution.
double ScreenDpi() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen != nullptr ? screen->logicalDotsPerInch() : 96.0;
}

// Sets a painter on a device of the canvas's size to take logical coordinates as they stand.
void SetLogical(QPainter& painter, const QSize& size, const QRectF& logical) {
  // The world scale is applied first and the window mapping second. With a left edge of 0.8 the
  // window starts at 800, and a point at 0.8 is scaled to 800, so it lands on pixel 0.
  painter.setViewport(0, 0, size.width(), size.height());
  painter.setWindow(QRect(static_cast<int>(std::lround(logical.left() * kWindowUnitsPerLogical)),
                          static_cast<int>(std::lround(logical.top() * kWindowUnitsPerLogical)),
                          static_cast<int>(std::lround(logical.width() * kWindowUnitsPerLogical)),
                          static_cast<int>(std::lround(logical.height() * kWindowUnitsPerLogical))));
  painter.scale(kWindowUnitsPerLogical, kWindowUnitsPerLogical);
}

void SetCosmeticPen(QPainter& painter, const QColor& color, int width) {
  QPen pen(color);
  pen.setWidth(width);
  pen.setCosmetic(true);  // widths in pixels, whatever the logical scale
  painter.setPen(pen);
}

// A picture's pen: its width in canvas pixels, scaled with the picture like the rest.
void SetPicturePen(QPainter& painter, const QColor& color, int width) {
  QPen pen(color);
  // At least 1, because Qt treats a pen of width 0 as cosmetic, and it would then not grow with
  // the picture.
  pen.setWidthF(std::max(1, width));
  pen.setCosmetic(false);
  painter.setPen(pen);
}

// Where a logical point of a canvas of that size lies, in its pixels.
QPointF MapToCanvas(const QSize& size, const QRectF& logical, const QPointF& point) {
  // The logical width and height must not be zero, but may be negative. With top 10 and height -10
  // on 200 pixels, y = 10 gives 0 and y = 0 gives (0 - 10) * 200 / -10 = 200, so y grows upwards.
  return QPointF((point.x() - logical.left()) * size.width() / logical.width(),
                 (point.y() - logical.top()) * size.height() / logical.height());
}

// Text and circles of a picture are drawn in canvas pixels under the painter's own
// transform (the scale of the picture), like every other shape of a picture.
void UsePictureTransform(QPainter& painter, const QTransform& base) {
  painter.setViewTransformEnabled(false);
  painter.setWorldTransform(base);
}

// Text and circles are drawn in pixels, so they are not stretched by the logical scale,
// which differs between the axes.
void SwitchToPixels(QPainter& painter) {
  // Drops every transform, so a caller must map its logical point before calling this. A scale set
  // by the owner of the painter is lost too, which is why pictures go through the other mode.
  painter.setViewTransformEnabled(false);
  painter.setWorldTransform(QTransform());
}

}  // namespace

// The attribute tells Qt not to erase the background first; paintEvent must therefore cover the
// whole exposed area itself.
GraphCanvas::GraphCanvas(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_OpaquePaintEvent); }

// Brings the image to the widget's size, at least 1 by 1 so that it can be painted on. The old
// content is copied to the top-left corner unscaled: a larger canvas shows background in the new
// area, a smaller one cuts off the rest. The recorded steps are not run again and keep the size
// they were made with.
void GraphCanvas::EnsureImage() {
  const QSize size = this->size().expandedTo(QSize(1, 1));
  if (image_.size() == size) return;
  QImage resized(size, QImage::Format_RGB32);
  // Dots per inch to dots per metre: 96 / 0.0254 is rounded to 3780. Fonts given in points take
  // their pixel size from this.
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
  marks_.clear();
  operations_.clear();
  const QColor back = backColor_;
  const QRect all = image_.rect();
  // The background becomes the first step, so a replay starts with it. Colour and rectangle are
  // copies, so a later SetBackColor does not change what is replayed. It is appended directly, as
  // the image has already been filled.
  operations_.push_back({[back, all](QPainter& painter, ReplayMode) { painter.fillRect(all, back); }, false});
  CurrentX = scale_.left();
  CurrentY = scale_.top();
  update();
}

void GraphCanvas::SetScale(double left, double top, double right, double bottom) {
  // Right less than left, or bottom less than top, gives a negative extent and turns that axis
  // round. Equal edges would make the mappings divide by zero.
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
  // Pixels per logical unit. For 200 pixels, left 10 and width 50, sx is 4 and the shift is -40,
  // so x = 20 lands on pixel 40.
  const double sx = image_.width() / scale_.width();
  const double sy = image_.height() / scale_.height();
  return QTransform(sx, 0, 0, sy, -scale_.left() * sx, -scale_.top() * sy);
}

QPoint GraphCanvas::ToPixel(double x, double y) const {
  const QPointF point = Transform().map(QPointF(x, y));
  // Rounds down instead of towards zero, so -0.5 becomes -1 and a point just outside the canvas
  // does not fall into pixel 0.
  return QPoint(static_cast<int>(std::floor(point.x())), static_cast<int>(std::floor(point.y())));
}

double GraphCanvas::RadiusInPixels(double radius) const {
  // Only the horizontal scale is used, for both directions, which keeps circles round; the
  // absolute value covers a reversed axis.
  return std::abs(radius * image_.width() / scale_.width());
}

double GraphCanvas::TextWidth(const QString& text) const {
  const QFontMetricsF metrics(Font(), &image_);
  // The lower bound of 1 avoids dividing by zero while there is no image yet.
  return metrics.horizontalAdvance(text) * scale_.width() / std::max(1, image_.width());
}

double GraphCanvas::TextHeight(const QString& /*text*/) const {
  const QFontMetricsF metrics(Font(), &image_);
  // Negative when y grows upwards, so that EndLine still moves down the canvas.
  return metrics.height() * scale_.height() / std::max(1, image_.height());
}

void GraphCanvas::PrintNote(const QString& text) {
  // The flag reaches Paint through Print and marks the step as a note. The text is still listed in
  // texts_ and still moves the pen.
  printingNote_ = true;
  Print(text);
  printingNote_ = false;
}

void GraphCanvas::Print(const QString& text) {
  EnsureImage();
  texts_.push_back({text, QPointF(CurrentX, CurrentY), ForeColor, fontFamily_});
  const QSize size = image_.size();
  const QRectF logical = scale_;
  const QPointF at(CurrentX, CurrentY);
  const QFont font = Font();
  const QColor color = ForeColor;
  const double ascent = QFontMetricsF(font, &image_).ascent();
  Paint(
      [=](QPainter& painter, ReplayMode mode) {
        QPointF corner;
        if (mode == ReplayMode::kPicture) {
          corner = MapToCanvas(size, logical, at);
          UsePictureTransform(painter, painter.worldTransform());
        } else {
          SetLogical(painter, size, logical);
          // The corner is mapped while the logical transform is still in place; the next call
          // removes it.
          corner = painter.combinedTransform().map(at);
          SwitchToPixels(painter);
        }
        painter.setRenderHint(QPainter::TextAntialiasing);
        painter.setFont(font);
        painter.setPen(color);
        // drawText expects the baseline, so the ascent is added to the top-left corner.
        painter.drawText(corner + QPointF(0, ascent), text);
      },
      printingNote_);
  CurrentX += TextWidth(text);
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
  const QSize size = image_.size();
  const QRectF logical = scale_;
  // Members are read into locals first. A closure naming DrawWidth itself would capture this and
  // use whatever value holds at replay time.
  const int width = DrawWidth;
  Paint([=](QPainter& painter, ReplayMode mode) {
    if (mode == ReplayMode::kPicture) {
      SetPicturePen(painter, color, width);
      painter.drawLine(MapToCanvas(size, logical, QPointF(x1, y1)), MapToCanvas(size, logical, QPointF(x2, y2)));
      return;
    }
    SetLogical(painter, size, logical);
    SetCosmeticPen(painter, color, width);
    painter.drawLine(QPointF(x1, y1), QPointF(x2, y2));
  });
  CurrentX = x2;
  CurrentY = y2;
}

void GraphCanvas::LineTo(double x, double y, const QColor& color) { Line(CurrentX, CurrentY, x, y, color); }

void GraphCanvas::FillBox(double x1, double y1, double x2, double y2, const QColor& color) {
  EnsureImage();
  // Filled in pixels, edges included, so that a filled box and its outline cover the
  // same pixels.
  const QRect box = QRect(ToPixel(x1, y1), ToPixel(x2, y2)).normalized();
  // The box is fixed in pixels now and serves both modes. Both corners belong to it: pixels 10 to
  // 12 make a width of 3.
  Paint([=](QPainter& painter, ReplayMode) { painter.fillRect(box, color); });
  CurrentX = x2;
  CurrentY = y2;
}

void GraphCanvas::OutlineBox(double x1, double y1, double x2, double y2, const QColor& color) {
  EnsureImage();
  const QRect box = QRect(ToPixel(x1, y1), ToPixel(x2, y2)).normalized();
  Paint([=](QPainter& painter, ReplayMode mode) {
    QPen pen(color);
    // Width 0 is a cosmetic pen, one pixel on the screen; width 1 scales with the picture.
    pen.setWidth(mode == ReplayMode::kPicture ? 1 : 0);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // drawRect of an aliased pen covers one pixel more to the right and below.
    painter.drawRect(box.adjusted(0, 0, -1, -1));
  });
  CurrentX = x2;
  CurrentY = y2;
}

void GraphCanvas::Circle(double x, double y, double radius, const QColor& fill, const QColor& outline) {
  EnsureImage();
  const QSize size = image_.size();
  const QRectF logical = scale_;
  const double r = RadiusInPixels(radius);
  const int width = DrawWidth;
  Paint([=](QPainter& painter, ReplayMode mode) {
    QPointF centre;
    if (mode == ReplayMode::kPicture) {
      centre = MapToCanvas(size, logical, QPointF(x, y));
    } else {
      SetLogical(painter, size, logical);
      centre = painter.combinedTransform().map(QPointF(x, y));
      SwitchToPixels(painter);
    }
    QPen pen(outline);
    pen.setWidth(width);
    painter.setPen(pen);
    // An invalid fill colour leaves the inside untouched and draws the outline only.
    painter.setBrush(fill.isValid() ? QBrush(fill) : QBrush(Qt::NoBrush));
    painter.drawEllipse(centre, r, r);
  });
  CurrentX = x;
  CurrentY = y;
}

// Runs a step on the image and records it. The image must exist already, hence the EnsureImage
// call in the shape methods. The step is run before it is moved into the list, and the inner block
// ends the painter first.
void GraphCanvas::Paint(Operation operation, bool note) {
  {
    QPainter painter(&image_);
    operation(painter, ReplayMode::kScreen);
  }
  operations_.push_back({std::move(operation), note});
  update();
}

void GraphCanvas::Replay(QPainter& painter, ReplayMode mode) const {
  for (const Step& step : operations_) {
    if (mode == ReplayMode::kPicture && step.note) continue;
    // Steps change pens and transforms without undoing them. On the image each has a fresh
    // painter; here save and restore give each the same starting state.
    painter.save();
    step.operation(painter, mode);
    painter.restore();
  }
}

QImage GraphCanvas::PictureImage(double scale) const {
  scale = std::max(scale, 0.1);
  const QSize size(static_cast<int>(std::lround(image_.width() * scale)),
                   static_cast<int>(std::lround(image_.height() * scale)));
  QImage picture(size.expandedTo(QSize(1, 1)), QImage::Format_RGB32);
  // Drawn at the canvas's resolution and scaled, so texts keep their sizes relative to
  // the graph; the file then states the resolution at which it prints at the canvas's size.
  picture.setDotsPerMeterX(image_.dotsPerMeterX());
  picture.setDotsPerMeterY(image_.dotsPerMeterY());
  picture.fill(backColor_);
  {
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing, scale != 1.0);
    // Uses the rounded size, not scale itself, so the drawing fills the picture exactly: 301
    // pixels at 0.5 become 151, and the factor is 151 / 301.
    painter.scale(static_cast<double>(size.width()) / image_.width(),
                  static_cast<double>(size.height()) / image_.height());
    Replay(painter, ReplayMode::kPicture);
  }
  // Set only after drawing, since a higher resolution would enlarge the texts a second time. At
  // scale 2, 3780 becomes 7560.
  picture.setDotsPerMeterX(static_cast<int>(std::lround(image_.dotsPerMeterX() * scale)));
  picture.setDotsPerMeterY(static_cast<int>(std::lround(image_.dotsPerMeterY() * scale)));
  return picture;
}

void GraphCanvas::FillPolygon(const QVector<QPointF>& points, const QColor& color) {
  EnsureImage();
  const QSize size = image_.size();
  const QRectF logical = scale_;
  // Works on its own copy of the points, and unlike the lines and boxes leaves the pen where it
  // is.
  Paint([=](QPainter& painter, ReplayMode mode) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    if (mode == ReplayMode::kPicture) {
      QVector<QPointF> mapped;
      mapped.reserve(points.size());
      for (const QPointF& point : points) mapped.push_back(MapToCanvas(size, logical, point));
      painter.drawPolygon(mapped.constData(), static_cast<int>(mapped.size()));
      return;
    }
    SetLogical(painter, size, logical);
    painter.drawPolygon(points.constData(), static_cast<int>(points.size()));
  });
}

void GraphCanvas::AddMark(double x, double y, double radius, const QString& tip) {
  // Draws nothing. The point stays logical and is mapped with the scale in force when the mouse
  // hovers.
  marks_.push_back({QPointF(x, y), radius, tip});
}

QString GraphCanvas::MarkTipAt(const QPoint& pixel) const {
  const Mark* nearest = nullptr;
  double nearestDistance = 0;
  for (const Mark& mark : marks_) {
    const QPointF centre = Transform().map(mark.at);
    const double distance = std::hypot(centre.x() - pixel.x(), centre.y() - pixel.y());
    // A little beyond the circle, so that a small mark is easy to hit.
    if (distance > RadiusInPixels(mark.radius) + 3) continue;
    // Distances are measured to the centres; at equal distance the mark added first wins.
    if (nearest == nullptr || distance < nearestDistance) {
      nearest = &mark;
      nearestDistance = distance;
    }
  }
  return nearest != nullptr ? nearest->tip : QString();
}

bool GraphCanvas::event(QEvent* event) {
  if (event->type() != QEvent::ToolTip) return QWidget::event(event);
  auto* help = static_cast<QHelpEvent*>(event);
  const QString tip = MarkTipAt(help->pos());
  if (tip.isEmpty()) {
    QToolTip::hideText();
    // Hides a tip left from another mark and leaves the event unaccepted, so Qt can offer it to
    // the parent widget.
    event->ignore();
  } else {
    QToolTip::showText(help->globalPos(), tip, this);
  }
  return true;
}

}  // namespace kestro::ui
