// The language the program starts in: Japanese on a Japanese system, English otherwise.
// A Japanese system is one that offers the Japanese screen font the layouts were drawn
// for, or one whose user has chosen a Japanese locale.
#pragma once

#include <QByteArray>
#include <functional>

namespace kestro::ui {

// The value of an environment variable; empty when it is not set.
using EnvironmentLookup = std::function<QByteArray(const char*)>;

// Whether the user's locale for messages is Japanese. As the C library decides it, the
// first of LC_ALL, LC_MESSAGES and LANG that is set and not empty names the locale; it
// is Japanese when its name begins with "ja" ("ja", "ja_JP.UTF-8", "japanese", ...).
bool LocaleIsJapanese(const EnvironmentLookup& environment);

}  // namespace kestro::ui
