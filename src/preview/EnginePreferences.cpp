// The report engine's own per-user preferences.
#include "preview/EnginePreferences.h"

#include "print/PrinterSettings.h"

namespace lbl::preview {

QSettings enginePreferences()
{
    // An INI file on every platform, so the preview and the designer always share one store.
    return QSettings(print::enginePreferencesPath(), QSettings::IniFormat);
}

} // namespace lbl::preview
