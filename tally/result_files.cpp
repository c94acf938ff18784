#include "tally/result_files.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <limits>
#include <system_error>
#include <vector>

#include "files/atomic_file.h"

namespace kestro {
namespace {

constexpr char kLineEnd[] = "\r\n";

bool Exists(const std::filesystem::path& path) {
  std::error_code error;
  return std::filesystem::exists(path, error);
}

// Reads a whole text file; false when it cannot be opened.
bool ReadLines(const std::filesystem::path& path, std::vector<std::string>& lines) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
  }
  return true;
}

std::string Lower(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

// File names of a folder that end in "kestro.txt", in any letter case.
std::vector<std::string> OldTallyFiles(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  std::error_code error;
  for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    std::error_code typeError;
    if (!it->is_regular_file(typeError)) continue;
    const std::string name = it->path().filename().string();
    const std::string lower = Lower(name);
    const std::string suffix = "kestro.txt";
    if (lower.size() >= suffix.size() && lower.compare(lower.size() - suffix.size(), suffix.size(), suffix) == 0 &&
        lower != "kestroplay.txt")
      names.push_back(name);
  }
  return names;
}

// Always with a decimal point: the program's locale (set by the window toolkit) must
// not turn "50.0, 100.0" into the ambiguous "50,0, 100,0".
std::string PercentText(float fraction) {
  const float percent = 100.0f * fraction;
  char text[64];
  const auto result = std::to_chars(text, text + sizeof text, static_cast<double>(percent), std::chars_format::fixed, 1);
  return std::string(text, result.ptr);
}

}  // namespace

std::filesystem::path TallyFilePath(const std::filesystem::path& folder, std::string_view resultKey) {
  return folder / kDataFolder / (std::string(resultKey) + ".dat");
}

int64_t FrequencyDeals(const HcpFrequency& frequency) {
  int64_t deals = 0;
  for (int32_t count : frequency) deals += count;
  return deals;
}

std::string NumberText(long long value) {
  return (value < 0 ? "-" + std::to_string(-value) : " " + std::to_string(value)) + " ";
}

