#include "tools/common/tool_main.h"

#include <cstdio>
#include <iostream>

#include "kestro_version.h"

namespace kestro::tools {

void Tool::Say(std::string_view message) const {
  if (speaks_) std::cerr << name_ << ": " << message << "\n";
}

int Tool::Fail(std::string_view message) const {
  Say(message);
  return kExitFailed;
}

int Tool::Refuse(std::string_view message) const {
  // A language error spans several lines (the place, the line, a caret): it stands
  // as it is.
  if (message.find('\n') != std::string_view::npos) Say(message);
  else Say(std::string(message) + " (see " + name_ + " --help)");
  return kExitBadArguments;
}

std::string HelpText(const ToolText& text, const CommandLine& line) {
  std::string help = line.Usage(text.forms) + "\n";
  if (!text.about.empty()) help += text.about + "\n";
  help += line.OptionsText();
  if (!text.notes.empty()) help += "\n" + text.notes;
  return help;
}

std::string VersionText(const ToolText& text) {
  const std::string note = text.versionNote ? text.versionNote() : std::string();
  return text.name + " " + KESTRO_VERSION + (note.empty() ? "" : " (" + note + ")") + "\n";
}

void PrintHelp(const Tool& tool, const ToolText& text, const CommandLine& line) {
  if (tool.speaks()) std::cout << HelpText(text, line);
}

void PrintVersion(const Tool& tool, const ToolText& text) {
  if (tool.speaks()) std::cout << VersionText(text);
}

}  // namespace kestro::tools
