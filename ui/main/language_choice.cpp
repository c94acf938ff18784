#include "ui/main/language_choice.h"

namespace kestro::ui {

bool LocaleIsJapanese(const EnvironmentLookup& environment) {
  for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const QByteArray locale = environment(variable).trimmed();
    if (locale.isEmpty()) continue;
    // "ja_JP.UTF-8", "ja", the alias "japanese": no other language's name begins so.
    return locale.startsWith("ja");
  }
  return false;
}

}  // namespace kestro::ui
