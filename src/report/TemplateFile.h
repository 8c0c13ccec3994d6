// Template files (.lbt): the report model as XML, read and written through Qt's XML streams.
#pragma once

#include "report/Report.h"

#include <QByteArray>
#include <QString>

namespace lbl::report {

/// The format version written to the root element; files of a higher version are read as far
/// as this program understands them, with a listed warning.
inline constexpr int kTemplateFormatVersion = 1;

/// The most objects a template file holds; reading stops there, so the designer adds none beyond it.
inline constexpr qsizetype maxTemplateObjects = 1000;

/// The whole template as UTF-8 XML. The file name is not part of it. Carriage returns and tabs are
/// written as character references where XML would otherwise turn them into other white space, so
/// reading gives back exactly the same text. Throws TemplateError (with an empty file name), e.g.
/// `Object "Memo1" holds the character U+0001, which a template file cannot hold.`, when a text holds a
/// character XML 1.0 cannot hold: a control character other than tab, line feed and carriage return,
/// a lone surrogate, U+FFFE or U+FFFF.
QByteArray templateToXml(const Report& report);

/// Clears `report` and reads the template in `xml` into it; the file name is left empty. Every
/// problem is added to `errors` as "<sourceName>: line <n>: <reason>" and reading goes on where it
/// can; what was read before an XML syntax error is kept.
void templateFromXml(const QByteArray& xml, Report& report, ErrorList& errors, const QString& sourceName);

} // namespace lbl::report
