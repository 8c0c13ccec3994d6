// The report engine's own per-user preferences, kept apart from the program's settings file.
#pragma once

#include <QSettings>

namespace lbl::preview {

/// The engine's preferences (preview zoom, designer window, zoom and last folder, the printers'
/// settings): an INI file labelprint/engine.conf in the user's configuration folder. Never the
/// program's myini.ini.
QSettings enginePreferences();

} // namespace lbl::preview
