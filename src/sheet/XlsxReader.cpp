// Reads an Office Open XML workbook (.xlsx, transitional or strict): its sheets and the active one's cells.
#include "sheet/XlsxReader.h"

#include "sheet/NumberFormat.h"
#include "sheet/SheetBuilder.h"
#include "sheet/XmlParts.h"
#include "sheet/XmlScanner.h"
#include "sheet/ZipPackage.h"

#include <QCoreApplication>
#include <QDir>
#include <QHash>
#include <QLocale>
#include <QXmlStreamReader>

#include <algorithm>
#include <string>
#include <vector>

namespace lbl::sheet {

namespace {

struct Relationship
{
    QString type; ///< the last segment of the type, such as "worksheet"
    QString target;
};

// Where a relationship of `source` points: targets are relative to the source's folder unless they
// begin with "/".
QString resolveTarget(const QString& source, const QString& target)
{
    if (target.startsWith(QLatin1Char('/'))) {
        return QDir::cleanPath(target).mid(1);
    }
    const qsizetype slash = source.lastIndexOf(QLatin1Char('/'));
    const QString folder = slash < 0 ? QString() : source.left(slash + 1);
    QString path = QDir::cleanPath(folder + target);
    while (path.startsWith(QLatin1String("../"))) {
        path.remove(0, 3);
    }
    return path;
}

QString relationshipsOf(const QString& part)
{
    const qsizetype slash = part.lastIndexOf(QLatin1Char('/'));
    return part.left(slash + 1) + QStringLiteral("_rels/") + part.mid(slash + 1) + QStringLiteral(".rels");
}

class XlsxReader
{
public:
    XlsxReader(const ZipPackage& package, const QString& fileName)
        : m_package(package)
        , m_builder(fileName)
    {
    }

    WorkbookContents read();

private:
    struct SheetEntry
    {
        QString name;
        QString relationship;
    };

    QHash<QString, Relationship> readRelationships(const QString& part);
    void readWorkbook(const QString& part);
    void readSharedStrings(const QString& part);
    void readStyles(const QString& part);
    void readSheet(const QString& part, const QString& sheetName);
    QString richText(QXmlStreamReader& xml);
    QString richText(XmlScanner& xml);
    [[noreturn]] void damaged(const QXmlStreamReader& xml, const QString& part) const
    {
        m_builder.fail(xmlErrorText(xml, part));
    }

    const ZipPackage& m_package;
    SheetBuilder m_builder;
    std::vector<SheetEntry> m_sheets;
    qsizetype m_activeTab = 0;
    bool m_date1904 = false;
    std::vector<qint64> m_strings;   ///< shared string index -> builder's string index
    std::vector<CellType> m_xfTypes; ///< per cell format: what its numbers are
};

QHash<QString, Relationship> XlsxReader::readRelationships(const QString& part)
{
    QHash<QString, Relationship> relationships;
    const std::optional<QByteArray> data = m_package.part(part);
    if (!data) {
        return relationships;
    }
    QXmlStreamReader xml(*data);
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1String("Relationship")) {
            const QString type = attribute(xml, QLatin1String("Type")).toString();
            const QString target = attribute(xml, QLatin1String("Target")).toString();
            // An external link points outside the package and is never followed.
            if (attribute(xml, QLatin1String("TargetMode")) != QLatin1String("External")) {
                relationships.insert(attribute(xml, QLatin1String("Id")).toString(),
                                     {type.mid(type.lastIndexOf(QLatin1Char('/')) + 1),
                                      resolveTarget(part.section(QLatin1String("_rels/"), 0, 0), target)});
            }
        }
    }
    if (xml.hasError()) {
        damaged(xml, part);
    }
    return relationships;
}

