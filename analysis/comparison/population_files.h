// The tally files of a population other than the default: in DataFiles/<population>/
// (see PopulationFolderName), never over the tally files of DataFiles itself, with
// Population.txt beside them. An option combination's file is what a scan with those
// options would write for these hands (<ResultKey>.dat); a count of the user's is
// written in the same form, Count-<NAME>.dat, its value rounded to whole points
// (0..40) taking the place of the points and every hand counted once.
#pragma once

#include <filesystem>

#include "analysis/comparison/comparison.h"
#include "analysis/populations/population.h"
#include "base/status.h"
#include "tally/tally.h"

namespace kestro {

// The tally of a count of the user's by whole points of its value.
TrickTally UserCountTally(const CountTally& count);

// Writes the files of every option combination and every count of the user's in the
// result; `folder` is set to the folder written. Refuses (writing nothing) a stopped run.
Status WritePopulationTallies(const std::filesystem::path& programFolder, const Population& population,
                              const ComparisonResult& result, std::filesystem::path& folder);

}  // namespace kestro
