/*
 * Opens the program's INI settings anew on each call; the caller owns the object.
 */
#include "ui/shared/program_settings.h"

namespace kestro::ui {

std::unique_ptr<QSettings> ProgramSettings() {
  return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("KestroPlay"),
                                     QStringLiteral("KestroPlay"));
}

}  // namespace kestro::ui
