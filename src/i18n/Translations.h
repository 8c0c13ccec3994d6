// The language the program speaks: Chinese when the user's locale asks for it, English otherwise.
#pragma once

#include <QProcessEnvironment>

class QCoreApplication;

namespace lbl::i18n {

/// True when the locale environment asks for Chinese: the first of LC_ALL, LC_MESSAGES and LANG that
/// is set and not empty (the order POSIX gives them) starts with "zh".
bool wantsChinese(const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment());

/// When wantsChinese(), installs into `application` the program's Chinese texts (compiled into the
/// program) and Qt's own Chinese texts for its dialogs, where the system has them. The translators are
/// owned by `application`. Returns whether the program's texts were installed.
bool installTranslations(QCoreApplication& application,
                         const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment());

} // namespace lbl::i18n
