#include "analysis/comparison/population_files.h"

#include <cmath>

#include "base/number_text.h"
#include "files/atomic_file.h"
#include "tally/result_files.h"

namespace kestro {

TrickTally UserCountTally(const CountTally& count) {
  TrickTally tally{};
  for (int k = 0; k < 2; ++k) {
    const KindCounts& kind = count.kinds[k];
    for (int bin = 0; bin < kind.scale.bins; ++bin) {
      const double value = kind.scale.Value(bin);
      const int rounded = static_cast<int>(std::nearbyint(value));  // ties to even, the default rounding
      const int column = rounded < 0 ? 0 : rounded > kPointColumns - 1 ? kPointColumns - 1 : rounded;
      for (int fold = 0; fold < kFolds; ++fold)
        for (int t = 0; t < kTrickRows; ++t) {
          const int64_t hands = kind.At(fold, t, bin);
          if (hands == 0) continue;
          tally.handCount[k][t][column] += static_cast<int32_t>(hands);
          tally.weightedCount[k][t][column] += static_cast<float>(hands);
        }
    }
  }
  return tally;
}

Status WritePopulationTallies(const std::filesystem::path& programFolder, const Population& population,
                              const ComparisonResult& result, std::filesystem::path& folder) {
  if (result.stopped) return Status::Error("The pass was stopped; no tally file was written");
  Status status = PreparePopulationFolder(programFolder, population, result.hands, folder);
  if (!status) return status;
  for (const CountTally& count : result.counts) {
    std::string name;
    TrickTally tally;
    if (count.weighted) {
      name = MakeOptionNames(CombinationOptions(count.id.combination)).resultKey;
      tally = count.tally;
    } else if (count.id.user) {
      name = "Count-" + count.id.userName;
      tally = UserCountTally(count);
    } else {
      continue;
    }
    if (!CountsAreExact(tally))
      return Status::Error("A count of the tally of " + count.id.Name() + " has reached " +
                           IntToText(static_cast<long long>(kExactCountLimit)) +
                           ", beyond which it cannot be held exactly; no further tally file was written");
    status = WriteFileAtomically(folder / (name + ".dat"), FormatTallyFile(result.libraryDeals, tally));
    if (!status) return status;
  }
  return Status::Ok();
}

}  // namespace kestro
