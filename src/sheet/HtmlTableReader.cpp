// Reads the first table of an HTML page, which web shops and ERP systems save as ".xls".
#include "sheet/HtmlTableReader.h"

#include "sheet/CellAddress.h"
#include "sheet/DelimitedReader.h"
#include "sheet/SheetBuilder.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>

#include <map>

namespace lbl::sheet {

namespace {

struct NamedEntity
{
    const char* name;
    char16_t character;
};

// The references such pages use; every other one is kept as written.
constexpr NamedEntity Entities[] = {
    {"amp", u'&'},         {"lt", u'<'},          {"gt", u'>'},          {"quot", u'"'},
    {"apos", u'\''},       {"nbsp", u' '},        {"copy", u'\u00A9'},   {"reg", u'\u00AE'},
    {"trade", u'\u2122'},  {"deg", u'\u00B0'},    {"yen", u'\u00A5'},    {"euro", u'\u20AC'},
    {"pound", u'\u00A3'},  {"cent", u'\u00A2'},   {"times", u'\u00D7'},  {"divide", u'\u00F7'},
    {"plusmn", u'\u00B1'}, {"middot", u'\u00B7'}, {"sect", u'\u00A7'},   {"micro", u'\u00B5'},
    {"para", u'\u00B6'},   {"laquo", u'\u00AB'},  {"raquo", u'\u00BB'},  {"ndash", u'\u2013'},
    {"mdash", u'\u2014'},  {"lsquo", u'\u2018'},  {"rsquo", u'\u2019'},  {"ldquo", u'\u201C'},
    {"rdquo", u'\u201D'},  {"hellip", u'\u2026'}, {"bull", u'\u2022'},   {"shy", u'\u00AD'},
    {"auml", u'\u00E4'},   {"ouml", u'\u00F6'},   {"uuml", u'\u00FC'},   {"Auml", u'\u00C4'},
    {"Ouml", u'\u00D6'},   {"Uuml", u'\u00DC'},   {"szlig", u'\u00DF'},  {"eacute", u'\u00E9'},
    {"egrave", u'\u00E8'}, {"agrave", u'\u00E0'}, {"ccedil", u'\u00E7'},
};

// The charset a page names in its first bytes: <meta charset="x"> or a Content-Type's "charset=x".
QByteArray metaCharset(const QByteArray& head)
{
    static const QRegularExpression pattern(
        QStringLiteral("<meta[^>]*charset\\s*=\\s*[\"']?\\s*([A-Za-z0-9_.:-]+)"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = pattern.match(QString::fromLatin1(head));
    return m.hasMatch() ? m.captured(1).toLatin1() : QByteArray();
}

QString decodePage(const QByteArray& bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF") || bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        return decodeText(bytes);
    }
    QByteArray charset = metaCharset(bytes.left(4096)).toLower();
    // The Chinese code pages pages name are all subsets of GB18030.
    if (charset == "gb2312" || charset == "gbk" || charset == "x-gbk" || charset == "cp936") {
        charset = "GB18030";
    }
    if (!charset.isEmpty()) {
        QStringDecoder decoder(charset.constData());
        if (decoder.isValid()) {
            return decoder.decode(bytes);
        }
    }
    return decodeText(bytes);
}

// Collapses white space as a browser shows it.
QString collapse(const QString& text)
{
    QString out;
    out.reserve(text.size());
    bool space = false;
    for (const QChar c : text) {
        if (c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\r')
            || c == QLatin1Char('\n') || c == QLatin1Char('\f')) {
            space = true;
            continue;
        }
        if (c == QChar(0x2028)) { // the line break <br> stands for
            out += QLatin1Char('\n');
            space = false;
            continue;
        }
        if (space && !out.isEmpty() && !out.endsWith(QLatin1Char('\n'))) {
            out += QLatin1Char(' ');
        }
        space = false;
        out += c;
    }
    return out;
}

struct Tag
{
    QString name; ///< lower case, without "/"
    bool closing = false;
    qsizetype rowSpan = 1;
    qsizetype colSpan = 1;
};

qsizetype spanAttribute(QStringView attributes, const QRegularExpression& pattern, qsizetype limit)
{
    if (!attributes.contains(QLatin1String("span"), Qt::CaseInsensitive)) {
        return 1;
    }
    const QRegularExpressionMatch m = pattern.match(attributes.toString());
    if (!m.hasMatch()) {
        return 1;
    }
    bool ok = false;
    const qsizetype value = m.capturedView(1).left(9).toLongLong(&ok);
    return ok ? std::clamp<qsizetype>(value, 1, limit) : 1;
}

} // namespace

QString decodeEntities(QStringView text)
{
    qsizetype at = text.indexOf(QLatin1Char('&'));
    if (at < 0) {
        return text.toString();
    }
    QString out;
    out.reserve(text.size());
    qsizetype from = 0;
    while (at >= 0) {
        out += text.mid(from, at - from);
        const qsizetype semicolon = text.indexOf(QLatin1Char(';'), at);
        bool decoded = false;
        if (semicolon > at + 1 && semicolon - at <= 12) {
            const QStringView name = text.mid(at + 1, semicolon - at - 1);
            if (name.startsWith(QLatin1Char('#'))) {
                bool ok = false;
                const bool hex =
                    name.size() > 1 && (name[1] == QLatin1Char('x') || name[1] == QLatin1Char('X'));
                const uint code = name.mid(hex ? 2 : 1).toUInt(&ok, hex ? 16 : 10);
                if (ok && code > 0 && code <= 0x10FFFF && !(code >= 0xD800 && code <= 0xDFFF)) {
                    const char32_t c = code;
                    out += QString::fromUcs4(&c, 1);
                    decoded = true;
                }
            } else {
                for (const NamedEntity& e : Entities) {
                    if (name == QLatin1String(e.name)) {
                        out += QChar(e.character);
                        decoded = true;
                        break;
                    }
                }
            }
        }
        if (decoded) {
            from = semicolon + 1;
        } else {
            out += QLatin1Char('&');
            from = at + 1;
        }
        at = text.indexOf(QLatin1Char('&'), from);
    }
    out += text.mid(from);
    return out;
}

WorkbookContents readHtmlTable(const QByteArray& bytes, const QString& fileName)
{
    const QString page = decodePage(bytes);
    const QStringView view(page);
    SheetBuilder builder(fileName);
    builder.startSheet(QFileInfo(fileName).completeBaseName());

    // Cells spread down by rowspan: column -> rows still to fill and the text.
    std::map<qsizetype, std::pair<qsizetype, QString>> pendingDown;
    qsizetype tableDepth = 0;
    bool seenTable = false;
    bool inCell = false;
    qsizetype row = -1;
    qsizetype column = 0;
    qsizetype cellRowSpan = 1;
    qsizetype cellColSpan = 1;
    QString cellText;

    const auto fillPending = [&]() {
        // Cells above that span into this row take their places before the next cell of its own.
        for (auto it = pendingDown.find(column); it != pendingDown.end() && it->first == column;
             it = pendingDown.find(column)) {
            builder.addText(row, column, it->second.second);
            if (--it->second.first == 0) {
                pendingDown.erase(it);
            }
            ++column;
        }
    };
    const auto finishCell = [&]() {
        if (!inCell) {
            return;
        }
        inCell = false;
        const QString text = collapse(decodeEntities(cellText)).trimmed();
        cellText.clear();
        for (qsizetype c = column; c < column + cellColSpan; ++c) {
            builder.addText(row, c, text);
            if (cellRowSpan > 1) {
                pendingDown[c] = {cellRowSpan - 1, text};
            } else {
                pendingDown.erase(c);
            }
        }
        column += cellColSpan;
    };
    const auto finishRow = [&]() {
        finishCell();
        if (row >= 0) {
            // Spans reaching past the cells this row gave.
            for (auto it = pendingDown.lower_bound(column); it != pendingDown.end();) {
                builder.addText(row, it->first, it->second.second);
                it = --it->second.first == 0 ? pendingDown.erase(it) : std::next(it);
            }
        }
    };

    qsizetype i = 0;
    const qsizetype n = view.size();
    while (i < n) {
        const qsizetype open = view.indexOf(QLatin1Char('<'), i);
        const qsizetype textEnd = open < 0 ? n : open;
        if (inCell && tableDepth >= 1) {
            cellText += view.mid(i, textEnd - i);
        }
        if (open < 0) {
            break;
        }
        if (view.mid(open, 4) == QLatin1String("<!--")) {
            const qsizetype end = view.indexOf(QLatin1String("-->"), open + 4);
            i = end < 0 ? n : end + 3;
            continue;
        }
        const qsizetype close = view.indexOf(QLatin1Char('>'), open);
        if (close < 0) {
            break;
        }
        QStringView inside = view.mid(open + 1, close - open - 1);
        i = close + 1;
        Tag tag;
        tag.closing = inside.startsWith(QLatin1Char('/'));
        if (tag.closing) {
            inside = inside.mid(1);
        }
        qsizetype nameEnd = 0;
        while (nameEnd < inside.size()
               && (inside[nameEnd].isLetterOrNumber() || inside[nameEnd] == QLatin1Char(':'))) {
            ++nameEnd;
        }
        tag.name = inside.left(nameEnd).toString().toLower();
        const QStringView attributes = inside.mid(nameEnd);
        if (!tag.closing && (tag.name == QLatin1String("script") || tag.name == QLatin1String("style"))) {
            const qsizetype end = view.indexOf(QLatin1String("</") + tag.name, i, Qt::CaseInsensitive);
            i = end < 0 ? n : end;
            continue;
        }
        if (tag.name == QLatin1String("table")) {
            if (!tag.closing) {
                if (seenTable && tableDepth == 0) {
                    break; // only the first table
                }
                seenTable = true;
                ++tableDepth;
            } else if (tableDepth > 0) {
                if (--tableDepth == 0) {
                    finishRow();
                    break;
                }
            }
            continue;
        }
        // A table inside a cell is read as that cell's text.
        if (tableDepth != 1) {
            if (inCell && (tag.name == QLatin1String("br") || tag.name == QLatin1String("tr"))) {
                cellText += QChar(0x2028);
            } else if (inCell && (tag.name == QLatin1String("td") || tag.name == QLatin1String("th"))) {
                cellText += QLatin1Char(' ');
            }
            continue;
        }
        if (tag.name == QLatin1String("tr")) {
            if (!tag.closing) {
                finishRow();
                ++row;
                column = 0;
                fillPending();
            } else {
                finishCell();
            }
        } else if (tag.name == QLatin1String("td") || tag.name == QLatin1String("th")) {
            if (!tag.closing) {
                finishCell();
                if (row < 0) {
                    row = 0;
                }
                fillPending();
                inCell = true;
                static const QRegularExpression colspan(
                    QStringLiteral("(?:^|\\s)colspan\\s*=\\s*[\"']?\\s*(\\d+)"),
                    QRegularExpression::CaseInsensitiveOption);
                static const QRegularExpression rowspan(
                    QStringLiteral("(?:^|\\s)rowspan\\s*=\\s*[\"']?\\s*(\\d+)"),
                    QRegularExpression::CaseInsensitiveOption);
                cellColSpan = spanAttribute(attributes, colspan, 1000);
                cellRowSpan = spanAttribute(attributes, rowspan, 65534);
            } else {
                finishCell();
                fillPending();
            }
        } else if (inCell
                   && (tag.name == QLatin1String("br") || tag.name == QLatin1String("p")
                       || tag.name == QLatin1String("div"))) {
            if (tag.name == QLatin1String("br") || !cellText.trimmed().isEmpty()) {
                cellText += QChar(0x2028);
            }
        }
    }
    if (!seenTable) {
        builder.fail(QCoreApplication::translate(
            "lbl::sheet", "an HTML page without a table, so there is nothing to read"));
    }
    // Spans past the table's last row end with it, as a browser shows them.
    finishRow();
    return builder.finish();
}

} // namespace lbl::sheet
