// The language the program speaks: Chinese when the user's locale asks for it, English otherwise.
#include "i18n/Translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace lbl::i18n {

bool wantsChinese(const QProcessEnvironment& environment)
{
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const QString value = environment.value(QLatin1String(name));
        if (!value.isEmpty()) {
            return value.startsWith(QLatin1String("zh"));
        }
    }
    return false;
}

bool installTranslations(QCoreApplication& application, const QProcessEnvironment& environment)
{
    if (!wantsChinese(environment)) {
        return false;
    }
    // Qt's file, colour and print dialogs; a system without Qt's translations shows them in English.
    auto* qt = new QTranslator(&application);
    if (qt->load(QStringLiteral("qtbase_zh_CN"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QCoreApplication::installTranslator(qt);
    } else {
        delete qt;
    }
    auto* own = new QTranslator(&application);
    if (!own->load(QStringLiteral(":/i18n/labelprint_zh_CN.qm"))) {
        delete own;
        return false;
    }
    QCoreApplication::installTranslator(own);
    return true;
}

} // namespace lbl::i18n
