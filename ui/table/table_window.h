// The frequency table window: for points 20 to 31, how many hands took exactly 8 and 9
// tricks in notrump and exactly 9, 10 and 11 tricks in a suit contract. Its grid is laid
// out from the measured size of "A" in the window's font. The main window decides what
// the cells show and when (TableState); this window only holds the labels.
#pragma once

#include <QLabel>
#include <QPushButton>
#include <QWidget>
#include <array>
#include <vector>

#include "tally/cell_watch.h"
#include "tally/tally.h"
#include "ui/shared/export.h"
#include "ui/shared/ui_state.h"

namespace kestro::ui {

// Which table window the main window updates.
enum class TableState {
  kClosed,         // none; an older window may still be on the screen with its last contents
  kShown,          // the window built last is open and receives every cell update
  kReshowOffered,  // a scan runs, its window was closed, Show Table offers it again
};

constexpr int kTableRows = 5;
constexpr int kFirstTablePoints = 20, kLastTablePoints = 31;
constexpr int kTableColumns = kLastTablePoints - kFirstTablePoints + 1;

// The index in the window's labels of the cell of row 1..5 and points 20..31: label 0
// heads the points row, 1..12 are the points, 13r the caption of row r and 13r + i its
// cells.
constexpr int CellLabelIndex(int row, int points) { return 13 * row + points - 19; }

// Row 1..5 of a (contract kind, tricks) pair, 0 when the table does not show it.
int TableRow(int kind, int tricks);
// The contract kind and trick count a row shows.
int TableRowKind(int row);
int TableRowTricks(int row);

// The table's cells as a scan watches them (CellWatch): bit (row - 1) × 12 + points - 20.
std::vector<TallyCell> WatchedTableCells();
struct TableCellAt {
  int row, points;
};
TableCellAt TableCellOfBit(int bit);

// Where the grid lies, in pixels of the client area.
struct TableGrid {
  int w = 0, h = 0;  // "A" in the window's font, rounded
  int cw = 0;        // column width, 5.2 w rounded
  int y0 = 0;        // top of the points row, 6.9 h rounded
  std::array<int, kTableRows + 1> rowTop{};  // [1..5]
};
TableGrid ComputeTableGrid(double widthOfA, double heightOfA);

class TableWindow : public QWidget {
  Q_OBJECT

 public:
  // rowCaptions are the five row labels of the main window's message table.
  TableWindow(const UiState& ui, const QString& caption, const std::array<QString, kTableRows>& rowCaptions);

  // Cell text of row 1..5, points 20..31.
  void SetCell(int row, int points, const QString& text);
  QString Cell(int row, int points) const;
  // Captions and fonts of the two buttons in the current language.
  void ShowCaptions();

  const TableGrid& grid() const { return grid_; }
  QLabel* label(int index) const { return labels_[index]; }
  QPushButton* hideButton() const { return hideButton_; }
  QPushButton* commentButton() const { return commentButton_; }

  // Taking the counts out: the shown table (a header row of points, then the rows from
  // the top of the window down, each caption first; an empty cell is 0), put on the
  // clipboard with tabs (Ctrl+C, "Copy") or saved with commas ("Save as CSV…").
  TextTable ShownTable() const;
  void CopyTable();
  // Ctrl+P and the context menu: the table on paper.
  void Print();
  // Ctrl+S and the context menu. The path written, empty when cancelled, failed or
  // still being asked.
  QString SaveTableAsCsv();
  // The counts behind the cells, for the cells' tooltips: the hands of the cell and the
  // success rate at its points value with its 95% interval.
  void SetCounts(const TrickTally& tally);
  // A table read from a tally file that counts only part of its library: the note
  // (which says so) ends the copied and saved table as a row of its own.
  void SetCoverageNote(const QString& note) { coverageNote_ = note; }
  QString CellToolTip(int row, int points) const;

 signals:
  // The close box or Hide Table; emitted before the window closes.
  void closing(TableWindow* window);
  void commentRequested();
  // A word for the main window's message line (a print sent).
  void told(const QString& message);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  bool event(QEvent* event) override;

 private:
  void BuildGrid(const std::array<QString, kTableRows>& rowCaptions);
  int Scaled(double pixels) const;

  const UiState& ui_;
  double scale_ = 1.0;  // logical DPI / 96, times fit_
  double fit_ = 1.0;    // below 1 when the window is drawn smaller to fit the screen
  double Points(double size) const { return size * fit_; }
  TableGrid grid_;
  int line3Bottom_ = 0;
  int widen_ = 0;  // pixels the grid needs beyond the design width
  // L(0) is the "Points" heading, 1..12 the points row, 13r the row labels, 13r + i cells.
  std::array<QLabel*, 13 * kTableRows + 13> labels_{};
  QPushButton* commentButton_ = nullptr;
  QPushButton* hideButton_ = nullptr;
  TrickTally counts_{};
  bool haveCounts_ = false;
  QString coverageNote_;
};

}  // namespace kestro::ui
