// Reads the 2003 XML spreadsheet format, which business systems often save under the name ".xls".
#include "sheet/XmlSpreadsheetReader.h"

#include "sheet/CellAddress.h"
#include "sheet/NumberFormat.h"
#include "sheet/SheetBuilder.h"
#include "sheet/XmlParts.h"
#include "sheet/XmlScanner.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QHash>
#include <QLocale>

#include <cmath>

namespace lbl::sheet {

namespace {

const QLatin1String SpreadsheetNamespace("urn:schemas-microsoft-com:office:spreadsheet");

// The named formats of this file format, then the format codes of workbooks.
FormatClass formatClass(QStringView format)
{
    if (format.isEmpty() || format == QLatin1String("General") || format == QLatin1String("General Number")
        || format == QLatin1String("Fixed") || format == QLatin1String("Standard")
        || format == QLatin1String("Percent") || format == QLatin1String("Scientific")
        || format == QLatin1String("@")) {
        return FormatClass::Number;
    }
    if (format == QLatin1String("Currency") || format == QLatin1String("Euro Currency")) {
        return FormatClass::Currency;
    }
    if (format == QLatin1String("General Date")) {
        return FormatClass::DateTime;
    }
    if (format.endsWith(QLatin1String(" Date"))) {
        return FormatClass::Date;
    }
    if (format.endsWith(QLatin1String(" Time"))) {
        return FormatClass::Time;
    }
    return classifyFormat(format);
}

} // namespace

WorkbookContents readXmlSpreadsheet(const QByteArray& bytes, const QString& fileName)
{
    SheetBuilder builder(fileName);
    QHash<QString, CellType> styleTypes;
    QString styleId;
    qsizetype active = 0;
    QString sheetName;
    qsizetype row = -1;
    qsizetype column = -1;
    bool rootSeen = false;

    QByteArray data = bytes;
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    XmlScanner xml(&buffer);
    while (!xml.atEnd()) {
        if (xml.readNext() != XmlScanner::Token::StartElement) {
            continue;
        }
        if (!rootSeen) {
            // The root's own prefix, or none, must stand for the spreadsheet namespace.
            const QString declared = xml.prefix().isEmpty()
                                         ? xml.attribute(QLatin1String("xmlns"), QLatin1String(""))
                                         : xml.attribute(xml.prefix(), QLatin1String("xmlns"));
            if (!xml.nameIs("Workbook") || declared != SpreadsheetNamespace) {
                builder.fail(QCoreApplication::translate(
                                 "lbl::sheet", "an XML file that is not a spreadsheet (its root is <%1>)")
                                 .arg(QString(xml.name())));
            }
            rootSeen = true;
            continue;
        }
        if (xml.nameIs("Style")) {
            styleId = xml.attribute(QLatin1String("ID"));
        } else if (xml.nameIs("NumberFormat")) {
            styleTypes.insert(styleId, cellTypeOf(formatClass(xml.attribute(QLatin1String("Format")))));
        } else if (xml.nameIs("ActiveSheet")) {
            active = xml.readElementText().trimmed().toLongLong();
        } else if (xml.nameIs("Worksheet")) {
            sheetName = xml.attribute(QLatin1String("Name"));
            builder.startSheet(sheetName);
            row = -1;
        } else if (xml.nameIs("Row") && builder.sheetCount() > 0) {
            bool ok = false;
            const qsizetype index = QByteArrayView(xml.rawAttribute(QLatin1String("Index"))).toLongLong(&ok);
            row = ok && index >= 1 ? index - 1 : row + 1;
            column = -1;
        } else if (xml.nameIs("Cell") && row >= 0) {
            bool ok = false;
            const qsizetype index = QByteArrayView(xml.rawAttribute(QLatin1String("Index"))).toLongLong(&ok);
            column = ok && index >= 1 ? index - 1 : column + 1;
            const qsizetype mergeAcross =
                QByteArrayView(xml.rawAttribute(QLatin1String("MergeAcross"))).toLongLong();
            const QString style = xml.attribute(QLatin1String("StyleID"));
            const qsizetype cellColumn = column;
            // A merged cell takes the places it covers; the next cell follows them.
            column += std::clamp<qsizetype>(mergeAcross, 0, MaxColumn);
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
                if (!xml.nameIs("Data")) {
                    xml.skipCurrentElement();
                    continue;
                }
                const QString type = xml.attribute(QLatin1String("Type"));
                // Rich text holds HTML elements inside Data: their text is the value.
                const QString text = xml.readElementText();
                const auto location = [&]() {
                    return QCoreApplication::translate("lbl::sheet", "sheet \"%1\", cell %2%3: ")
                        .arg(sheetName, columnName(cellColumn + 1))
                        .arg(row + 1);
                };
                const CellType styled = styleTypes.value(style, CellType::Number);
                if (type == QLatin1String("Number")) {
                    bool numberOk = false;
                    const double number = QLocale::c().toDouble(text.trimmed(), &numberOk);
                    if (!numberOk) {
                        builder.fail(location()
                                     + QCoreApplication::translate("lbl::sheet", "not a number: \"%1\"")
                                           .arg(text.left(40)));
                    }
                    builder.addNumber(row, cellColumn, serialToDays(number, styled, false), styled);
                } else if (type == QLatin1String("DateTime")) {
                    const std::optional<double> days = isoDateDays(text);
                    if (!days) {
                        builder.fail(location()
                                     + QCoreApplication::translate("lbl::sheet", "not a date: \"%1\"")
                                           .arg(text.left(40)));
                    }
                    const double whole = std::floor(*days);
                    // A time of day alone is written on the day before 1900-01-01.
                    CellType cellType = styled;
                    double value = *days;
                    if (whole <= 1 && *days >= 0) {
                        cellType = CellType::Time;
                        value = *days - whole;
                    } else if (cellType != CellType::Date && cellType != CellType::DateTime) {
                        cellType = *days == whole ? CellType::Date : CellType::DateTime;
                    }
                    builder.addNumber(row, cellColumn, value, cellType);
                } else if (type == QLatin1String("Boolean")) {
                    const QString v = text.trimmed();
                    builder.addBoolean(row, cellColumn,
                                       v == QLatin1String("1")
                                           || v.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0);
                } else if (type == QLatin1String("Error")) {
                    builder.addError(row, cellColumn, errorCodeOf(text));
                } else {
                    builder.addText(row, cellColumn, text);
                }
            }
        }
    }
    if (xml.hasError()) {
        builder.fail(QCoreApplication::translate("lbl::sheet", "damaged XML spreadsheet: %1 (at byte %2)")
                         .arg(xml.errorString())
                         .arg(xml.offset()));
    }
    // ActiveSheet counts from 0.
    builder.setActiveSheet(active);
    return builder.finish();
}

} // namespace lbl::sheet
