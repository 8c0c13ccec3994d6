// Reads an OpenDocument spreadsheet (.ods): its tables and the active one's cells.
#include "sheet/OdsReader.h"

#include "sheet/CellAddress.h"
#include "sheet/SheetBuilder.h"
#include "sheet/XmlParts.h"
#include "sheet/XmlScanner.h"
#include "sheet/ZipPackage.h"

#include <QCoreApplication>
#include <QLocale>
#include <QRegularExpression>
#include <QXmlStreamReader>

namespace lbl::sheet {

namespace {

// The table that was shown when the document was saved, as its name; empty when not recorded.
QString activeTableName(const ZipPackage& package)
{
    const std::optional<QByteArray> data = package.part(QStringLiteral("settings.xml"));
    if (!data) {
        return {};
    }
    QXmlStreamReader xml(*data);
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1String("config-item")
            && attribute(xml, QLatin1String("name")) == QLatin1String("ActiveTable")) {
            return xml.readElementText();
        }
    }
    // A damaged settings part only costs the choice of table.
    return {};
}

// A duration such as "PT08H30M00S" or "PT36H00M00.5S" in days.
std::optional<double> durationDays(QStringView text)
{
    static const QRegularExpression pattern(
        QStringLiteral("^(-)?P(?:(\\d+)D)?T(?:(\\d+)H)?(?:(\\d+)M)?(?:(\\d+(?:\\.\\d*)?)S)?$"));
    const QRegularExpressionMatch m = pattern.match(text.trimmed().toString());
    if (!m.hasMatch()) {
        return std::nullopt;
    }
    const double seconds = m.captured(2).toDouble() * 86400 + m.captured(3).toDouble() * 3600
                           + m.captured(4).toDouble() * 60 + m.captured(5).toDouble();
    return (m.capturedLength(1) > 0 ? -seconds : seconds) / 86400;
}

class OdsReader
{
public:
    OdsReader(const ZipPackage& package, const QString& fileName)
        : m_package(package)
        , m_builder(fileName)
    {
    }

    WorkbookContents read();

private:
    void readTable(XmlScanner& xml);
    QString cellText(XmlScanner& xml);
    void addCell(XmlScanner& xml, qsizetype row, qsizetype rowRepeat, qsizetype column,
                 qsizetype columnRepeat);

    const ZipPackage& m_package;
    SheetBuilder m_builder;
    QString m_tableName;
};

WorkbookContents OdsReader::read()
{
    const QString activeName = activeTableName(m_package);
    const std::unique_ptr<QIODevice> content = m_package.openPart(QStringLiteral("content.xml"));
    XmlScanner xml(content.get());
    qsizetype active = -1;
    while (!xml.atEnd()) {
        if (xml.readNext() != XmlScanner::Token::StartElement || !xml.nameIs("table")) {
            continue;
        }
        m_tableName = xml.attribute(QLatin1String("name"));
        const qsizetype index = m_builder.startSheet(m_tableName);
        // Without a recorded choice the first table is the active one.
        const bool isActive = activeName.isEmpty() ? index == 0 : m_tableName == activeName;
        if (isActive && active < 0) {
            active = index;
            readTable(xml);
        } else {
            xml.skipCurrentElement();
        }
    }
    m_package.finishPart(*content);
    if (xml.hasError()) {
        m_builder.fail(QCoreApplication::translate("lbl::sheet", "damaged content.xml: %1 (at byte %2)")
                           .arg(xml.errorString())
                           .arg(xml.offset()));
    }
    m_builder.setActiveSheet(std::max<qsizetype>(active, 0));
    return m_builder.finish();
}

// Paragraphs become lines; <text:s/> stands for spaces, <text:tab/> for a tab.
QString OdsReader::cellText(XmlScanner& xml)
{
    QString text;
    bool firstParagraph = true;
    int depth = 1;
    while (depth > 0 && !xml.atEnd()) {
        switch (xml.readNext()) {
        case XmlScanner::Token::StartElement: {
            ++depth;
            if (xml.nameIs("p") || xml.nameIs("h")) {
                if (!firstParagraph) {
                    text += QLatin1Char('\n');
                }
                firstParagraph = false;
            } else if (xml.nameIs("s")) {
                const qsizetype count = std::clamp<qsizetype>(
                    QByteArrayView(xml.rawAttribute(QLatin1String("c"))).toLongLong(), 1, 1024);
                text += QString(count, QLatin1Char(' '));
            } else if (xml.nameIs("tab")) {
                text += QLatin1Char('\t');
            } else if (xml.nameIs("line-break")) {
                text += QLatin1Char('\n');
            } else if (xml.nameIs("annotation") || xml.nameIs("note")) {
                xml.skipCurrentElement();
                --depth;
            }
            break;
        }
        case XmlScanner::Token::EndElement:
            --depth;
            break;
        case XmlScanner::Token::Characters:
            text += xml.text();
            break;
        default:
            break;
        }
    }
    return text;
}