WorkbookContents XlsxReader::read()
{
    QString workbookPart = QStringLiteral("xl/workbook.xml");
    const QHash<QString, Relationship> packageRelationships =
        readRelationships(QStringLiteral("_rels/.rels"));
    for (const Relationship& r : packageRelationships) {
        if (r.type == QLatin1String("officeDocument")) {
            workbookPart = r.target;
            break;
        }
    }
    readWorkbook(workbookPart);
    const QHash<QString, Relationship> relationships = readRelationships(relationshipsOf(workbookPart));
    for (const Relationship& r : relationships) {
        if (r.type == QLatin1String("sharedStrings")) {
            readSharedStrings(r.target);
        } else if (r.type == QLatin1String("styles")) {
            readStyles(r.target);
        }
    }
    const qsizetype count = qsizetype(m_sheets.size());
    const qsizetype active = m_activeTab >= 0 && m_activeTab < count ? m_activeTab : 0;
    for (qsizetype i = 0; i < count; ++i) {
        const SheetEntry& entry = m_sheets[size_t(i)];
        m_builder.startSheet(entry.name);
        if (i != active) {
            continue;
        }
        const auto r = relationships.constFind(entry.relationship);
        if (r == relationships.cend()) {
            m_builder.fail(
                QCoreApplication::translate("lbl::sheet", "damaged workbook: sheet \"%1\" names no part")
                    .arg(entry.name));
        }
        readSheet(r->target, entry.name);
    }
    m_builder.setActiveSheet(active);
    return m_builder.finish();
}

void XlsxReader::readWorkbook(const QString& part)
{
    const QByteArray data = m_package.requiredPart(part);
    QXmlStreamReader xml(data);
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement) {
            continue;
        }
        const QStringView name = xml.name();
        if (name == QLatin1String("workbookPr")) {
            const QStringView value = attribute(xml, QLatin1String("date1904"));
            m_date1904 = value == QLatin1String("1") || value == QLatin1String("true");
        } else if (name == QLatin1String("workbookView")) {
            if (m_activeTab == 0) {
                m_activeTab = attribute(xml, QLatin1String("activeTab")).toLongLong();
            }
        } else if (name == QLatin1String("sheet")) {
            m_sheets.push_back({attribute(xml, QLatin1String("name")).toString(),
                                attribute(xml, QLatin1String("id")).toString()});
        }
    }
    if (xml.hasError()) {
        damaged(xml, part);
    }
}

// A string item: its text, or its runs' texts, without the phonetic runs shown above East Asian text.
QString XlsxReader::richText(QXmlStreamReader& xml)
{
    QString text;
    int skipDepth = 0;
    int depth = 1;
    while (depth > 0 && !xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::StartElement:
            ++depth;
            if (skipDepth == 0
                && (xml.name() == QLatin1String("rPh") || xml.name() == QLatin1String("phoneticPr"))) {
                skipDepth = depth;
            } else if (skipDepth == 0 && xml.name() == QLatin1String("t")) {
                text += xml.readElementText();
                --depth;
            }
            break;
        case QXmlStreamReader::EndElement:
            if (depth == skipDepth) {
                skipDepth = 0;
            }
            --depth;
            break;
        default:
            break;
        }
    }
    return unescapeOoxml(text);
}

void XlsxReader::readSharedStrings(const QString& part)
{
    const std::optional<QByteArray> data = m_package.part(part);
    if (!data) {
        return;
    }
    QXmlStreamReader xml(*data);
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1String("si")) {
            m_strings.push_back(m_builder.addString(richText(xml)));
        }
    }
    if (xml.hasError()) {
        damaged(xml, part);
    }
}

