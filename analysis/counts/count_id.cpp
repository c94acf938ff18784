/*
 * Translates counts between their number, their printed name and the flags of a selection. Parsing
 * compares each item with the same names that are printed, then tries it as option letters, and
 * sets a flag in the selection. Counts() later turns those flags into the ordered list of ids that
 * a run works through.
 */
#include "analysis/counts/count_id.h"

#include <cctype>

namespace kestro {

OptionSet CombinationOptions(int combination) {
  OptionSet options;
  // Options are numbered from 1 and bits from 0: combination 5, binary 101, turns on options 1 and
  // 3.
  for (int option = 1; option <= 7; ++option) options.on[option] = (combination >> (option - 1)) & 1;
  return options;
}

// The inverse of CombinationOptions: options 1 and 3 give 1 + 4 = 5.
int CombinationNumber(const OptionSet& options) {
  int number = 0;
  for (int option = 1; option <= 7; ++option)
    if (options[option]) number |= 1 << (option - 1);
  return number;
}

const char* NamedCountName(NamedCount count) {
  switch (count) {
    case NamedCount::kHcp: return "HCP";
    case NamedCount::kFifths: return "Fifths";
    case NamedCount::kBumRap: return "BUM-RAP";
    case NamedCount::kControls: return "Controls";
    case NamedCount::kZar: return "Zar";
    case NamedCount::kLtc: return "LTC";
    case NamedCount::kNltc: return "NLTC";
    case NamedCount::kKaplanRubens: return "Kaplan-Rubens";
    case NamedCount::kKaplanRubensShape: return "Kaplan-Rubens2";
  }
  return "";
}

std::string CountId::Name() const {
  // Tested before named, since a user's count sets both flags and would otherwise be called HCP.
  if (user) return userName;
  if (named) return NamedCountName(evaluation);
  return MakeOptionNames(CombinationOptions(combination)).optionCode;
}

bool CountSelection::AnyNamed() const {
  for (bool on : named)
    if (on) return true;
  return false;
}

bool CountSelection::AnyCombination() const {
  for (bool on : combinations)
    if (on) return true;
  return false;
}

std::vector<CountId> CountSelection::Counts() const {
  std::vector<CountId> counts;
  for (int number = 0; number < kCombinations; ++number)
    if (combinations[number]) counts.push_back(CountId::Combination(number));
  for (int index = 0; index < kNamedCounts; ++index)
    if (named[index]) counts.push_back(CountId::Named(kAllNamedCounts[index]));
  for (size_t index = 0; index < user.size(); ++index)
    counts.push_back(CountId::User(static_cast<int>(index), user[index].name));
  return counts;
}

namespace {

std::string Lower(std::string_view text) {
  std::string lower(text);
  // std::tolower is undefined for negative values other than EOF, which a plain char may hold,
  // hence the cast to unsigned char.
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower;
}

}  // namespace

Result<CountSelection> ParseCountSelection(std::string_view text) {
  CountSelection selection;
  if (text == "all" || text == "options") selection.combinations.fill(true);
  if (text == "all" || text == "named") selection.named.fill(true);
  // These words count only as the whole text and in lower case; anything else is split at the
  // commas.
  if (text == "all" || text == "options" || text == "named") return selection;
  size_t start = 0;
  while (start <= text.size()) {
    // After the last comma find returns npos, which becomes text.size(), so the item runs to the
    // end and the loop stops below.
    const size_t comma = std::min(text.find(',', start), text.size());
    std::string_view item = text.substr(start, comma - start);
    start = comma + 1;
    bool found = false;
    for (int index = 0; index < kNamedCounts && !found; ++index)
      if (Lower(item) == Lower(NamedCountName(kAllNamedCounts[index]))) selection.named[index] = found = true;
    if (!found) {
      std::string_view letters = item;
      // Brackets come off only as a pair, so (DL) and DL give the same letters. The size test
      // keeps front() and back() off an empty item.
      if (letters.size() >= 2 && letters.front() == '(' && letters.back() == ')')
        letters = letters.substr(1, letters.size() - 2);
      // An empty item is refused rather than read as no options: "HCP," fails on the nothing after
      // its comma.
      const std::optional<OptionSet> options =
          letters.empty() ? std::nullopt : OptionSet::FromLetters(letters);
      if (options) selection.combinations[CombinationNumber(*options)] = found = true;
    }
    if (!found) {
      // One unknown item discards the whole selection, including the items already accepted.
      return Status::Error("unknown count '" + std::string(item) +
                           "': give all, options, named, or a list of HCP, Fifths, BUM-RAP, Controls, Zar, LTC, "
                           "NLTC, Kaplan-Rubens, Kaplan-Rubens2 and option codes such as (DL) or none");
    }
    if (comma == text.size()) break;
  }
  return selection;
}

}  // namespace kestro
