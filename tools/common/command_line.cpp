/*
 * Turns a table of options into a parser, a check of the files named, and the help texts. Each
 * adding method wraps its target in a take function that answers with an empty string to accept a
 * value or with the sentence that refuses it. Parse walks argv once, finds each argument in the
 * table and passes its value to take, so values land in the tool's own variables while the outcome
 * carries the verdict and the files named. CheckGivenFiles then works on those files, after a
 * parse. The table must be filled before Parse runs, and the variables behind the targets must
 * still be alive then.
 */
#include "tools/common/command_line.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <set>
#include <system_error>

#include "files/file_kind.h"

namespace kestro::tools {
namespace {

// Parse matches these two itself before it consults the table, so a table entry of either name
// would not be reached.
constexpr char kHelpName[] = "--help", kVersionName[] = "--version";
// The synopsis wraps before the first column, the texts of the options before the
// second; an option's text starts after its name and value, or below them when those
// are longer than the third.
constexpr size_t kUsageWidth = 106, kHelpWidth = 100, kLongestShownBeside = 18;

std::string Joined(const std::vector<std::string>& words, std::string_view between) {
  std::string text;
  for (const std::string& word : words) text += (text.empty() ? "" : std::string(between)) + word;
  return text;
}

// The help text's lines after first, the others indented to column; a line longer than
// the room left is wrapped at its blanks, the continuation under the line's first word.
std::string Indented(std::string_view text, size_t column, const std::string& first) {
  // With column 22 the room is 78 characters; from column 80 on it stays at 20, so the subtraction
  // cannot wrap below zero.
  const size_t room = kHelpWidth > column + 20 ? kHelpWidth - column : 20;
  std::vector<std::string> lines;
  size_t start = 0;
  // The <= lets an empty text still give one empty line, so first is printed even for an option
  // without help. At the last line end is text.size(), start becomes one more, and the loop stops.
  while (start <= text.size()) {
    const size_t end = std::min(text.find('\n', start), text.size());
    std::string line(text.substr(start, end - start));
    start = end + 1;
    const size_t lead = std::min(line.find_first_not_of(' '), line.size());
    while (line.size() > room) {
      // The blank may sit at index room itself, which leaves a piece of exactly room characters. A
      // cut inside the leading blanks would split off an empty piece and get no further, so an
      // overlong first word is kept whole and cut at the next blank after it.
      size_t cut = line.rfind(' ', room);
      if (cut == std::string::npos || cut <= lead) cut = line.find(' ', room);
      // With no blank left to cut at, the line stays longer than the room rather than being broken
      // inside a word.
      if (cut == std::string::npos) break;
      lines.push_back(line.substr(0, cut));
      // The blank at the cut is dropped and the leading blanks are put back, so an indented line
      // continues at its own indent.
      line = std::string(lead, ' ') + line.substr(cut + 1);
    }
    lines.push_back(std::move(line));
  }
  std::string out;
  for (size_t k = 0; k < lines.size(); ++k) out += (k == 0 ? first : std::string(column, ' ')) + lines[k] + "\n";
  return out;
}

Option MakeOption(std::string name, std::string valueName, std::string help, ValueKind kind, bool repeatable = false) {
  Option option;
  option.name = std::move(name);
  option.valueName = std::move(valueName);
  option.help = std::move(help);
  option.kind = kind;
  option.repeatable = repeatable;
  return option;
}

}  // namespace

// Signs, blanks and an empty text are refused by the digit test, while leading zeros pass: "007"
// is 7. A number too large for 64 bits makes from_chars report an error, so it is refused instead
// of wrapping round.
std::optional<uint64_t> ParseWholeNumber(std::string_view text, uint64_t lowest, uint64_t highest) {
  if (text.empty() || text.find_first_not_of("0123456789") != std::string_view::npos) return std::nullopt;
  uint64_t value = 0;
  const auto [end, problem] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (problem != std::errc() || end != text.data() + text.size() || value < lowest || value > highest)
    return std::nullopt;
  return value;
}

std::string NumberRefusal(std::string_view name, uint64_t lowest, uint64_t highest, std::string_view value) {
  // A bound beyond any count a user means is not worth naming.
  std::string range;
  // From 1 up to a huge bound reads "of at least 1"; from 0 up, no range is named at all.
  if (highest >= 1'000'000'000'000u)
    range = lowest == 0 ? "" : " of at least " + std::to_string(lowest);
  else
    range = " from " + std::to_string(lowest) + " to " + std::to_string(highest);
  return std::string(name) + " takes a whole number" + range + ", not '" + std::string(value) + "'";
}

// The first entry of a name wins. The operands have an empty name, so Find("") finds them. The
// pointer leads into the table, and a later Add may leave it dangling.
const Option* CommandLine::Find(std::string_view name) const {
  for (const Option& option : options_)
    if (option.name == name) return &option;
  return nullptr;
}

Option& CommandLine::Add(Option option) {
  options_.push_back(std::move(option));
  return options_.back();
}

// The target is only ever set to true, so the caller gives it its starting value. Parse passes an
// empty value here because the empty valueName marks an option that consumes no further argument.
Option& CommandLine::Flag(std::string name, std::string help, bool* target) {
  Option option = MakeOption(std::move(name), "", std::move(help), ValueKind::kFlag);
  option.take = [target](std::string_view) {
    *target = true;
    return std::string();
  };
  return Add(std::move(option));
}

// The kind does not change how the value is stored; it decides whether Parse also records the
// value among the files to check.
Option& CommandLine::Text(std::string name, std::string valueName, std::string help, std::string* target,
                          ValueKind kind) {
  Option option = MakeOption(std::move(name), std::move(valueName), std::move(help), kind);
  option.take = [target](std::string_view value) {
    *target = std::string(value);
    return std::string();
  };
  return Add(std::move(option));
}

Option& CommandLine::Texts(std::string name, std::string valueName, std::string help,
                           std::vector<std::string>* target, ValueKind kind) {
  // The repeatable mark only adds "..." to the synopsis; Parse does not consult it. What keeps
  // every value is the appending below.
  Option option = MakeOption(std::move(name), std::move(valueName), std::move(help), kind, true);
  option.take = [target](std::string_view value) {
    target->emplace_back(value);
    return std::string();
  };
  return Add(std::move(option));
}

Option& CommandLine::Number(std::string name, std::string valueName, std::string help, uint64_t lowest,
                            uint64_t highest, std::function<void(uint64_t)> store) {
  // The name is copied here, not moved, because the function below needs it again for its refusal.
  Option option = MakeOption(name, std::move(valueName), std::move(help), ValueKind::kNumber);
  option.take = [name, lowest, highest, store = std::move(store)](std::string_view value) {
    const std::optional<uint64_t> number = ParseWholeNumber(value, lowest, highest);
    if (!number) return NumberRefusal(name, lowest, highest, value);
    // store is called only with a number already inside the range, so it may narrow it to any type
    // that holds highest.
    store(*number);
    return std::string();
  };
  return Add(std::move(option));
}

Option& CommandLine::Choice(std::string name, std::vector<std::string> words, std::string help,
                            std::string* target) {
  // The joined words become the value's name, so bin and asc show as "--form bin|asc" in the help.
  Option option = MakeOption(name, Joined(words, "|"), std::move(help), ValueKind::kWord);
  option.take = [name, words, target](std::string_view value) {
    // The match is exact, upper and lower case included. The refusal lists three words as "a, b or
    // c"; a single word stands alone, since the test for the first comes before the test for the
    // last.
    if (std::find(words.begin(), words.end(), value) == words.end()) {
      std::string list;
      for (size_t k = 0; k < words.size(); ++k)
        list += (k == 0 ? "" : k + 1 == words.size() ? " or " : ", ") + words[k];
      return name + " takes " + list + ", not '" + std::string(value) + "'";
    }
    *target = std::string(value);
    return std::string();
  };
  return Add(std::move(option));
}

Option& CommandLine::Operands(std::string valueName, std::string help,
                              std::function<std::string(std::string_view)> take) {
  // The empty name is what Parse looks for, and the input file kind makes it record each accepted
  // operand for CheckGivenFiles.
  Option option = MakeOption("", std::move(valueName), std::move(help), ValueKind::kInputFile, true);
  option.take = std::move(take);
  return Add(std::move(option));
}

// Values are stored as they are met, so after a refusal the targets of the earlier arguments have
// already changed.
ParseOutcome CommandLine::Parse(int argc, const char* const* argv) const {
  ParseOutcome outcome;
  const auto refuse = [&outcome](std::string message) {
    outcome.kind = ParseOutcome::Kind::kRefused;
    outcome.message = std::move(message);
    return outcome;
  };
  const Option* operands = Find("");
  // The option of each group given so far.
  std::vector<std::pair<std::string, std::string>> groupsGiven;
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    // Only an argument in an option's place is compared: after an option that takes a value,
    // "--help" is that value.
    if (argument == kHelpName || argument == "-h") {
      outcome.kind = ParseOutcome::Kind::kHelp;
      return outcome;
    }
    if (argument == kVersionName) {
      outcome.kind = ParseOutcome::Kind::kVersion;
      return outcome;
    }
    // A lone "-" is a word like any other (standard input, for a tool that reads it).
    const bool optionLike = argument.size() > 1 && argument[0] == '-';
    if (!optionLike) {
      if (operands == nullptr) return refuse("unknown argument '" + std::string(argument) + "'");
      if (std::string refused = operands->take(argument); !refused.empty()) return refuse(std::move(refused));
      if (operands->kind == ValueKind::kInputFile || operands->kind == ValueKind::kOutputFile)
        outcome.files.push_back({"", operands->kind, std::string(argument)});
      continue;
    }
    // The whole argument must equal a name, so "--threads=4" is unknown; the value has to be the
    // next argument.
    const Option* option = Find(argument);
    if (option == nullptr) return refuse("unknown argument '" + std::string(argument) + "'");
    // This also refuses the same option twice when it belongs to a group. Options without a group
    // may be repeated, and take decides what a second value does.
    if (!option->group.empty()) {
      for (const auto& [group, earlier] : groupsGiven)
        if (group == option->group)
          return refuse(std::string(argument) + " after " + earlier + ": give " +
                        Joined(GroupMembers(option->group), " or ") + " once");
      groupsGiven.emplace_back(option->group, option->name);
    }
    std::string_view value;
    if (!option->valueName.empty()) {
      // An empty value counts as a missing one. Any other next argument is taken even if it starts
      // with a dash, and the ++i keeps the loop from reading it again as an option.
      if (i + 1 >= argc || argv[i + 1][0] == '\0') return refuse(option->name + " needs a value");
      value = argv[++i];
    }
    if (std::string refused = option->take(value); !refused.empty()) return refuse(std::move(refused));
    if (option->kind == ValueKind::kInputFile || option->kind == ValueKind::kOutputFile ||
        option->kind == ValueKind::kFolder)
      outcome.files.push_back({option->name, option->kind, std::string(value)});
  }
  return outcome;
}

