// Small functions shared by the readers of XML-based workbook formats.
#pragma once

#include <QString>
#include <QStringView>
#include <QXmlStreamReader>

#include <optional>

namespace lbl::sheet {

/// The value of the attribute with this local name, whatever its namespace; a null view when absent.
QStringView attribute(const QXmlStreamReader& xml, QLatin1String localName);

/// Row and column, both 0-based, of a cell reference such as "B12"; std::nullopt when it is none.
std::optional<std::pair<qsizetype, qsizetype>> parseCellName(QStringView name);
std::optional<std::pair<qsizetype, qsizetype>> parseCellName(QLatin1String name);

/// A number as XML writes it: C locale, optional sign and exponent, white space around allowed;
/// std::nullopt for anything else.
std::optional<double> parseNumber(QByteArrayView bytes);

/// Replaces the _xHHHH_ escapes of an Office Open XML text by the characters they stand for
/// ("_x000D_" a carriage return, "_x005F_" an underscore).
QString unescapeOoxml(const QString& text);

/// "damaged <part>: <the parser's message> (line L, column C)" for a reader in error.
QString xmlErrorText(const QXmlStreamReader& xml, const QString& part);

} // namespace lbl::sheet