void OdsReader::addCell(XmlScanner& xml, qsizetype row, qsizetype rowRepeat, qsizetype column,
                        qsizetype columnRepeat)
{
    // Types are plain words: compared where they stand, with no text made of them.
    QLatin1String type = xml.rawAttribute(QLatin1String("value-type"), QLatin1String("office"));
    if (type.isNull()) {
        type = xml.rawAttribute(QLatin1String("value-type"));
    }
    const QLatin1String calcType = xml.rawAttribute(QLatin1String("value-type"), QLatin1String("calcext"));
    const QLatin1String rawValue = xml.rawAttribute(QLatin1String("value"));
    // Parsed before the cell's text is read, while the attribute's bytes are still at hand.
    const std::optional<double> parsed = parseNumber(QByteArrayView(rawValue.data(), rawValue.size()));
    const QString value = parsed ? QString() : QString(rawValue);
    const bool isError = calcType == QLatin1String("error");
    const bool isNumber = type == QLatin1String("float") || type == QLatin1String("percentage")
                          || type == QLatin1String("currency");
    const bool isDate = type == QLatin1String("date");
    const bool isTime = type == QLatin1String("time");
    const bool isBoolean = type == QLatin1String("boolean");
    const bool isCurrency = type == QLatin1String("currency");
    const QString dateValue = isDate ? xml.attribute(QLatin1String("date-value")) : QString();
    const QString timeValue = isTime ? xml.attribute(QLatin1String("time-value")) : QString();
    const QString booleanValue = isBoolean ? xml.attribute(QLatin1String("boolean-value")) : QString();
    const QString stringValue = xml.attribute(QLatin1String("string-value"));
    // A typed cell's text is only how the sheet shows its value: it is passed over, not decoded.
    QString text;
    if (!isError && (isNumber || isDate || isTime || isBoolean)) {
        xml.skipCurrentElement();
    } else {
        text = cellText(xml);
    }
    const auto location = [&]() {
        return QCoreApplication::translate("lbl::sheet", "table \"%1\", cell %2%3: ")
            .arg(m_tableName, columnName(column + 1))
            .arg(row + 1);
    };

    CellType cellType = CellType::Text;
    double number = 0;
    bool flag = false;
    if (isError) {
        cellType = CellType::Error;
    } else if (isNumber) {
        number = parsed.value_or(0);
        if (!parsed) {
            m_builder.fail(
                location()
                + QCoreApplication::translate("lbl::sheet", "not a number: \"%1\"").arg(value.left(40)));
        }
        cellType = isCurrency ? CellType::Currency : CellType::Number;
    } else if (isDate) {
        bool hasTime = false;
        const std::optional<double> days = isoDateDays(dateValue, &hasTime);
        if (!days) {
            m_builder.fail(
                location()
                + QCoreApplication::translate("lbl::sheet", "not a date: \"%1\"").arg(dateValue.left(40)));
        }
        number = *days;
        cellType = hasTime && *days != std::floor(*days) ? CellType::DateTime : CellType::Date;
    } else if (isTime) {
        const std::optional<double> days = durationDays(timeValue);
        if (!days) {
            m_builder.fail(
                location()
                + QCoreApplication::translate("lbl::sheet", "not a time: \"%1\"").arg(timeValue.left(40)));
        }
        number = *days;
        cellType = CellType::Time;
    } else if (isBoolean) {
        flag = booleanValue == QLatin1String("true") || booleanValue == QLatin1String("1");
        cellType = CellType::Boolean;
    } else if (!stringValue.isNull()) {
        text = stringValue;
    }
    if (cellType == CellType::Text && text.isEmpty()) {
        return;
    }
    const qint64 shared = cellType == CellType::Text ? m_builder.addString(text) : -1;
    for (qsizetype r = row; r < row + rowRepeat; ++r) {
        for (qsizetype c = column; c < column + columnRepeat; ++c) {
            switch (cellType) {
            case CellType::Text:
                m_builder.addSharedText(r, c, shared);
                break;
            case CellType::Boolean:
                m_builder.addBoolean(r, c, flag);
                break;
            case CellType::Error:
                m_builder.addError(r, c, errorCodeOf(text));
                break;
            default:
                m_builder.addNumber(r, c, number, cellType);
                break;
            }
        }
    }
}

void OdsReader::readTable(XmlScanner& xml)
{
    // Repeats are how a table says "the same row (or cell) again": the empty rest of a sheet is
    // often one row repeated a million times, so only repeats that hold a value cost cells.
    qsizetype row = 0;
    int depth = 1;
    while (depth > 0 && !xml.atEnd()) {
        const XmlScanner::Token token = xml.readNext();
        if (token == XmlScanner::Token::EndElement) {
            --depth;
            continue;
        }
        if (token != XmlScanner::Token::StartElement) {
            continue;
        }
        ++depth;
        if (!xml.nameIs("table-row")) {
            // Columns, header groups and row groups: groups hold rows, the rest is skipped.
            if (!xml.nameIs("table-header-rows") && !xml.nameIs("table-rows")
                && !xml.nameIs("table-row-group")) {
                xml.skipCurrentElement();
                --depth;
            }
            continue;
        }
        const qsizetype rowRepeat = std::clamp<qsizetype>(
            QByteArrayView(xml.rawAttribute(QLatin1String("number-rows-repeated"))).toLongLong(), 1, MaxRow);
        qsizetype column = 0;
        int rowDepth = 1;
        while (rowDepth > 0 && !xml.atEnd()) {
            const XmlScanner::Token t = xml.readNext();
            if (t == XmlScanner::Token::EndElement) {
                --rowDepth;
                continue;
            }
            if (t != XmlScanner::Token::StartElement) {
                continue;
            }
            if (!xml.nameIs("table-cell") && !xml.nameIs("covered-table-cell")) {
                xml.skipCurrentElement();
                continue;
            }
            const qsizetype columnRepeat = std::clamp<qsizetype>(
                QByteArrayView(xml.rawAttribute(QLatin1String("number-columns-repeated"))).toLongLong(), 1,
                MaxColumn);
            addCell(xml, row, rowRepeat, column, columnRepeat);
            column += columnRepeat;
        }
        --depth;
        row += rowRepeat;
    }
}

} // namespace

WorkbookContents readOds(const ZipPackage& package, const QString& fileName)
{
    return OdsReader(package, fileName).read();
}

} // namespace lbl::sheet
