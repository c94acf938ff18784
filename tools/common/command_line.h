// The command line of every tool, read by one table of options: the parser takes each
// argument by the table, and --help lists the options from the same table, so the two
// never disagree. An option's kind says what its value names (a number, a file read, a
// file written, a folder), for the checks that compare values across options.
#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kestro::tools {

enum class ValueKind {
  kFlag,        // no value
  kWord,        // a word out of a list, or a text of the tool's own syntax
  kNumber,      // a whole number in a range
  kExpression,  // dealer's input language
  kInputFile,   // a file that is read
  kOutputFile,  // a file that is written
  kFolder,      // a folder
};

struct Option {
  std::string name;       // "--threads"; empty for the operands (the words that are no option)
  std::string valueName;  // "N"; empty for a flag
  // What it does: lines of the help text, each ending in "\n" but the last.
  std::string help;
  ValueKind kind = ValueKind::kFlag;
  bool repeatable = false;  // every value counts, in order ("--library FILE ...")
  // Options of one group are given once among them all: a second is refused.
  std::string group;
  bool hidden = false;  // refused with a reason of its own, and not listed
  // Takes the value (for a flag, an empty one); a message refuses it.
  std::function<std::string(std::string_view value)> take;
};

// A value given for an option that names a file or a folder, as given.
struct GivenFile {
  std::string option;  // "--csv"; empty for an operand
  ValueKind kind = ValueKind::kInputFile;
  std::string value;
};

// What the command line asks for.
struct ParseOutcome {
  // kFailed: the arguments are well formed but a file they name cannot be used (an
  // input that is a folder, an output over an input): the run fails before it starts.
  enum class Kind { kRun, kHelp, kVersion, kRefused, kFailed };
  Kind kind = Kind::kRun;
  // With kRefused: why, one sentence (or a language error of several lines); with
  // kFailed, the one sentence that says which file and why.
  std::string message;
  // The input files, output files and folders given, in order.
  std::vector<GivenFile> files;
  bool Run() const { return kind == Kind::kRun; }
};

class CommandLine {
 public:
  explicit CommandLine(std::string program) : program_(std::move(program)) {}

  const std::string& program() const { return program_; }
  const std::vector<Option>& options() const { return options_; }
  // The option of that name; nullptr when there is none.
  const Option* Find(std::string_view name) const;

  // Adds an option to the table; the returned reference stays valid until the next Add.
  Option& Add(Option option);

  Option& Flag(std::string name, std::string help, bool* target);
  // A text value, kept as given (the last of several, unless the option is repeatable).
  Option& Text(std::string name, std::string valueName, std::string help, std::string* target,
               ValueKind kind = ValueKind::kWord);
  // Every value, in order.
  Option& Texts(std::string name, std::string valueName, std::string help, std::vector<std::string>* target,
                ValueKind kind = ValueKind::kInputFile);
  // A whole number from lowest to highest, handed to store.
  Option& Number(std::string name, std::string valueName, std::string help, uint64_t lowest, uint64_t highest,
                 std::function<void(uint64_t)> store);
  // One word out of a list, shown in the usage as a|b|c.
  Option& Choice(std::string name, std::vector<std::string> words, std::string help, std::string* target);
  // The words that are no option, in order; refused when not declared.
  Option& Operands(std::string valueName, std::string help, std::function<std::string(std::string_view)> take);

  // Reads argv (argv[0] the program) in order. --help (-h) and --version answer when
  // they are met; an argument refused before them stops the reading.
  ParseOutcome Parse(int argc, const char* const* argv) const;

  // The synopsis, "Usage: program ..." and a line for each further form. A form is
  // words: an option's name (shown [--name VALUE]), names joined by "|" (one choice of
  // them), a name after "!" (an option the form needs, without brackets), or any other
  // word as written (FILE, IN...). No forms: every option in table order.
  std::string Usage(const std::vector<std::string>& forms) const;
  // "  --folder DIR      ..." for every option listed, --help and --version last.
  std::string OptionsText() const;

 private:
  std::string Shown(const Option& option) const;  // "--threads N", "--form bin|asc"
  std::string UsageWord(const std::string& word) const;
  std::vector<std::string> GroupMembers(const std::string& group) const;

  std::string program_;
  std::vector<Option> options_;
};

// The files a command line names, checked before any work: every input given must be a
// file, not a folder, a FIFO or a device; no output may be one of the inputs, the program
// folder's library or one of its results (DataFiles/), by device and inode, nor may two
// outputs be one file. The program folder is the --folder given, else "." for a tool
// that takes --folder. Empty when they are sound, else the one sentence that says why not.
std::string CheckGivenFiles(const CommandLine& line, const std::vector<GivenFile>& files);

// A whole number of decimal digits only, from lowest to highest.
std::optional<uint64_t> ParseWholeNumber(std::string_view text, uint64_t lowest = 0,
                                         uint64_t highest = std::numeric_limits<uint64_t>::max());
// "--deals takes a whole number from 1 to 256, not 'x'", worded by the range.
std::string NumberRefusal(std::string_view name, uint64_t lowest, uint64_t highest, std::string_view value);

}  // namespace kestro::tools
