// kestro-hand: the hands a player held. Every count of each hand and of the pair (HCP,
// the named evaluations, the option combinations asked for, the user's own counts,
// shape, fits and stoppers); what the library says about pairs like this one (how many,
// their double-dummy tricks, how often game and slam make, the decisions with their
// intervals); with all four hands, their double-dummy tricks and par by DDS.

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "analysis/hands/hand_counts.h"
#include "analysis/hands/pair_lookup.h"
#include "base/json_text.h"
#include "base/number_text.h"
#include "tools/common/library_source.h"
#include "tools/common/stop_signals.h"
#include "tools/common/terminal_progress.h"
#include "tools/hand/hand_arguments.h"
#ifdef KESTRO_HAND_WITH_DDS
#include "tools/hand/dds_on_demand.h"
#endif

namespace {

using kestro::tools::Tool;

// Counts the bridge hands given on the command line, looks up similar pairs in a library, and
// prints the result as text or as one JSON object. Evaluate does the work in order: counts of
// hands and pairs, the double-dummy solution when all four hands are known, the library lookup,
// then the output. The Print functions and the Json functions are two renderings of the same
// results, so a new field usually belongs in both. A library that cannot be used is reported only
// after the counts are printed, while a solver or lookup failure ends the run before any output.
std::string VersionNote() {
#ifdef KESTRO_HAND_WITH_DDS
  return "with DDS";
#else
  return "";
#endif
}

// The order of the fields matters: name, usage, description, closing notes, then the function that
// supplies the version note. VersionNote is passed as a function, not called here.
const kestro::tools::ToolText kHandText{
    "kestro-hand",
    {"HAND [HAND] --seat --count --scoring --vulnerability --json --folder --library"},
    "The hands you held: every count of each hand and of the pair (HCP, Fifths, BUM-RAP,\n"
    "Controls, Zar, LTC, NLTC, Kaplan-Rubens, the option combinations and your own counts\n"
    "asked for; shape, fits and stoppers), each on a line of its own with its name first;\n"
    "then the library's pairs like these (the same value of the count, the same shape\n"
    "class of each hand and the same longest fit; with one hand, the pairs where one hand\n"
    "matches): how many, their double-dummy tricks in each strain, how often game and\n"
    "slam make in the strain they would play (a major fit of eight cards, else notrump),\n"
    "and whether to bid them. With all four hands, their double-dummy tricks and par.\n",
    "Nothing is written.\n"
    "Exit status: 0 success, 1 failure (no library, a file that cannot be read), 2 bad\n"
    "arguments or a bad hand.\n",
    VersionNote};

// Indexed by seat number, so the order must stay that of the seat constants. Partners are two
// apart: West and East are 0 and 2, North and South 1 and 3.
constexpr const char* kSeatNames[kestro::kSeats] = {"West", "North", "East", "South"};
// Indexed by the pair number in PairCount, 0 for West-East and 1 for North-South.
constexpr const char* kPairNames[2] = {"West-East", "North-South"};
constexpr const char* kSuitNames[kestro::kSuits] = {"spades", "hearts", "diamonds", "clubs"};
constexpr const char* kSuitLetters[kestro::kSuits] = {"S", "H", "D", "C"};

// Counts are held as whole units so that fractional evaluations stay exact; the scale says how
// many units make one point. With a scale of 10, 125 units become 12.5. A scale of 1 takes the
// integer path and skips the division.
std::string CountValue(kestro::NamedCount count, int units) {
  const int scale = kestro::NamedCountScale(count).scale;
  return scale == 1 ? kestro::IntToText(units) : kestro::DecimalText(static_cast<double>(units) / scale);
}

// Takes a fraction, not a percentage: 0.558 gives "55.8%". NaN or infinity, as when there is
// nothing to divide by, becomes "-".
std::string Percent(double rate) {
  return std::isfinite(rate) ? kestro::FixedText(100.0 * rate, 1) + "%" : std::string("-");
}

// "55.8–59.8%" for rates; "-7.75 to 4.33" where a value may be negative.
std::string RateRange(const kestro::Interval& interval) {
  return kestro::FixedText(100 * interval.low, 1) + "–" + kestro::FixedText(100 * interval.high, 1) + "%";
}
// Uses the word "to" because a dash beside a negative bound would read as a second minus sign.
std::string Range(double low, double high, int decimals) {
  return kestro::FixedText(low, decimals) + " to " + kestro::FixedText(high, decimals);
}

// Lists the stopped suits from spades down to clubs, so spades and clubs give "spades clubs", and
// no stopper at all gives "none" rather than a blank.
std::string Stoppers(const std::array<bool, kestro::kSuits>& stops) {
  std::string text;
  for (int suit = 0; suit < kestro::kSuits; ++suit)
    if (stops[static_cast<size_t>(suit)]) text += std::string(text.empty() ? "" : " ") + kSuitNames[suit];
  return text.empty() ? "none" : text;
}

std::string YesNo(bool value) { return value ? "yes" : "no"; }

// kNotrump must be tested first, since kSuitNames has entries for the four suits only. Any other
// value is used directly as an index and so has to be a suit number.
std::string Denomination(int denomination) {
  return denomination == kestro::kNotrump ? std::string("notrump") : std::string(kSuitNames[denomination]);
}

// Digits follow the size of the scoring's unit: whole numbers for total points, two decimals for
// IMPs, and three for matchpoints, where gains are fractions of a board.
int Decimals(kestro::Scoring scoring) {
  return scoring == kestro::Scoring::kTotal ? 0 : scoring == kestro::Scoring::kImps ? 2 : 3;
}

// The switch has no default; the empty string after it covers a value outside the three cases. A
// new scoring needs a case here and a choice in Decimals.
const char* Unit(kestro::Scoring scoring) {
  switch (scoring) {
    case kestro::Scoring::kImps: return "IMPs";
    case kestro::Scoring::kMatchpoints: return "matchpoints less 1/2";
    case kestro::Scoring::kTotal: return "total points";
  }
  return "";
}

// "bid it", "do not bid it", or "too close to call" when the interval holds no gain.
const char* Advice(const kestro::LookupDecision& d) {
  // This test comes first because a NaN gain fails every comparison below and would otherwise end
  // as "do not bid it".
  if (!std::isfinite(d.summary.gain)) return "no pairs";
  // With an interval, both bounds must lie on the same side of zero for firm advice: 0.10 to 0.40
  // gives "bid it", while -0.20 to 0.30 is too close. A bound of exactly zero also counts as too
  // close.
  if (std::isfinite(d.gainLow) && std::isfinite(d.gainHigh)) {
    if (d.gainLow > 0) return "bid it";
    if (d.gainHigh < 0) return "do not bid it";
    return "too close to call";
  }
  // Reached when the gain is known but a bound of its interval is not finite. The sign of the gain
  // alone then decides, and a gain of exactly zero gives "do not bid it".
  return d.summary.gain > 0 ? "bid it" : "do not bid it";
}

// ---- the text ----

void PrintHand(const kestro::CardHolders& cards, const kestro::HandCount& hand) {
  // The cards come from the holders and the counts from HandCount, joined only by hand.seat, so
  // both must describe the same deal.
  std::printf("%s  %s\n", kSeatNames[hand.seat], kestro::DealerHandText(cards, hand.seat).c_str());
  for (const kestro::NamedCount count : kestro::kAllNamedCounts)
    std::printf("%s %s\n", kestro::NamedCountName(count),
                CountValue(count, hand.named[static_cast<size_t>(count)]).c_str());
  std::printf("Length points %d\n", hand.lengthPoints);
  std::printf("Shape %s %s\n", kestro::PatternText(hand.pattern).c_str(), kestro::ShapeClassName(hand.shape));
  std::printf("Five-card major %s\n", YesNo(hand.fiveCardMajor).c_str());
  std::printf("Singleton or void %s\n", YesNo(hand.singletonOrVoid).c_str());
  std::printf("Six-card suit %s\n", YesNo(hand.sixCardSuit).c_str());
  std::printf("Stoppers %s\n", Stoppers(hand.stops).c_str());
  std::printf("\n");
}

void PrintContract(const char* name, const kestro::ContractParts& contract) {
  // The pattern limit passes only on equality with kPatternPasses; any other value prints as
  // "fails".
  std::printf("%s %s, declarer %s, pattern limit %s\n", name, Denomination(contract.denomination).c_str(),
              kSeatNames[contract.declarer], contract.pattern == kestro::kPatternPasses ? "passes" : "fails");
}

void PrintPair(const kestro::PairCount& pair) {
  // The heading explains that LTC and NLTC change meaning here: for one hand they are losers, for
  // the pair they are tricks. Hands of 7 and 8 losers predict 24 - 15 = 9 tricks.
  std::printf("%s together (LTC and NLTC: the tricks they predict, 24 less the losers)\n", kPairNames[pair.pair]);
  for (const kestro::NamedCount count : kestro::kAllNamedCounts)
    std::printf("%s %s\n", kestro::NamedCountName(count),
                CountValue(count, pair.named[static_cast<size_t>(count)]).c_str());
  std::printf("Longest fit %d %s\n", pair.longest.length, kSuitNames[pair.longest.suit]);
  std::printf("Major fit %d %s\n", pair.major.length, kSuitNames[pair.major.suit]);
  std::printf("4-4 fit %s\n", YesNo(pair.fourFour).c_str());
  std::printf("Stoppers %s\n", Stoppers(pair.stops).c_str());
  PrintContract("Contract", pair.notrump);
  // Both lines carry the label "Contract"; the strain printed after it tells them apart.
  PrintContract("Contract", pair.suit);
  for (const kestro::CombinationValue& value : pair.combinations) {
    // An empty optional means the combination gave no value for that contract, so it prints as
    // "left out" and cannot be mistaken for zero points.
    const auto points = [](const std::optional<int>& p) { return p ? std::to_string(*p) : std::string("left out"); };
    std::printf("%s %s in notrump, %s in %s\n", value.name.c_str(), points(value.notrump).c_str(),
                points(value.suit).c_str(), kSuitNames[pair.suit.denomination]);
  }
  // A user count holds either a value or a fault explaining why it has none. A count that fails
  // still gets its line, and the others are printed as usual.
  for (const kestro::UserCountValue& value : pair.user)
    std::printf("%s %s\n", value.name.c_str(),
                value.value ? kestro::DecimalText(*value.value).c_str() : ("fails: " + value.fault).c_str());
  std::printf("\n");
}

void PrintAnswer(const kestro::PairAnswer& answer, const kestro::HandArguments& arguments) {
  std::printf("Pairs like %s: %s\n", answer.description.Caption().c_str(),
              kestro::ThousandsText(answer.pairs).c_str());
  // Leaving here keeps the shares below from dividing by zero and the means and rates from being
  // printed with no pairs behind them.
  if (answer.pairs == 0) {
    std::printf("The library holds no such pair.\n\n");
    return;
  }
  // A small sample only earns a warning; the figures still follow.
  if (answer.Few())
    std::printf("Fewer than %d pairs: too few to say much; the figures below are of %s %s.\n",
                kestro::kMinDecisionHands, kestro::ThousandsText(answer.pairs).c_str(),
                answer.pairs == 1 ? "pair" : "pairs");
  for (int s = 0; s < kestro::kLookupStrains; ++s) {
    const kestro::StrainTricks& strain = answer.strains[static_cast<size_t>(s)];
    // Builds the distribution of tricks, leaving out counts that no pair reached. With 25 of 200
    // pairs at nine tricks it gains " 9:12.5%". Each entry brings its own leading space, which is
    // why the format below has none after the semicolon.
    std::string spread;
    for (int tricks = 0; tricks < kestro::kTrickRows; ++tricks)
      if (strain.pairs[static_cast<size_t>(tricks)] > 0)
        spread += " " + std::to_string(tricks) + ":" +
                  Percent(static_cast<double>(strain.pairs[static_cast<size_t>(tricks)]) / answer.pairs);
    std::printf("Tricks %s %s (95%%: %s);%s\n", kestro::LookupStrainName(static_cast<kestro::LookupStrain>(s)),
                kestro::FixedText(strain.mean, 2).c_str(),
                Range(strain.meanInterval.low, strain.meanInterval.high, 2).c_str(), spread.c_str());
  }
  for (const kestro::Decision decision : kestro::kAllDecisions) {
    const kestro::ContractChance& chance = answer.makes[static_cast<size_t>(decision)];
    std::printf("Makes %s %s (95%%: %s)\n", kestro::DecisionName(decision), Percent(chance.rate).c_str(),
                RateRange(chance.interval).c_str());
  }
  // Prints one line for each decision, vulnerability and scoring asked for. JsonAnswer walks the
  // same three loops in the same order, so the two outputs list the decisions alike.
  for (const kestro::Decision decision : kestro::kAllDecisions)
    for (const int vulnerable : arguments.vulnerabilities)
      for (const kestro::Scoring scoring : arguments.scorings) {
        // The vulnerability is both an array index and a flag: 0 is printed as "none" and any
        // other value as "vul".
        const kestro::LookupDecision& d =
            answer.decisions[static_cast<int>(decision)][vulnerable][static_cast<int>(scoring)];
        const int places = Decimals(scoring);
        // Stays empty unless both bounds are finite, so the line then shows the gain alone. The
        // text is passed through %s, so its percent sign is single, unlike those written in the
        // format strings.
        std::string interval;
        if (std::isfinite(d.gainLow) && std::isfinite(d.gainHigh))
          interval = " (95%: " + Range(d.gainLow, d.gainHigh, places) + ")";
        std::printf("Bid %s %s %s: gain %s %s a board%s, break-even %s: %s\n", kestro::DecisionName(decision),
                    vulnerable ? "vul" : "none", kestro::ScoringName(scoring),
                    kestro::FixedText(d.summary.gain, places).c_str(), Unit(scoring), interval.c_str(),
                    Percent(d.summary.breakEven).c_str(), Advice(d));
      }
  std::printf("\n");
}

// ---- the JSON ----

std::string JsonNamed(const std::array<int, kestro::kNamedCounts>& named) {
  // The opening brace makes the length 1, so a length above 1 means that an entry has been written
  // and a comma is due.
  std::string text = "{";
  for (const kestro::NamedCount count : kestro::kAllNamedCounts) {
    if (text.size() > 1) text += ", ";
    // Divides by the scale just as CountValue does, so the JSON holds points and not the stored
    // units.
    const int scale = kestro::NamedCountScale(count).scale;
    text += kestro::JsonQuoted(kestro::NamedCountName(count)) + ": " +
            kestro::JsonNumber(static_cast<double>(named[static_cast<size_t>(count)]) / scale);
  }
  return text + "}";
}

std::string JsonStoppers(const std::array<bool, kestro::kSuits>& stops) {
  // Unlike the text form, which says "none", no stoppers gives an empty array.
  std::string text = "[";
  for (int suit = 0; suit < kestro::kSuits; ++suit)
    if (stops[static_cast<size_t>(suit)]) text += std::string(text.size() > 1 ? ", " : "") + kestro::JsonQuoted(kSuitNames[suit]);
  return text + "]";
}

std::string JsonHand(const kestro::CardHolders& cards, const kestro::HandCount& hand) {
  // The object is put together by hand: strings go through JsonQuoted, while numbers and the words
  // true and false are appended bare. A new text field needs the quoting as well.
  std::string text = "{\"seat\": " + kestro::JsonQuoted(kSeatNames[hand.seat]) +
                     ", \"cards\": " + kestro::JsonQuoted(kestro::DealerHandText(cards, hand.seat)) +
                     ", \"counts\": " + JsonNamed(hand.named) + ", \"lengthPoints\": " + std::to_string(hand.lengthPoints) +
                     ", \"pattern\": " + kestro::JsonQuoted(kestro::PatternText(hand.pattern)) +
                     ", \"shape\": " + kestro::JsonQuoted(kestro::ShapeClassName(hand.shape)) +
                     ", \"fiveCardMajor\": " + (hand.fiveCardMajor ? "true" : "false") +
                     ", \"singletonOrVoid\": " + (hand.singletonOrVoid ? "true" : "false") +
                     ", \"sixCardSuit\": " + (hand.sixCardSuit ? "true" : "false") +
                     ", \"stoppers\": " + JsonStoppers(hand.stops) + "}";
  return text;
}

std::string JsonContract(const kestro::ContractParts& contract) {
  return "{\"strain\": " + kestro::JsonQuoted(Denomination(contract.denomination)) +
         ", \"declarer\": " + kestro::JsonQuoted(kSeatNames[contract.declarer]) +
         ", \"patternLimit\": " + (contract.pattern == kestro::kPatternPasses ? "true" : "false") + "}";
}

std::string JsonPair(const kestro::PairCount& pair) {
  // The contract in the longest fit is pair.suit, written under the key "longestFitContract";
  // pair.notrump has the key "notrump".
  std::string text = "{\"pair\": " + kestro::JsonQuoted(kPairNames[pair.pair]) + ", \"counts\": " + JsonNamed(pair.named) +
                     ", \"longestFit\": {\"length\": " + std::to_string(pair.longest.length) +
                     ", \"suit\": " + kestro::JsonQuoted(kSuitNames[pair.longest.suit]) + "}" +
                     ", \"majorFit\": {\"length\": " + std::to_string(pair.major.length) +
                     ", \"suit\": " + kestro::JsonQuoted(kSuitNames[pair.major.suit]) + "}" +
                     ", \"fourFourFit\": " + (pair.fourFour ? "true" : "false") +
                     ", \"stoppers\": " + JsonStoppers(pair.stops) + ", \"notrump\": " + JsonContract(pair.notrump) +
                     ", \"longestFitContract\": " + JsonContract(pair.suit) + ", \"combinations\": [";
  for (size_t i = 0; i < pair.combinations.size(); ++i) {
    const kestro::CombinationValue& value = pair.combinations[i];
    // The same empty optional that the text shows as "left out" becomes a JSON null here.
    const auto points = [](const std::optional<int>& p) { return p ? std::to_string(*p) : std::string("null"); };
    text += std::string(i ? ", " : "") + "{\"name\": " + kestro::JsonQuoted(value.name) +
            ", \"notrump\": " + points(value.notrump) + ", \"suit\": " + points(value.suit) + "}";
  }
  text += "], \"userCounts\": [";
  for (size_t i = 0; i < pair.user.size(); ++i) {
    // A count that failed gets a null value and an extra "fault" key; one that succeeded has no
    // "fault" key at all.
    const kestro::UserCountValue& value = pair.user[i];
    text += std::string(i ? ", " : "") + "{\"name\": " + kestro::JsonQuoted(value.name) +
            ", \"value\": " + (value.value ? kestro::JsonNumber(*value.value) : std::string("null")) +
            (value.value ? std::string() : ", \"fault\": " + kestro::JsonQuoted(value.fault)) + "}";
  }
  return text + "]}";
}

std::string JsonAnswer(const kestro::PairAnswer& answer, const kestro::HandArguments& arguments) {
  // There is no early return for zero pairs as in PrintAnswer, so a reader of the JSON finds the
  // same keys whatever the library held.
  std::string text = "{\"pairsLike\": " + kestro::JsonQuoted(answer.description.Caption()) +
                     ", \"hands\": " + std::to_string(answer.description.hands) +
                     ", \"pairs\": " + std::to_string(answer.pairs) + ", \"few\": " + (answer.Few() ? "true" : "false") +
                     ", \"tricks\": {";
  for (int s = 0; s < kestro::kLookupStrains; ++s) {
    const kestro::StrainTricks& strain = answer.strains[static_cast<size_t>(s)];
    // With no pairs, NAN is passed in place of the strain's own mean and bounds, so their stored
    // values are not presented as measurements.
    text += std::string(s ? ", " : "") + kestro::JsonQuoted(kestro::LookupStrainName(static_cast<kestro::LookupStrain>(s))) +
            ": {\"mean\": " + kestro::JsonNumber(answer.pairs ? strain.mean : NAN) +
            ", \"low\": " + kestro::JsonNumber(answer.pairs ? strain.meanInterval.low : NAN) +
            ", \"high\": " + kestro::JsonNumber(answer.pairs ? strain.meanInterval.high : NAN) + ", \"pairs\": [";
    // These are raw numbers of pairs, with the zeros kept, so the position in the array is the
    // trick count. The text output shows shares instead.
    for (int tricks = 0; tricks < kestro::kTrickRows; ++tricks)
      text += std::string(tricks ? ", " : "") + std::to_string(strain.pairs[static_cast<size_t>(tricks)]);
    text += "]}";
  }
  text += "}, \"makes\": {";
  for (const kestro::Decision decision : kestro::kAllDecisions) {
    const kestro::ContractChance& chance = answer.makes[static_cast<size_t>(decision)];
    // The comma is left out for kGame alone, which relies on kGame being first in kAllDecisions.
    // Putting another decision ahead of it would break the JSON.
    text += std::string(decision == kestro::Decision::kGame ? "" : ", ") + kestro::JsonQuoted(kestro::DecisionName(decision)) +
            ": {\"rate\": " + kestro::JsonNumber(chance.rate) + ", \"low\": " + kestro::JsonNumber(chance.interval.low) +
            ", \"high\": " + kestro::JsonNumber(chance.interval.high) + "}";
  }
  text += "}, \"decisions\": [";
  // Three nested loops share one flat array, so no single index tells which entry is first; this
  // flag does.
  bool first = true;
  for (const kestro::Decision decision : kestro::kAllDecisions)
    for (const int vulnerable : arguments.vulnerabilities)
      for (const kestro::Scoring scoring : arguments.scorings) {
        const kestro::LookupDecision& d =
            answer.decisions[static_cast<int>(decision)][vulnerable][static_cast<int>(scoring)];
        text += std::string(first ? "" : ", ") + "{\"decision\": " + kestro::JsonQuoted(kestro::DecisionName(decision)) +
                ", \"vulnerability\": " + kestro::JsonQuoted(kestro::VulnerabilityName(vulnerable)) +
                ", \"scoring\": " + kestro::JsonQuoted(kestro::ScoringName(scoring)) +
                ", \"makeRate\": " + kestro::JsonNumber(d.summary.makeRate) +
                ", \"gain\": " + kestro::JsonNumber(d.summary.gain) + ", \"gainLow\": " + kestro::JsonNumber(d.gainLow) +
                ", \"gainHigh\": " + kestro::JsonNumber(d.gainHigh) +
                ", \"breakEven\": " + kestro::JsonNumber(d.summary.breakEven) +
                ", \"advice\": " + kestro::JsonQuoted(Advice(d)) + "}";
        first = false;
      }
  return text + "]}";
}

// ---- double dummy ----

struct DoubleDummy {
  // Set only once the solver has succeeded. The output tests it before touching the table or the
  // pars, so a deal without four known hands shows no double-dummy part.
  bool solved = false;
  kestro::TrickTable table;
  struct Par {
    std::string vulnerability;
    // Index 1 is the par when East-West open, index 0 the figure printed first. The contracts use
    // the same index.
    int score[2] = {0, 0};
    std::vector<std::string> contracts[2];
  };
  std::vector<Par> pars;
};

#ifdef KESTRO_HAND_WITH_DDS
// Solves the tricks and the par for the vulnerabilities asked for, then pairs each result with its
// name. It appends to out.pars, so out should start empty. On failure it returns before setting
// out.solved, though the solver has been given out.table directly.
kestro::Status SolveDeal(const kestro::CardHolders& cards, const kestro::HandArguments& arguments, DoubleDummy& out) {
  struct Case {
    const char* name;
    kestro::ParVulnerability vulnerable;
  };
  std::vector<Case> cases;
  // The flags are North-South first, then East-West. "none" and "vul" give one case each, and any
  // other setting gives all four combinations.
  if (arguments.vulnerability == "none") cases = {{"none", {false, false}}};
  else if (arguments.vulnerability == "vul") cases = {{"both", {true, true}}};
  else cases = {{"none", {false, false}}, {"North-South", {true, false}}, {"East-West", {false, true}}, {"both", {true, true}}};
  std::vector<kestro::ParVulnerability> vulnerabilities;
  // Keeps the order of the cases, because the results are matched to their names by position
  // below.
  for (const Case& c : cases) vulnerabilities.push_back(c.vulnerable);
  std::vector<kestro::ParResult> pars;
  const kestro::Status status = kestro::SolveDealAndPar(cards, vulnerabilities, out.table, pars);
  if (!status) return status;
  out.solved = true;
  // Relies on the solver returning one result per vulnerability, in the order given.
  for (size_t i = 0; i < cases.size(); ++i) {
    DoubleDummy::Par entry;
    entry.vulnerability = cases[i].name;
    for (int side = 0; side < 2; ++side) {
      entry.score[side] = pars[i].score[side];
      entry.contracts[side] = pars[i].contracts[side];
    }
    out.pars.push_back(entry);
  }
  return kestro::Status::Ok();
}
#endif

std::string Contracts(const std::vector<std::string>& contracts) {
  std::string text;
  for (const std::string& c : contracts) text += (text.empty() ? "" : " ") + c;
  return text;
}

void PrintDoubleDummy(const DoubleDummy& dd) {
  std::printf("Double-dummy tricks    NT   S   H   D   C\n");
  // Partners are printed next to each other, which makes their tricks easy to compare. The JSON
  // goes by seat number instead, starting at West.
  for (const int seat : {kestro::kNorth, kestro::kSouth, kestro::kEast, kestro::kWest}) {
    std::printf("Tricks %-15s", kSeatNames[seat]);
    for (int d = 0; d < kestro::kDenominations; ++d) std::printf(" %3d", dd.table.tricks[seat][d]);
    std::printf("\n");
  }
  // The par for East-West opening is added only if its score or its contracts differ from the
  // first; usually who opens makes no difference. The JSON always gives both.
  for (const DoubleDummy::Par& par : dd.pars) {
    std::printf("Par vulnerable %s: %+d (%s)", par.vulnerability.c_str(), par.score[0], Contracts(par.contracts[0]).c_str());
    if (par.score[1] != par.score[0] || par.contracts[1] != par.contracts[0])
      std::printf("; East-West opening: %+d (%s)", par.score[1], Contracts(par.contracts[1]).c_str());
    std::printf("\n");
  }
  std::printf("\n");
}

std::string JsonDoubleDummy(const DoubleDummy& dd) {
  // The columns of the trick table start with notrump, matching the heading in PrintDoubleDummy.
  // kSuitNames starts at spades, so it cannot be indexed by these columns.
  static constexpr const char* kDenominationKeys[kestro::kDenominations] = {"NT", "S", "H", "D", "C"};
  std::string text = "{\"tricks\": {";
  for (int seat = 0; seat < kestro::kSeats; ++seat) {
    text += std::string(seat ? ", " : "") + kestro::JsonQuoted(kSeatNames[seat]) + ": {";
    for (int d = 0; d < kestro::kDenominations; ++d)
      text += std::string(d ? ", " : "") + kestro::JsonQuoted(kDenominationKeys[d]) + ": " + std::to_string(dd.table.tricks[seat][d]);
    text += "}";
  }
  text += "}, \"par\": [";
  for (size_t i = 0; i < dd.pars.size(); ++i) {
    const DoubleDummy::Par& par = dd.pars[i];
    text += std::string(i ? ", " : "") + "{\"vulnerable\": " + kestro::JsonQuoted(par.vulnerability) +
            ", \"score\": " + std::to_string(par.score[0]) + ", \"contracts\": " + kestro::JsonQuoted(Contracts(par.contracts[0])) +
            ", \"scoreEastWestOpening\": " + std::to_string(par.score[1]) +
            ", \"contractsEastWestOpening\": " + kestro::JsonQuoted(Contracts(par.contracts[1])) + "}";
  }
  return text + "]}";
}

// Returns the exit status. The results are gathered first and rendered at the end, so a failure
// along the way does not leave half an answer on standard output.
int Evaluate(const kestro::HandArguments& arguments) {
  const Tool tool(kHandText.name);
  const kestro::GivenHands given = kestro::GivenHandsOf(arguments.cards);
  const kestro::Deal deal = kestro::DealOfGivenHands(arguments.cards);

  std::vector<kestro::HandCount> hands;
  for (const int seat : given.seats) hands.push_back(kestro::CountHand(deal, seat));
  std::vector<kestro::PairCount> pairs;
  // Only pairs with both hands given are listed in given.pairs, so a single hand leaves this list
  // empty.
  for (const int pair : given.pairs) pairs.push_back(kestro::CountPair(deal, pair, arguments.combinations, arguments.userCounts));

  DoubleDummy dd;
  if (given.Whole()) {
#ifdef KESTRO_HAND_WITH_DDS
    // A solver failure ends the run here, before the counts are printed.
    if (const kestro::Status solved = SolveDeal(arguments.cards, arguments, dd); !solved) return tool.Fail(solved.message());
#else
    tool.Say("this build has no double-dummy solver: the four hands' tricks and par are left out");
#endif
  }

  // The library's pairs like each pair given, and like each hand whose partner is not.
  const std::vector<kestro::PairDescription> descriptions =
      kestro::DescribeGivenHands(deal, given, arguments.lookupCount);

  kestro::AnalysisSource source;
  // Holds the reason the library could not be used, so that the counts, which do not depend on it,
  // are still printed before the run is reported as failed.
  std::string libraryFailure;
  // Stays empty when no lookup was made, and the output below uses that to leave out the library
  // part.
  std::vector<kestro::PairAnswer> answers;
  kestro::tools::TerminalProgress progress;
  // The number of deals is optional. Unset differs from 0, so the library is read by default; an
  // explicit 0 skips it without counting as a failure.
  if (arguments.deals != 0) {
    if (const kestro::Status opened = kestro::tools::OpenLibrarySource(tool, arguments.folder, arguments.libraries,
                                                                       arguments.libraryReading, source);
        !opened) {
      libraryFailure = opened.message();
    } else if (source.library.dealCount == 0) {
      libraryFailure = source.library.libraryPath + " holds no deals";
    } else {
      kestro::DecisionControl control;
      control.threads = arguments.threads;
      control.deals = arguments.deals;
      control.replicates = arguments.replicates;
      control.seed = arguments.seed;
      // A pointer to the shared flag lets the lookup notice a stop request while it is running.
      control.stop = &kestro::tools::StopFlag();
      // The callback captures progress by reference, so progress has to outlive the lookup. JSON
      // runs show no progress.
      if (!arguments.json) control.progress = [&](int64_t done, int64_t total) { progress.Show(done, total, "deals"); };
      const kestro::Status status = kestro::LookUpPairs(source, descriptions, control, answers);
      // Ends the progress line before the status is examined, so that an error message starts on a
      // line of its own.
      progress.EndLine();
      if (!status) return tool.Fail(status.message());
      // Tested apart from the status, so that an answer cut short by a stop request is not shown
      // as if it covered all the deals.
      if (kestro::tools::StopRequested()) return tool.Fail("interrupted: the library's answer was not finished");
    }
  }
  // The number shown is what could be read, not what was asked for: 5000 asked of a library of
  // 2000 gives 2000, and with no limit it is the whole library.
  const int64_t deals = arguments.deals ? std::min<int64_t>(*arguments.deals, source.library.dealCount)
                                        : source.library.dealCount;

  if (arguments.json) {
    std::string text = "{\"hands\": [";
    for (size_t i = 0; i < hands.size(); ++i) text += std::string(i ? ", " : "") + JsonHand(arguments.cards, hands[i]);
    text += "], \"pairs\": [";
    for (size_t i = 0; i < pairs.size(); ++i) text += std::string(i ? ", " : "") + JsonPair(pairs[i]);
    text += "]";
    // The "library" and "like" keys are left out together when there are no answers, so a reader
    // must treat them as optional, like "doubleDummy".
    if (!answers.empty()) {
      text += ", \"library\": {\"name\": " + kestro::JsonQuoted(source.library.libraryPath) +
              ", \"deals\": " + std::to_string(deals) + ", \"count\": " +
              kestro::JsonQuoted(kestro::NamedCountName(arguments.lookupCount)) + "}, \"like\": [";
      for (size_t i = 0; i < answers.size(); ++i) text += std::string(i ? ", " : "") + JsonAnswer(answers[i], arguments);
      text += "]";
    }
    if (dd.solved) text += ", \"doubleDummy\": " + JsonDoubleDummy(dd);
    // The outer closing brace is in this format string, not in text, so anything added to the
    // object has to go in before this line.
    std::printf("%s}\n", text.c_str());
  } else {
    for (const kestro::HandCount& hand : hands) PrintHand(arguments.cards, hand);
    for (const kestro::PairCount& pair : pairs) PrintPair(pair);
    // User counts are worked out in CountPair alone, so with one hand they would vanish without a
    // word; this line says why.
    if (given.seats.size() == 1 && !arguments.userCounts.empty())
      std::printf("Counts of your own are counted on a pair: give partner's hand too.\n\n");
    if (dd.solved) PrintDoubleDummy(dd);
    if (!answers.empty()) {
      std::printf("Library %s, %s deals, pairs turned to sit North-South, matched by %s\n",
                  source.library.libraryPath.c_str(), kestro::ThousandsText(deals).c_str(),
                  kestro::NamedCountName(arguments.lookupCount));
      std::printf("Tricks: the mean with its 95%% interval, then the share of the pairs at each trick count.\n");
      std::printf("Makes and bids in the strain each pair would play (a major fit of eight cards or more, else "
                  "notrump); gains against a table that stops lower, double dummy, undoubled.\n\n");
      for (const kestro::PairAnswer& answer : answers) PrintAnswer(answer, arguments);
    }
  }
  // Comes after the output on purpose: the counts are already printed, in text or as a complete
  // JSON object, and the exit status still tells a script that the library gave no answer.
  if (!libraryFailure.empty())
    return tool.Fail(libraryFailure + ": the counts above need no library; give --library FILE for its answer");
  return kestro::tools::kExitSuccess;
}

}  // namespace

// RunTool is given the option declarations, the argument check and Evaluate, and its result
// becomes the exit status.
int main(int argc, char** argv) {
  const int status = kestro::tools::RunTool<kestro::HandArguments>(
      Tool(kHandText.name), kHandText, argc, argv, kestro::DeclareHandOptions, kestro::CheckHandArguments, Evaluate);
#ifdef KESTRO_HAND_WITH_DDS
  // In a build with DDS the status leaves through EndProcessAfterDds, so a return added earlier in
  // main would bypass that step.
  return kestro::EndProcessAfterDds(status);
#else
  return status;
#endif
}
