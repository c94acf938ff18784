// What the program keeps between runs besides its result files: the library chosen
// from the menu and the recent ones, the places and sizes of its windows, the folder
// last saved to. Kept with QSettings in the user's configuration folder
// ($XDG_CONFIG_HOME/KestroPlay/KestroPlay.ini), which tests point elsewhere.
#pragma once

#include <QSettings>
#include <memory>

namespace kestro::ui {

std::unique_ptr<QSettings> ProgramSettings();

}  // namespace kestro::ui
