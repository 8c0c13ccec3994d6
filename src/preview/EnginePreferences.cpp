// The report engine's own per-user preferences.
#include "preview/EnginePreferences.h"

#include <QStandardPaths>

namespace lbl::preview {

QSettings enginePreferences()
{
    // An INI file on every platform, so the preview and the designer always share one store.
    return QSettings(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
                         + QStringLiteral("/labelprint/engine.conf"),
                     QSettings::IniFormat);
}

} // namespace lbl::preview