int32_t ReadWholeNumber(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  std::string number;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) number += text[i++];
  bool digits = false;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9' && number.size() < 40) {
    number += text[i++];
    digits = true;
  }
  if (i < text.size() && text[i] == '.') {
    number += text[i++];
    while (i < text.size() && text[i] >= '0' && text[i] <= '9' && number.size() < 60) {
      number += text[i++];
      digits = true;
    }
  }
  if (!digits) return 0;
  // Read without the locale, which could expect a decimal comma.
  double value = 0.0;
  const char* begin = number.data() + (number[0] == '+' ? 1 : 0);
  if (std::from_chars(begin, number.data() + number.size(), value).ec != std::errc()) return 0;
  if (!std::isfinite(value)) return 0;
  if (value >= std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  if (value <= std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  return RoundHalfEven(value);
}

std::string FormatTallyFile(int64_t dealCount, const TrickTally& tally) {
  std::string text = NumberText(dealCount) + kLineEnd;
  for (int kind = kNotrumpContract; kind <= kSuitContract; ++kind)
    for (int tricks = 0; tricks < kTrickRows; ++tricks) {
      for (int points = 0; points < kPointColumns; ++points) {
        const int32_t value = RoundHalfEven(tally.Weighted(kind, tricks, points));
        text += value == 0 ? std::string(" 0") : NumberText(value);
      }
      text += kLineEnd;
    }
  return text;
}

std::string FormatHcpFrequencyFile(const HcpFrequency& frequency, Language language) {
  std::string text;
  for (int hcp = 0; hcp < kPointColumns; ++hcp)
    text += std::to_string(hcp) + " " + std::to_string(frequency[hcp]) + kLineEnd;
  if (language == Language::kEnglish) {
    text += std::string(" This file shows the frequency distribution ") + kLineEnd;
    text += std::string(" of HCPs in this library.") + kLineEnd;
  } else {
    text += std::string(" このファイルには, HCP による分布を記録しました｡") + kLineEnd;
  }
  return text;
}

std::string SummaryHeader(Language language) {
  static const char* const kEnglish[] = {
      "  Every time you draw a figure using this software, ", "this file will record Success Probabilities ",
      "for 3NT and 4S contracts with 24, 25 and 26 Pts,", "which will be of concern of many Bride players."};
  static const char* const kJapanese[] = {
      "    このソフトウェアを使って，グラフを描くと，その度にファイルが更新され，",
      "  3NT および 4S の成功確率の数値 (%) が，",
      "  24, 25，26, 27 Pts の四つの場合について記録されます。",
      "    なお，異なるオプションは識別されるので，二重に記録されることはありません。",
      "  Pts の中身は, オプションにより異なります｡"};
  std::string text;
  if (language == Language::kEnglish)
    for (const char* line : kEnglish) text += std::string(line) + kLineEnd;
  else
    for (const char* line : kJapanese) text += std::string(line) + kLineEnd;
  return text;
}

std::string SummaryLine(std::string_view optionCode, const SuccessTable& success) {
  std::string line(optionCode);
  if (line.size() < 10) line.append(10 - line.size(), ' ');
  line += " [3NT] ";
  for (int points = 24; points <= 27; ++points) {
    if (points > 24) line += ", ";
    line += PercentText(success.At(kNotrumpContract, 9, points));
  }
  line += "  [4S] ";
  for (int points = 24; points <= 27; ++points) {
    if (points > 24) line += ", ";
    line += PercentText(success.At(kSuitContract, 10, points));
  }
  return line + kLineEnd;
}

Status WriteScanResults(const std::filesystem::path& folder, std::string_view resultKey, int64_t dealCount,
                        const TrickTally& tally, const HcpFrequency& frequency, Language language) {
  const Status status = WriteFileAtomically(TallyFilePath(folder, resultKey), FormatTallyFile(dealCount, tally));
  if (!status) return status;
  return WriteHcpFrequency(folder, frequency, language);
}

Status WriteHcpFrequency(const std::filesystem::path& folder, const HcpFrequency& frequency, Language language) {
  // Frequencies of no deal say nothing; a file of fewer deals than these is replaced,
  // one of as many or more (the same deals, or a longer scan) is kept.
  const int64_t deals = FrequencyDeals(frequency);
  if (deals == 0) return Status::Ok();
  const std::filesystem::path frequencyPath = folder / kHcpFrequencyFile;
  if (Exists(frequencyPath)) {
    HcpFrequency written{};
    if (ReadHcpFrequency(folder, written) && FrequencyDeals(written) >= deals) return Status::Ok();
  }
  return WriteFileAtomically(frequencyPath, FormatHcpFrequencyFile(frequency, language));
}

Status ReadTallyFile(const std::filesystem::path& folder, std::string_view resultKey, TrickTally& tally) {
  const std::filesystem::path path = TallyFilePath(folder, resultKey);
  std::vector<std::string> lines;
  if (!ReadLines(path, lines)) return Status::Error("Cannot read the tally file " + path.string());
  size_t line = 1;  // line 1, the deal count, is not read
  for (int kind = kNotrumpContract; kind <= kSuitContract; ++kind)
    for (int tricks = 0; tricks < kTrickRows; ++tricks, ++line) {
      std::string_view text = line < lines.size() ? std::string_view(lines[line]) : std::string_view();
      for (int points = 0; points < kPointColumns; ++points) {
        const size_t start = text.find_first_not_of(' ');
        if (start == std::string_view::npos) {
          tally.Hands(kind, tricks, points) = 0;
          text = {};
          continue;
        }
        text.remove_prefix(start);
        const size_t end = std::min(text.find(' '), text.size());
        tally.Hands(kind, tricks, points) = ReadWholeNumber(text.substr(0, end));
        text.remove_prefix(end);
      }
    }
  return Status::Ok();
}

Status ReadHcpFrequency(const std::filesystem::path& folder, HcpFrequency& frequency) {
  const std::filesystem::path path = folder / kHcpFrequencyFile;
  std::vector<std::string> lines;
  if (!ReadLines(path, lines)) return Status::Error("Cannot read " + path.string());
  for (int hcp = 0; hcp < kPointColumns; ++hcp) {
    if (static_cast<size_t>(hcp) >= lines.size()) {
      frequency[hcp] = 0;
      continue;
    }
    std::string_view text = lines[hcp];
    const size_t blank = text.find(' ');
    if (blank != std::string_view::npos) text.remove_prefix(blank + 1);
    frequency[hcp] = ReadWholeNumber(text);
  }
  return Status::Ok();
}

Status SaveResult(const std::filesystem::path& folder, std::string_view optionCode, const SuccessTable& success,
                  Language language) {
  const std::filesystem::path path = folder / kSummaryFile;
  if (!Exists(path)) {
    Status status = WriteFileAtomically(path, SummaryHeader(language));
    if (!status) return status;
  }
  std::vector<std::string> lines;
  if (!ReadLines(path, lines)) return Status::Error("Cannot read the summary file " + path.string());
  for (const std::string& line : lines)
    if (line.find(optionCode) != std::string::npos) return Status::Ok();
  return AppendToFile(path, SummaryLine(optionCode, success));
}

void MoveOldTallyFiles(const std::filesystem::path& folder) {
  for (const std::string& name : OldTallyFiles(folder)) {
    const std::filesystem::path target = folder / kDataFolder / name;
    if (Exists(target)) continue;
    std::error_code error;
    std::filesystem::rename(folder / name, target, error);
  }
}

void RenameOldTallyFiles(const std::filesystem::path& folder) {
  const std::filesystem::path data = folder / kDataFolder;
  for (const std::string& name : OldTallyFiles(data)) {
    // "kestro.txt" in whatever case becomes "Kestro.dat", the name the program reads:
    // "(S)KESTRO.TXT" is "(S)Kestro.dat" on a file system that tells cases apart.
    const std::filesystem::path target = data / (name.substr(0, name.size() - 10) + "Kestro.dat");
    if (Exists(target)) continue;
    std::error_code error;
    std::filesystem::rename(data / name, target, error);
  }
}

}  // namespace kestro