// Returns the first refusal met: all inputs are looked at before any output, so a bad input is
// reported ahead of a clash between outputs.
std::string CheckGivenFiles(const CommandLine& line, const std::vector<GivenFile>& files) {
  namespace fs = std::filesystem;
  std::vector<const GivenFile*> inputs, outputs;
  std::optional<fs::path> folder;
  // The current folder stands in only when the table has a folder option; a folder given replaces
  // it below, the last one winning. Without either, the library and results checks are skipped.
  for (const Option& option : line.options())
    if (option.kind == ValueKind::kFolder) folder = ".";
  for (const GivenFile& file : files) {
    if (file.kind == ValueKind::kInputFile) inputs.push_back(&file);
    else if (file.kind == ValueKind::kOutputFile) outputs.push_back(&file);
    else if (file.kind == ValueKind::kFolder) folder = file.value;
  }
  // Each name once: a library may be named thousands of times over.
  std::set<std::string_view> looked;
  // The pointers here and the views in looked refer into files, which must stay unchanged during
  // the check. Names are compared as spelled, so two spellings of one file are both looked at.
  std::vector<const GivenFile*> distinctInputs;
  for (const GivenFile* input : inputs)
    if (looked.insert(input->value).second) distinctInputs.push_back(input);
  for (const GivenFile* input : distinctInputs)
    if (std::string refused = NotARegularFileText(input->value); !refused.empty()) return refused;
  const auto named = [](const GivenFile& file) { return file.option.empty() ? file.value : file.option + " " + file.value; };
  // Two outputs that do not exist yet have no inode to compare, so their resolved paths are
  // compared as well: "out.csv" and "./out.csv" come out the same.
  const auto samePath = [](const fs::path& a, const fs::path& b) {
    if (SameFile(a, b)) return true;
    std::error_code error;
    const fs::path first = fs::weakly_canonical(fs::absolute(a, error), error);
    const fs::path second = fs::weakly_canonical(fs::absolute(b, error), error);
    return !error && first == second;
  };
  // Each output meets only those before it, so a pair is compared once and the message names the
  // earlier one first.
  for (size_t k = 0; k < outputs.size(); ++k) {
    const GivenFile& output = *outputs[k];
    for (size_t earlier = 0; earlier < k; ++earlier)
      if (samePath(outputs[earlier]->value, output.value))
        return named(*outputs[earlier]) + " and " + named(output) + " are one file; give each output a file of its own";
    for (const GivenFile* input : distinctInputs)
      if (SameFile(input->value, output.value))
        return output.value + " is also an input (" + named(*input) + "); write the output elsewhere";
    if (!folder) continue;
    for (const char* library : {"Library.bin", "Library.asc"})
      if (SameFile(*folder / library, output.value))
        return output.value + " is the library of the program folder " + folder->string() +
               "; write the output elsewhere";
    std::error_code error;
    const fs::path results = *folder / "DataFiles";
    // A folder without DataFiles has no results to protect, so the walk is skipped.
    if (!fs::is_directory(results, error)) continue;
    // The walk goes through all subfolders and is repeated for each output. The error_code forms
    // end it on a failure instead of throwing.
    for (fs::recursive_directory_iterator file(results, error), end; !error && file != end; file.increment(error))
      if (SameFile(file->path(), output.value))
        return output.value + " is one of the results of the program folder " + folder->string() + " (" +
               fs::relative(file->path(), *folder, error).string() + "); write the output elsewhere";
  }
  return std::string();
}

