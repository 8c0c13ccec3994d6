// Small functions shared by the readers of XML-based workbook formats.
#include "sheet/XmlParts.h"

#include "sheet/CellAddress.h"

#include <QCoreApplication>

#include <charconv>

namespace lbl::sheet {

QStringView attribute(const QXmlStreamReader& xml, QLatin1String localName)
{
    // Iterating the returned list as const keeps it shared instead of copying it.
    const QXmlStreamAttributes attributes = xml.attributes();
    for (const QXmlStreamAttribute& a : attributes) {
        if (a.name() == localName) {
            return a.value();
        }
    }
    return {};
}

namespace {

template <typename View> std::optional<std::pair<qsizetype, qsizetype>> cellName(View name)
{
    qsizetype i = 0;
    qsizetype column = 0;
    while (i < name.size() && i < 4) {
        const char16_t c = name[i].unicode();
        if (c >= u'A' && c <= u'Z') {
            column = column * 26 + (c - u'A' + 1);
        } else if (c >= u'a' && c <= u'z') {
            column = column * 26 + (c - u'a' + 1);
        } else {
            break;
        }
        ++i;
    }
    if (i == 0 || i == name.size() || name.size() - i > 8) {
        return std::nullopt;
    }
    qsizetype row = 0;
    for (; i < name.size(); ++i) {
        const char16_t c = name[i].unicode();
        if (c < u'0' || c > u'9') {
            return std::nullopt;
        }
        row = row * 10 + (c - u'0');
    }
    if (row < 1 || row > MaxRow || column > MaxColumn) {
        return std::nullopt;
    }
    return std::make_pair(row - 1, column - 1);
}

} // namespace

std::optional<std::pair<qsizetype, qsizetype>> parseCellName(QStringView name)
{
    return cellName(name);
}

std::optional<std::pair<qsizetype, qsizetype>> parseCellName(QLatin1String name)
{
    return cellName(name);
}

namespace {

int hexValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9') {
        return u - u'0';
    }
    if (u >= u'a' && u <= u'f') {
        return u - u'a' + 10;
    }
    if (u >= u'A' && u <= u'F') {
        return u - u'A' + 10;
    }
    return -1;
}

} // namespace

std::optional<double> parseNumber(QByteArrayView bytes)
{
    const QByteArrayView text = bytes.trimmed();
    const char* begin = text.data();
    const char* end = begin + text.size();
    if (begin != end && *begin == '+') {
        ++begin;
    }
    double value = 0;
    const auto [last, error] = std::from_chars(begin, end, value);
    if (begin == end || error != std::errc() || last != end) {
        return std::nullopt;
    }
    return value;
}

QString unescapeOoxml(const QString& text)
{
    qsizetype at = text.indexOf(QLatin1String("_x"));
    if (at < 0) {
        return text;
    }
    QString out;
    out.reserve(text.size());
    qsizetype from = 0;
    while (at >= 0) {
        int code = 0;
        bool escape = at + 7 <= text.size() && text[at + 6] == QLatin1Char('_');
        for (qsizetype k = 2; escape && k < 6; ++k) {
            const int digit = hexValue(text[at + k]);
            escape = digit >= 0;
            code = code * 16 + digit;
        }
        if (escape) {
            out += QStringView(text).mid(from, at - from);
            out += QChar(char16_t(code));
            from = at + 7;
            at = text.indexOf(QLatin1String("_x"), from);
        } else {
            at = text.indexOf(QLatin1String("_x"), at + 1);
        }
    }
    out += QStringView(text).mid(from);
    return out;
}

QString xmlErrorText(const QXmlStreamReader& xml, const QString& part)
{
    return QCoreApplication::translate("lbl::sheet", "damaged %1: %2 (line %3, column %4)")
        .arg(part, xml.errorString())
        .arg(xml.lineNumber())
        .arg(xml.columnNumber());
}

} // namespace lbl::sheet
