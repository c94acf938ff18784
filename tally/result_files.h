// The files that keep results between runs, all text with CR LF line ends:
//
// DataFiles/<ResultKey>.dat, the tally file: line 1 the library's deal count as a
//   number; lines 2..15 notrump, 16..29 suit contracts, one line per tricks 0..13, each
//   41 values for points 0..40 (weightedCount rounded half to even). A value is written
//   as " n " and a zero as " 0".
// DataFiles/HCPfreq.dat: lines "i count" for HCP 0..40, then a description.
// KestroPlay.txt, the summary: a header, then one line per option combination whose
//   graph was drawn, with notrump-9 and suit-10 success probabilities at 24..27 points.
//
// A number "as a number" is a blank (or "-"), its digits and a blank.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "base/interface_language.h"
#include "base/status.h"
#include "tally/success_table.h"
#include "tally/tally.h"

namespace kestro {

inline const char kHcpFrequencyFile[] = "DataFiles/HCPfreq.dat";
inline const char kSummaryFile[] = "KestroPlay.txt";
inline const char kDataFolder[] = "DataFiles";

// "DataFiles/" + key + ".dat"
std::filesystem::path TallyFilePath(const std::filesystem::path& folder, std::string_view resultKey);

// " 12 ", "-3 "
std::string NumberText(long long value);

std::string FormatTallyFile(int64_t dealCount, const TrickTally& tally);
std::string FormatHcpFrequencyFile(const HcpFrequency& frequency, Language language);
std::string SummaryHeader(Language language);
std::string SummaryLine(std::string_view optionCode, const SuccessTable& success);

// The deals that frequencies count: one West-East hand per deal.
int64_t FrequencyDeals(const HcpFrequency& frequency);

// Writes the tally file of the key, then HCPfreq.dat when the frequencies count more
// deals than the file holds (or it is missing); frequencies of no deal are not written.
Status WriteScanResults(const std::filesystem::path& folder, std::string_view resultKey, int64_t dealCount,
                        const TrickTally& tally, const HcpFrequency& frequency, Language language);

// HCPfreq.dat by the rule of WriteScanResults, on its own.
Status WriteHcpFrequency(const std::filesystem::path& folder, const HcpFrequency& frequency, Language language);

// Reads the tally file of the key into handCount. Missing or unreadable values read as 0.
Status ReadTallyFile(const std::filesystem::path& folder, std::string_view resultKey, TrickTally& tally);

// Reads HCPfreq.dat into the frequencies, by line position.
Status ReadHcpFrequency(const std::filesystem::path& folder, HcpFrequency& frequency);

// Appends the option combination to the summary file unless a line already holds its
// code; creates the file with the header of the language when it is missing.
Status SaveResult(const std::filesystem::path& folder, std::string_view optionCode, const SuccessTable& success,
                  Language language);

// Start-up tidying of result files of the older layout: "*Kestro.txt" files of the
// program folder move into DataFiles, and there become "*Kestro.dat".
void MoveOldTallyFiles(const std::filesystem::path& folder);
void RenameOldTallyFiles(const std::filesystem::path& folder);

// The leading decimal number of a text, as the result readers take it: blanks are
// skipped, then an optional sign, digits and a fraction; anything else reads as 0.
// Rounded half to even and kept within 32 bits.
int32_t ReadWholeNumber(std::string_view text);

}  // namespace kestro