void XlsxReader::readStyles(const QString& part)
{
    const std::optional<QByteArray> data = m_package.part(part);
    if (!data) {
        return;
    }
    QHash<int, CellType> custom;
    bool inCellXfs = false;
    QXmlStreamReader xml(*data);
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::EndElement && xml.name() == QLatin1String("cellXfs")) {
            inCellXfs = false;
        }
        if (token != QXmlStreamReader::StartElement) {
            continue;
        }
        const QStringView name = xml.name();
        if (name == QLatin1String("numFmt")) {
            custom.insert(attribute(xml, QLatin1String("numFmtId")).toInt(),
                          cellTypeOf(classifyFormat(attribute(xml, QLatin1String("formatCode")))));
        } else if (name == QLatin1String("cellXfs")) {
            inCellXfs = true;
        } else if (inCellXfs && name == QLatin1String("xf")) {
            const int id = attribute(xml, QLatin1String("numFmtId")).toInt();
            const auto known = custom.constFind(id);
            m_xfTypes.push_back(known != custom.cend() ? *known : cellTypeOf(builtinFormatClass(id)));
        }
    }
    if (xml.hasError()) {
        damaged(xml, part);
    }
}

// A string item read by the scanner: its text or its runs' texts, without phonetic runs.
QString XlsxReader::richText(XmlScanner& xml)
{
    QString text;
    int depth = 1;
    while (depth > 0 && !xml.atEnd()) {
        switch (xml.readNext()) {
        case XmlScanner::Token::StartElement:
            if (xml.nameIs("t")) {
                text += xml.readElementText();
            } else if (xml.nameIs("rPh") || xml.nameIs("phoneticPr")) {
                xml.skipCurrentElement();
            } else {
                ++depth;
            }
            break;
        case XmlScanner::Token::EndElement:
            --depth;
            break;
        default:
            break;
        }
    }
    return unescapeOoxml(text);
}

