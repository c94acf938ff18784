// Qt's own words and the default font follow the program's language: in Japanese,
// Qt's translations (Debian's qt6-translations-l10n) make its dialogs speak Japanese
// ("名前", "サイズ", "更新日時"), and windows without a font of their own take a Japanese
// outline font with clear digits instead of whatever the system's locale picks, which
// can be a bitmap font where "0.8487" reads "0,8487".
#pragma once

#include <QString>

#include "base/interface_language.h"

namespace kestro::ui {

// Installs or removes Qt's Japanese translations and sets the application's font;
// returns whether Qt's translations were found.
bool UseQtLanguage(Language language);

// The family of the default font in Japanese: the first of IPA's proportional and
// fixed Gothic faces installed, else the font the program already had.
QString JapaneseDefaultFamily();

}  // namespace kestro::ui
