// A program folder for the graph tests: DataFiles with tally files written by WriteScanResults from
// tallies whose success probabilities are chosen by the test, and HCPfreq.dat.
#pragma once

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QString>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "scan/run_state.h"
#include "tally/result_files.h"
#include "ui/shared/graph_canvas.h"

namespace graph_test {

// A folder beside the test program (the build tree has no "tmp" in its path), emptied.
inline std::filesystem::path FreshFolder(const QString& name) {
  const QString path = QCoreApplication::applicationDirPath() + QStringLiteral("/graph-folders/") + name;
  QDir(path).removeRecursively();
  QDir().mkpath(path + QStringLiteral("/DataFiles"));
  return std::filesystem::path(path.toStdString());
}

// Per cent of hands taking at least `tricks` at `points`, for the six curves.
using PercentFunction = std::function<double(int kind, int tricks, int points)>;

// 1000 hands in every column 20..40 of both kinds, split so that the thresholds of the
// six curves (suit 9, 10, 11; notrump 8, 9, 12) get the given percentages.
inline kestro::TrickTally TallyWith(const PercentFunction& percent) {
  kestro::TrickTally tally{};
  tally.Clear();
  for (int q = 20; q <= 40; ++q) {
    const auto share = [&](int kind, int tricks) { return static_cast<float>(10.0 * percent(kind, tricks, q)); };
    const float s9 = share(kestro::kSuitContract, 9), s10 = share(kestro::kSuitContract, 10),
                s11 = share(kestro::kSuitContract, 11);
    tally.Weighted(kestro::kSuitContract, 11, q) = s11;
    tally.Weighted(kestro::kSuitContract, 10, q) = s10 - s11;
    tally.Weighted(kestro::kSuitContract, 9, q) = s9 - s10;
    tally.Weighted(kestro::kSuitContract, 8, q) = 1000 - s9;
    const float n8 = share(kestro::kNotrumpContract, 8), n9 = share(kestro::kNotrumpContract, 9),
                n12 = share(kestro::kNotrumpContract, 12);
    tally.Weighted(kestro::kNotrumpContract, 12, q) = n12;
    tally.Weighted(kestro::kNotrumpContract, 9, q) = n9 - n12;
    tally.Weighted(kestro::kNotrumpContract, 8, q) = n8 - n9;
    tally.Weighted(kestro::kNotrumpContract, 7, q) = 1000 - n8;
  }
  return tally;
}

// Straight, well separated curves; notrump 12 tricks is 0 up to 32 points.
inline double StandardPercent(int kind, int tricks, int q) {
  const int d = q - 20;
  if (kind == kestro::kSuitContract) {
    if (tricks == 9) return 40 + 2.5 * d;
    if (tricks == 10) return 20 + 2.5 * d;
    return 5 + d;
  }
  if (tricks == 8) return 60 + 2 * d;
  if (tricks == 9) return 32 + 2 * d;
  return q <= 32 ? 0 : 2 * (q - 32);
}

inline void WriteTally(const std::filesystem::path& folder, const kestro::OptionSet& options,
                       const kestro::TrickTally& tally, const kestro::HcpFrequency& frequency = {}) {
  const kestro::OptionNames names = kestro::MakeOptionNames(options);
  const kestro::Status status = kestro::WriteScanResults(folder, names.resultKey, 717102, tally, frequency, kestro::Language::kEnglish);
  if (!status) qFatal("%s", status.message().c_str());
}

// Every HCPfreq.dat line i count.
inline void WriteHcpFrequency(const std::filesystem::path& folder, const kestro::HcpFrequency& frequency) {
  std::ofstream out(folder / kestro::kHcpFrequencyFile, std::ios::binary);
  out << kestro::FormatHcpFrequencyFile(frequency, kestro::Language::kEnglish);
}

inline std::string ReadText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

inline QColor PixelAt(const kestro::ui::GraphCanvas& canvas, double x, double y, int dx = 0, int dy = 0) {
  const QPoint pixel = canvas.ToPixel(x, y) + QPoint(dx, dy);
  return canvas.Image().pixelColor(pixel);
}

// Whether a pixel of the colour lies within `reach` pixels of the logical point.
inline bool ColourNear(const kestro::ui::GraphCanvas& canvas, double x, double y, const QColor& colour,
                       int reach = 1) {
  const QPoint centre = canvas.ToPixel(x, y);
  for (int dy = -reach; dy <= reach; ++dy)
    for (int dx = -reach; dx <= reach; ++dx) {
      const QPoint pixel = centre + QPoint(dx, dy);
      if (canvas.Image().valid(pixel) && canvas.Image().pixelColor(pixel) == colour) return true;
    }
  return false;
}

// Whether the circle of radius 0.3 at the point is outlined in the colour: its leftmost
// and rightmost pixels.
inline bool CircleOutlinedIn(const kestro::ui::GraphCanvas& canvas, double x, double y, const QColor& colour) {
  const QPoint centre = canvas.ToPixel(x, y);
  const int r = static_cast<int>(std::lround(canvas.RadiusInPixels(0.3)));
  const auto near = [&](QPoint at) {
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx)
        if (canvas.Image().pixelColor(at + QPoint(dx, dy)) == colour) return true;
    return false;
  };
  return near(centre + QPoint(r, 0)) && near(centre - QPoint(r, 0));
}

}  // namespace graph_test
