#include "analysis/ranking/class_sweep.h"

#include <algorithm>
#include <atomic>

namespace kestro::ranking {
namespace {

constexpr size_t kClustersPerChunk = 1024;  // the sweep's unit of work

}  // namespace

// The sweep goes line by line over a chunk of classes, so that a line's cells (and a
// word line's cell of each word) stay in the cache while the chunk's hands stream past;
// a line first finds where each hand's entry is, then sums them by class, the classes
// of one hand and of two without a loop of their own. Word lines come first in lines,
// the first wordLines of them.
std::vector<LineSums> Sweep(const std::vector<SweepLine>& lines, size_t wordLines, size_t reference, size_t leader,
                            const HandPanel& panel, const Prepared& prepared, const Scored& scored, WorkerPool& pool) {
  const size_t count = lines.size(), clusters = scored.clusterEnd.size();
  const size_t valueLines = count - wordLines;
  std::vector<size_t> slotOf(valueLines);
  std::vector<int> lowestOf(valueLines);
  for (size_t j = 0; j < valueLines; ++j) {
    slotOf[j] = static_cast<size_t>(lines[wordLines + j].source->slot);
    lowestOf[j] = lines[wordLines + j].table->lowest;
  }
  const size_t chunks = (clusters + kClustersPerChunk - 1) / kClustersPerChunk;
  std::vector<std::vector<LineSums>> chunkSums(chunks);
  std::atomic<size_t> nextChunk{0};
  const size_t slots = static_cast<size_t>(panel.valuesPerHand);
  pool.Run([&](int) {
    // The chunk's rows: where their fold and tricks start in a word line's cells, their
    // word number, fold, tricks and count, and their cell in each value line ([line][row]).
    std::vector<uint32_t> rowBase, rowWord, clusterRows;
    std::vector<uint8_t> rowFold, rowTricks;
    std::vector<float> rowCount;
    std::vector<uint16_t> valueCellOf;
    std::vector<float> ofReference(kClustersPerChunk * kEntry), ofLeader(ofReference.size());
    // Line k's class sums over the chunk, each handed to done(cluster, sums) as its class
    // ends; the sums stay in registers while a class's hands go by.
    // The chunk's classes of one row, of two, and of more.
    std::vector<uint32_t> singles, singleClass, pairs, pairClass, others;
    std::vector<uint32_t> offset;  // [row]: where its cell's entry starts in the line's entries
    const auto walk = [&](size_t k, auto&& done) {
      const float* entries = lines[k].score->entry.data();
      const size_t rows = rowCount.size();
      offset.resize(rows);
      if (k < wordLines) {
        const uint8_t* cellOfWord = lines[k].table->wordCell.data();
        for (size_t r = 0; r < rows; ++r)
          offset[r] = rowBase[r] + cellOfWord[rowWord[r]] * uint32_t{kTrickRows * kEntry};
      } else {
        const uint32_t foldStride = static_cast<uint32_t>(lines[k].table->cells) * kTrickRows * kEntry;
        const uint16_t* cells = valueCellOf.data() + (k - wordLines) * rows;
        for (size_t r = 0; r < rows; ++r)
          offset[r] = rowFold[r] * foldStride + (uint32_t{cells[r]} * kTrickRows + rowTricks[r]) * kEntry;
      }
      for (size_t i = 0; i < singles.size(); ++i) {
        const uint32_t r = singles[i];
        const float* e = entries + offset[r];
        const float m = rowCount[r];
        done(singleClass[i], m * e[0], m * e[1], m * e[2], m * e[3], m * e[4]);
      }
      for (size_t i = 0; i < pairs.size(); ++i) {
        const uint32_t r = pairs[i];
        const float* e = entries + offset[r];
        const float* f = entries + offset[r + 1];
        const float m = rowCount[r], n = rowCount[r + 1];
        done(pairClass[i], m * e[0] + n * f[0], m * e[1] + n * f[1], m * e[2] + n * f[2], m * e[3] + n * f[3],
             m * e[4] + n * f[4]);
      }
      for (uint32_t c : others) {
        float s0 = 0, s1 = 0, s2 = 0, s3 = 0, s4 = 0;
        for (uint32_t r = clusterRows[c]; r < clusterRows[c + 1]; ++r) {
          const float* e = entries + offset[r];
          const float m = rowCount[r];
          s0 += m * e[0];
          s1 += m * e[1];
          s2 += m * e[2];
          s3 += m * e[3];
          s4 += m * e[4];
        }
        done(c, s0, s1, s2, s3, s4);
      }
    };
    const auto keep = [](std::vector<float>& into) {
      return [&into](size_t c, float s0, float s1, float s2, float s3, float s4) {
        float* s = &into[c * kEntry];
        s[0] = s0;
        s[1] = s1;
        s[2] = s2;
        s[3] = s3;
        s[4] = s4;
      };
    };
    for (size_t chunk; (chunk = nextChunk.fetch_add(1)) < chunks;) {
      const size_t firstCluster = chunk * kClustersPerChunk;
      const size_t lastCluster = std::min(clusters, firstCluster + kClustersPerChunk);
      const size_t firstRow = firstCluster == 0 ? 0 : scored.clusterEnd[firstCluster - 1];
      const size_t rows = scored.clusterEnd[lastCluster - 1] - firstRow;
      rowBase.resize(rows);
      rowFold.resize(rows);
      rowTricks.resize(rows);
      rowCount.resize(rows);
      rowWord.resize(rows);
      valueCellOf.resize(rows * valueLines);
      clusterRows.assign(1, 0);
      size_t r = 0;
      for (size_t c = firstCluster; c < lastCluster; ++c) {
        for (; firstRow + r < scored.clusterEnd[c]; ++r) {
          const uint32_t h = scored.rowHand[firstRow + r];
          const uint32_t fold = scored.clusterFold[c], tricks = static_cast<uint32_t>(TricksOf(panel.words[h]));
          rowBase[r] = (fold * kPointColumns * kTrickRows + tricks) * kEntry;
          rowFold[r] = static_cast<uint8_t>(fold);
          rowTricks[r] = static_cast<uint8_t>(tricks);
          rowCount[r] = static_cast<float>(scored.rowCount[firstRow + r]);
          rowWord[r] = prepared.wordNumber[h];
          const int16_t* values = panel.namedValues.data() + h * slots;
          for (size_t j = 0; j < valueLines; ++j)
            valueCellOf[j * rows + r] = static_cast<uint16_t>(values[slotOf[j]] - lowestOf[j]);
        }
        clusterRows.push_back(static_cast<uint32_t>(r));
      }
      singles.clear();
      singleClass.clear();
      pairs.clear();
      pairClass.clear();
      others.clear();
      for (uint32_t c = 0; c + 1 < clusterRows.size(); ++c) {
        const uint32_t size = clusterRows[c + 1] - clusterRows[c];
        if (size == 1) {
          singles.push_back(clusterRows[c]);
          singleClass.push_back(c);
        } else if (size == 2) {
          pairs.push_back(clusterRows[c]);
          pairClass.push_back(c);
        } else {
          others.push_back(c);
        }
      }
      walk(reference, keep(ofReference));
      walk(leader, keep(ofLeader));
      std::vector<LineSums> out(count);
      // Within a chunk the sums are in single precision, vector-wide, and each chunk's
      // are added up in double: a chunk holds at most kClustersPerChunk classes.
      for (size_t k = 0; k < count; ++k) {
        float toReference[4] = {0, 0, 0, 0}, toLeader[4] = {0, 0, 0, 0}, aa = 0, ab = 0, bb = 0;
        walk(k, [&](size_t c, float s0, float s1, float s2, float s3, float s4) {
          const float* rs = &ofReference[c * kEntry];
          const float* ls = &ofLeader[c * kEntry];
          const float own[4] = {s0, s1, s2, 0.0f};
          for (int m = 0; m < 4; ++m) {
            const float r = own[m] - rs[m], l = own[m] - ls[m];
            toReference[m] += r * r;
            toLeader[m] += l * l;
          }
          aa += s3 * s3;
          ab += s3 * s4;
          bb += s4 * s4;
        });
        LineSums& o = out[k];
        for (int m = 0; m < 3; ++m) {
          o.toReference[m] = toReference[m];
          o.toLeader[m] = toLeader[m];
        }
        o.aa = aa;
        o.ab = ab;
        o.bb = bb;
      }
      chunkSums[chunk] = std::move(out);
    }
  });
  // In chunk order, so the result does not depend on the number of threads.
  std::vector<LineSums> total(count);
  for (const std::vector<LineSums>& chunk : chunkSums)
    for (size_t k = 0; k < count; ++k) total[k].Add(chunk[k]);
  return total;
}

}  // namespace kestro::ranking