void XlsxReader::readSheet(const QString& part, const QString& sheetName)
{
    const std::unique_ptr<QIODevice> device = m_package.openPart(part);
    XmlScanner xml(device.get());
    qsizetype row = -1;
    qsizetype column = -1;
    const auto location = [&]() {
        return QCoreApplication::translate("lbl::sheet", "sheet \"%1\", cell %2%3: ")
            .arg(sheetName, columnName(column + 1))
            .arg(row + 1);
    };
    // What a cell's type attribute says; anything else is read as a number, as before.
    enum class Kind { Number, Shared, Formula, Boolean, Error, Date, Inline };
    const auto kindOf = [](QLatin1String t) {
        if (t == QLatin1String("s")) {
            return Kind::Shared;
        }
        if (t == QLatin1String("str")) {
            return Kind::Formula;
        }
        if (t == QLatin1String("b")) {
            return Kind::Boolean;
        }
        if (t == QLatin1String("e")) {
            return Kind::Error;
        }
        if (t == QLatin1String("d")) {
            return Kind::Date;
        }
        return t == QLatin1String("inlineStr") ? Kind::Inline : Kind::Number;
    };
    // Kept from cell to cell, so a cell's value costs no allocation.
    std::string valueBytes;
    while (!xml.atEnd()) {
        if (xml.readNext() != XmlScanner::Token::StartElement) {
            continue;
        }
        if (xml.nameIs("row")) {
            // Rows and cells may leave out their positions: each then follows the one before.
            bool ok = false;
            const qsizetype number = QByteArrayView(xml.rawAttribute(QLatin1String("r"))).toLongLong(&ok);
            row = ok && number >= 1 ? number - 1 : row + 1;
            column = -1;
            continue;
        }
        if (!xml.nameIs("c")) {
            continue;
        }
        const QLatin1String reference = xml.rawAttribute(QLatin1String("r"));
        if (!reference.isNull()) {
            const auto position = parseCellName(reference);
            if (!position) {
                m_builder.fail(
                    QCoreApplication::translate("lbl::sheet", "sheet \"%1\": a cell has the reference \"%2\"")
                        .arg(sheetName, QString(reference).left(40)));
            }
            row = position->first;
            column = position->second;
        } else {
            row = std::max<qsizetype>(row, 0);
            ++column;
        }
        const Kind kind = kindOf(xml.rawAttribute(QLatin1String("t")));
        const qsizetype style = QByteArrayView(xml.rawAttribute(QLatin1String("s"))).toLongLong();
        valueBytes.clear();
        bool hasValue = false;
        QString inlineText;
        bool hasInline = false;
        int depth = 1;
        while (depth > 0 && !xml.atEnd()) {
            const XmlScanner::Token token = xml.readNext();
            if (token == XmlScanner::Token::EndElement) {
                --depth;
            } else if (token == XmlScanner::Token::StartElement) {
                if (xml.nameIs("v")) {
                    xml.readElementBytes(valueBytes);
                    hasValue = true;
                } else if (xml.nameIs("is")) {
                    inlineText = richText(xml);
                    hasInline = true;
                } else {
                    xml.skipCurrentElement();
                }
            }
        }
        if (xml.hasError()) {
            break;
        }
        if (kind == Kind::Inline) {
            if (hasInline) {
                m_builder.addText(row, column, inlineText);
            }
            continue;
        }
        if (!hasValue) {
            continue;
        }
        const QByteArrayView value(valueBytes.data(), qsizetype(valueBytes.size()));
        if (kind == Kind::Shared) {
            bool ok = false;
            const qsizetype index = value.trimmed().toLongLong(&ok);
            if (!ok || index < 0 || index >= qsizetype(m_strings.size())) {
                m_builder.fail(
                    location()
                    + QCoreApplication::translate("lbl::sheet", "refers to shared string %1 of %2")
                          .arg(QString::fromUtf8(value.first(std::min<qsizetype>(value.size(), 20))))
                          .arg(m_strings.size()));
            }
            m_builder.addSharedText(row, column, m_strings[size_t(index)]);
        } else if (kind == Kind::Formula) {
            m_builder.addText(row, column, unescapeOoxml(QString::fromUtf8(value)));
        } else if (kind == Kind::Boolean) {
            const QByteArrayView v = value.trimmed();
            m_builder.addBoolean(row, column, v == "1" || v == "true");
        } else if (kind == Kind::Error) {
            m_builder.addError(row, column, errorCodeOf(QString::fromUtf8(value)));
        } else if (kind == Kind::Date) {
            bool hasTime = false;
            const QString text = QString::fromUtf8(value);
            const std::optional<double> days = isoDateDays(text, &hasTime);
            if (!days) {
                m_builder.fail(
                    location()
                    + QCoreApplication::translate("lbl::sheet", "not a date: \"%1\"").arg(text.left(40)));
            }
            CellType cellType = style >= 0 && style < qsizetype(m_xfTypes.size()) ? m_xfTypes[size_t(style)]
                                                                                  : CellType::Number;
            if (cellType != CellType::Date && cellType != CellType::DateTime && cellType != CellType::Time) {
                cellType = hasTime ? CellType::DateTime : CellType::Date;
            }
            m_builder.addNumber(row, column, *days, cellType);
        } else {
            const std::optional<double> number = parseNumber(value);
            if (!number) {
                m_builder.fail(
                    location()
                    + QCoreApplication::translate("lbl::sheet", "not a number: \"%1\"")
                          .arg(QString::fromUtf8(value.first(std::min<qsizetype>(value.size(), 40)))));
            }
            const CellType cellType = style >= 0 && style < qsizetype(m_xfTypes.size())
                                          ? m_xfTypes[size_t(style)]
                                          : CellType::Number;
            m_builder.addNumber(row, column, serialToDays(*number, cellType, m_date1904), cellType);
        }
    }
    // A part that breaks off or lies about its size is named for that, not for the XML it cut.
    m_package.finishPart(*device);
    if (xml.hasError()) {
        m_builder.fail(QCoreApplication::translate("lbl::sheet", "damaged %1: %2 (at byte %3)")
                           .arg(part, xml.errorString())
                           .arg(xml.offset()));
    }
}

} // namespace

WorkbookContents readXlsx(const ZipPackage& package, const QString& fileName)
{
    return XlsxReader(package, fileName).read();
}

} // namespace lbl::sheet