std::string CommandLine::Shown(const Option& option) const {
  if (option.name.empty()) return option.valueName;
  return option.valueName.empty() ? option.name : option.name + " " + option.valueName;
}

std::vector<std::string> CommandLine::GroupMembers(const std::string& group) const {
  std::vector<std::string> members;
  for (const Option& option : options_)
    if (option.group == group) members.push_back(option.name);
  return members;
}

std::string CommandLine::Usage(const std::vector<std::string>& forms) const {
  std::vector<std::string> lines = forms;
  // The default synopsis is built as a form of the same syntax a tool would pass, so both go
  // through the same wrapping and bracketing below.
  if (lines.empty()) {
    // Every option, optional, the members of a group as one choice.
    std::string form;
    std::vector<std::string> groupsDone;
    if (const Option* operands = Find(""); operands != nullptr) form = operands->valueName;
    for (const Option& option : options_) {
      if (option.hidden || option.name.empty()) continue;
      std::string word = option.name;
      if (!option.group.empty()) {
        // A group appears once, at the place of its first listed member.
        if (std::find(groupsDone.begin(), groupsDone.end(), option.group) != groupsDone.end()) continue;
        groupsDone.push_back(option.group);
        word = Joined(GroupMembers(option.group), "|");
      }
      form += (form.empty() ? "" : " ") + word;
    }
    lines = {form};
  }
  const std::string lead = "Usage: " + program_ + " ";
  std::string text;
  for (size_t l = 0; l < lines.size(); ++l) {
    std::vector<std::string> pieces;
    size_t start = 0;
    const std::string& form = lines[l];
    while (start < form.size()) {
      const size_t end = std::min(form.find(' ', start), form.size());
      const std::string word = form.substr(start, end - start);
      start = end + 1;
      if (!word.empty()) pieces.push_back(UsageWord(word));
    }
    // Further forms put the program's name under the first one: for a program "tool" the lead has
    // 12 characters, and 12 - 4 - 1 leaves 7 blanks, the length of "Usage: ".
    std::string line = l == 0 ? lead : std::string(lead.size() - program_.size() - 1, ' ') + program_ + " ";
    const size_t indent = line.size();
    size_t width = indent;
    for (size_t p = 0; p < pieces.size(); ++p) {
      // Lines break only between pieces, so an option is not parted from its value. The first
      // piece stays beside the program's name, and a piece too long for any line runs over.
      if (p > 0 && width + 1 + pieces[p].size() > kUsageWidth) {
        line += "\n" + std::string(indent, ' ');
        width = indent;
      } else if (p > 0) {
        line += " ";
        ++width;
      }
      line += pieces[p];
      width += pieces[p].size();
    }
    text += line + "\n";
  }
  return text;
}

