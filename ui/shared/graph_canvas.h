// The drawing canvas of a graph window: a picture kept in an image (so it survives being
// covered), drawn in a logical coordinate system with lines, boxes, circles that stay
// round on the screen, and text printed at a current position like a pen on paper.
#pragma once

#include <QColor>
#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QTransform>
#include <QVector>
#include <QWidget>
#include <functional>
#include <vector>

class QPainter;

namespace kestro::ui {

// Colours and the mark size both graphs share.
inline const QColor kGraphBackground(230, 230, 230);
inline const QColor kGraphGrid(160, 160, 255);
inline const QColor kGraphFrame(0, 0, 255);
inline const QColor kMarkFill(254, 254, 254);
constexpr double kMarkRadius = 0.3;  // horizontal units

class GraphCanvas : public QWidget {
  Q_OBJECT

 public:
  // One text as it was printed, for anyone who wants to know what the canvas shows.
  struct DrawnText {
    QString text;
    QPointF at;  // logical top-left corner
    QColor color;
    QString family;
  };

  explicit GraphCanvas(QWidget* parent = nullptr);

  // Background colour of the next Clear().
  void SetBackColor(const QColor& color) { backColor_ = color; }
  QColor BackColor() const { return backColor_; }
  // Fills the whole canvas with the background colour and forgets the printed texts;
  // the pen returns to the top-left corner.
  void Clear();
  // Logical coordinates of the canvas edges; y may grow downwards (top < bottom).
  void SetScale(double left, double top, double right, double bottom);

  // The pen.
  double CurrentX = 0;
  double CurrentY = 0;
  QColor ForeColor = Qt::black;
  int DrawWidth = 1;  // line width in pixels
  void SetFont(const QString& family, double pointSize = 12);
  QString FontName() const { return fontFamily_; }

  // Text size in logical units; the height is the line height of the font.
  double TextWidth(const QString& text) const;
  double TextHeight(const QString& text = QStringLiteral("A")) const;
  // Prints at the current position (its top-left corner); the pen moves to the end of
  // the text on the same line.
  void Print(const QString& text);
  // A text that tells how the drawing went ("Finished."): shown on the canvas like any
  // other, left out of a saved or printed picture.
  void PrintNote(const QString& text);
  // A number as one blank, its digits and one more blank.
  void PrintNumber(long long value);
  // Moves the pen to the left edge of the next line.
  void EndLine();

  void Line(double x1, double y1, double x2, double y2, const QColor& color);
  // A line from the pen's position; the pen moves to the end.
  void LineTo(double x, double y, const QColor& color);
  // The box with corners (x1, y1) and (x2, y2), filled or outlined.
  void FillBox(double x1, double y1, double x2, double y2, const QColor& color);
  void OutlineBox(double x1, double y1, double x2, double y2, const QColor& color);
  // A circle whose radius is given in horizontal units, round on the screen; filled
  // with fill when it is valid, outlined in outline.
  void Circle(double x, double y, double radius, const QColor& fill, const QColor& outline);
  // A filled polygon through logical points, without outline.
  void FillPolygon(const QVector<QPointF>& points, const QColor& color);

  // A point that explains itself: hovering within its radius (horizontal units) shows
  // the text. Forgotten by Clear().
  void AddMark(double x, double y, double radius, const QString& tip);
  // The text of the mark nearest a pixel of the canvas, empty when none is in reach.
  QString MarkTipAt(const QPoint& pixel) const;

  const QImage& Image() const { return image_; }
  // How Replay draws: as on the screen, or as a picture to save or print, where every
  // shape is given in the canvas's pixels (so an SVG or PDF holds no unevenly scaled
  // group and its lines keep their widths in every viewer), pens scale with the
  // painter's own transform, and the notes are left out.
  enum class ReplayMode { kScreen, kPicture };
  // Draws everything since the last Clear() again, in order, on a painter of a device of
  // the canvas's size; in kPicture mode the painter's transform may scale it to any size.
  void Replay(QPainter& painter, ReplayMode mode = ReplayMode::kScreen) const;
  // The picture at scale times the canvas's size, without the notes.
  QImage PictureImage(double scale) const;
  const QVector<DrawnText>& DrawnTexts() const { return texts_; }
  // Pixel position of a logical point, and the radius in pixels of a circle of the given
  // radius in horizontal units.
  QPoint ToPixel(double x, double y) const;
  double RadiusInPixels(double radius) const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool event(QEvent* event) override;

 private:
  QFont Font() const;
  QTransform Transform() const;
  void EnsureImage();

  // One drawing step, done on the image at once and kept for Replay.
  using Operation = std::function<void(QPainter&, ReplayMode)>;
  void Paint(Operation operation, bool note = false);

  QImage image_;
  struct Step {
    Operation operation;
    bool note;
  };
  std::vector<Step> operations_;
  struct Mark {
    QPointF at;
    double radius;
    QString tip;
  };
  std::vector<Mark> marks_;
  QColor backColor_ = Qt::white;
  QRectF scale_{0, 0, 1, 1};  // left, top, width, height in logical units
  QString fontFamily_ = QStringLiteral("Arial");
  double fontPointSize_ = 12;
  QVector<DrawnText> texts_;
  bool printingNote_ = false;
};

}  // namespace kestro::ui