// The word must not be empty, since its first character is read at once; Usage drops empty words
// before calling.
std::string CommandLine::UsageWord(const std::string& word) const {
  // !--deals: an option the form needs, shown without brackets.
  const bool required = word.front() == '!';
  std::vector<std::string> shown;
  size_t start = required ? 1 : 0;
  // One name that is not in the table makes the whole word stand as written, even if the names
  // before it were found.
  while (start <= word.size()) {
    const size_t end = std::min(word.find('|', start), word.size());
    const std::string name = word.substr(start, end - start);
    const Option* option = name.rfind("--", 0) == 0 ? Find(name) : nullptr;
    // A word that names no option (FILE, IN...) stands as written.
    if (option == nullptr) return word;
    shown.push_back(Shown(*option) + (option->repeatable ? " ..." : ""));
    start = end + 1;
  }
  const std::string choice = Joined(shown, " | ");
  // "--csv" gives "[--csv FILE]" and "!--deals" gives "--deals N". A required choice of several
  // keeps its brackets, which hold the alternatives together.
  return required && shown.size() == 1 ? choice : "[" + choice + "]";
}

std::string CommandLine::OptionsText() const {
  // Starts from --version because that line and --help are added at the end without being in the
  // table.
  size_t longest = std::string(kVersionName).size();
  for (const Option& option : options_)
    if (!option.hidden && !option.name.empty()) longest = std::max(longest, Shown(option).size());
  // Two blanks before the name and two after the longest one make the 4: a longest of 12 puts the
  // texts at column 16, and the column never passes 22.
  const size_t column = std::min(longest, kLongestShownBeside) + 4;
  std::string text;
  const auto line = [&](const std::string& shown, std::string_view help) {
    std::string first = "  " + shown;
    // At least one blank must remain before the text. With column 22 a shown option of 19
    // characters still fits beside its text, and one of 20 sends the text to the next line.
    if (first.size() + 1 > column) first += "\n" + std::string(column, ' ');
    else first += std::string(column - first.size(), ' ');
    text += Indented(help, column, first);
  };
  for (const Option& option : options_)
    if (!option.hidden && !option.name.empty()) line(Shown(option), option.help);
  line(kHelpName, "this text");
  line(kVersionName, "the program's version");
  return text;
}

}  // namespace kestro::tools
