// Workbooks of every format taken: the same cells from each, the traps of each format, refused files.
#include "sheet/CanonicalCell.h"
#include "sheet/DelimitedReader.h"
#include "sheet/HtmlTableReader.h"
#include "sheet/Workbook.h"
#include "sheet/XmlSpreadsheetReader.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <sys/resource.h>

using namespace lbl::sheet;
using lbl::sheet::test::canonical;

namespace {

QByteArray readFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qFatal("cannot read %s", qPrintable(path));
    }
    return file.readAll();
}

QString fixture(const QString& name)
{
    return QStringLiteral(LBL_TEST_DATA "/") + name;
}

// Every cell of the used range as "class:text", row by row, cells joined by "|".
QStringList dump(const Sheet& sheet)
{
    QString used = sheet.usedRangeAddress().remove(QLatin1Char('$'));
    if (!used.contains(QLatin1Char(':'))) {
        used += QLatin1Char(':') + used;
    }
    const CellGrid grid = sheet.values(used);
    QStringList rows;
    for (qsizetype r = 1; r <= grid.rowCount(); ++r) {
        QStringList cells;
        for (qsizetype c = 1; c <= grid.columnCount(); ++c) {
            cells << canonical(grid.at(r, c)).join(QLatin1Char(':'));
        }
        rows << cells.join(QLatin1Char('|'));
    }
    return rows;
}

QStringList texts(const Sheet& sheet)
{
    QStringList rows;
    for (const QString& row : dump(sheet)) {
        QStringList cells;
        for (const QString& cell : row.split(QLatin1Char('|'))) {
            cells << cell.section(QLatin1Char(':'), 1);
        }
        rows << cells.join(QLatin1Char('|'));
    }
    return rows;
}

QString writeTemp(const QTemporaryDir& dir, const QString& name, const QByteArray& content)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        qFatal("cannot write %s", qPrintable(path));
    }
    file.write(content);
    return path;
}

quint32 crc32(const QByteArray& data)
{
    quint32 crc = 0xFFFFFFFFu;
    for (const char byte : data) {
        crc ^= quint8(byte);
        for (int k = 0; k < 8; ++k) {
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
        }
    }
    return ~crc;
}

// A zip archive of stored (uncompressed) entries, for archives no writer would make.
QByteArray storedZip(const QList<QPair<QByteArray, QByteArray>>& entries, quint16 flags = 0)
{
    QByteArray out;
    QByteArray directory;
    const auto u16 = [](QByteArray& b, quint16 v) {
        char p[2];
        qToLittleEndian(v, p);
        b.append(p, 2);
    };
    const auto u32 = [](QByteArray& b, quint32 v) {
        char p[4];
        qToLittleEndian(v, p);
        b.append(p, 4);
    };
    for (const auto& [name, data] : entries) {
        const quint32 offset = quint32(out.size());
        const quint32 crc = crc32(data);
        out += "PK\x03\x04";
        u16(out, 20);
        u16(out, flags);
        u16(out, 0);
        u32(out, 0);
        u32(out, crc);
        u32(out, quint32(data.size()));
        u32(out, quint32(data.size()));
        u16(out, quint16(name.size()));
        u16(out, 0);
        out += name;
        out += data;
        directory += "PK\x01\x02";
        u16(directory, 20);
        u16(directory, 20);
        u16(directory, flags);
        u16(directory, 0);
        u32(directory, 0);
        u32(directory, crc);
        u32(directory, quint32(data.size()));
        u32(directory, quint32(data.size()));
        u16(directory, quint16(name.size()));
        u16(directory, 0);
        u16(directory, 0);
        u16(directory, 0);
        u16(directory, 0);
        u32(directory, 0);
        u32(directory, offset);
        directory += name;
    }
    const quint32 directoryAt = quint32(out.size());
    out += directory;
    out += "PK\x05\x06";
    u16(out, 0);
    u16(out, 0);
    u16(out, quint16(entries.size()));
    u16(out, quint16(entries.size()));
    u32(out, quint32(directory.size()));
    u32(out, directoryAt);
    u16(out, 0);
    return out;
}

// Peak resident memory of this process so far, in MB.
double peakMb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

} // namespace

class TstFormats : public QObject
{
    Q_OBJECT

private slots:
    void sameLabelList_data();
    void sameLabelList();
    void traps_data();
    void traps();
    void refused_data();
    void refused();
    void delimited_data();
    void delimited();
    void htmlTable_data();
    void htmlTable();
    void xmlSpreadsheet_data();
    void xmlSpreadsheet();
    void sheetMarkup_data();
    void sheetMarkup();
    void equalTextsShareStorage();
    void largeNonWorkbookIsNotReadWhole();
};

void TstFormats::sameLabelList_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("typed");
    QTest::addColumn<QString>("sheet");
    QTest::newRow(".xls") << "fmt_labels.xls" << true << "Labels";
    QTest::newRow(".xlsx") << "fmt_labels.xlsx" << true << "Labels";
    QTest::newRow(".ods") << "fmt_labels.ods" << true << "Labels";
    QTest::newRow("XML spreadsheet named .xls") << "fmt_labels_xmlss.xls" << true << "Labels";
    QTest::newRow("CSV, UTF-8 with BOM") << "fmt_labels_utf8bom.csv" << false << "fmt_labels_utf8bom";
    QTest::newRow("CSV, GB18030, semicolons") << "fmt_labels_gb18030.csv" << false << "fmt_labels_gb18030";
    QTest::newRow("UTF-16 text, tabs") << "fmt_labels_utf16.txt" << false << "fmt_labels_utf16";
    QTest::newRow("HTML table named .xls, gb2312") << "fmt_labels_html.xls" << false << "fmt_labels_html";
}

void TstFormats::sameLabelList()
{
    QFETCH(QString, file);
    QFETCH(bool, typed);
    QFETCH(QString, sheet);
    const auto book = Workbook::open(fixture(file));
    QCOMPARE(book->activeSheet().name(), sheet);
    QCOMPARE(book->activeSheet().usedRangeAddress(), QString("$A$1:$G$5"));
    if (typed) {
        const QStringList expected{
            "text:Article|text:Name|text:EAN|text:Code|text:Price|text:Made|text:InStock",
            "text:A-001|text:苹果汁 1L|number:6901234567892|text:00123|number:12.5|date:2024-03-15|bool:True",
            "empty:|empty:|empty:|empty:|empty:|empty:|empty:",
            "text:A-002|text:绿茶 "
            "500ml|number:4006381333931|text:0456|number:3.99|date:2024-01-02|bool:False",
            "text:A-003|empty:|empty:|text:7|number:0.5|empty:|empty:",
        };
        QCOMPARE(dump(book->activeSheet()), expected);
    } else {
        const QStringList expected{
            "Article|Name|EAN|Code|Price|Made|InStock",
            "A-001|苹果汁 1L|6901234567892|00123|12.5|15 Mar 2024|True",
            "||||||",
            "A-002|绿茶 500ml|4006381333931|0456|3.99|2 Jan 2024|False",
            "A-003|||7|0.5||",
        };
        QCOMPARE(texts(book->activeSheet()), expected);
    }
}

void TstFormats::traps_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("cell");
    QTest::addColumn<QString>("expected");

    QTest::newRow("shared string") << "fmt_x_strings.xlsx"
                                   << "A1"
                                   << "text:Name";
    QTest::newRow("shared string of runs") << "fmt_x_strings.xlsx"
                                           << "B1"
                                           << "text:Bold part";
    QTest::newRow("inline string") << "fmt_x_strings.xlsx"
                                   << "C1"
                                   << "text:inline";
    QTest::newRow("shared string, phonetic run skipped") << "fmt_x_strings.xlsx"
                                                         << "A2"
                                                         << "text:東京";
    QTest::newRow("inline runs, phonetic run skipped") << "fmt_x_strings.xlsx"
                                                       << "B2"
                                                       << "text:inruns";
    QTest::newRow("_xHHHH_ escapes") << "fmt_x_strings.xlsx"
                                     << "C2"
                                     << "text:line1\r\nline2";
    QTest::newRow("row without r follows row 2") << "fmt_x_strings.xlsx"
                                                 << "A3"
                                                 << "text:third";
    QTest::newRow("cell without r follows the one before") << "fmt_x_strings.xlsx"
                                                           << "B3"
                                                           << "number:7";
    QTest::newRow("escaped underscore stays literal") << "fmt_x_strings.xlsx"
                                                      << "E3"
                                                      << "text:_x0041_";
    QTest::newRow("second row without r") << "fmt_x_strings.xlsx"
                                          << "A4"
                                          << "text:row four";
    QTest::newRow("absolute relationship targets") << "fmt_x_absolute.xlsx"
                                                   << "A1"
                                                   << "text:absolute";
    QTest::newRow("absolute targets, number") << "fmt_x_absolute.xlsx"
                                              << "B1"
                                              << "number:42";
    QTest::newRow("strict, active second sheet") << "fmt_x_strict.xlsx"
                                                 << "B2"
                                                 << "text:strict";
    QTest::newRow("strict boolean") << "fmt_x_strict.xlsx"
                                    << "C2"
                                    << "bool:True";

    for (const char* file : {"fmt_x_1904_false.xlsx", "fmt_x_1904_absent.xlsx"}) {
        const QString f = QString::fromLatin1(file);
        QTest::addRow("%s serial 1", file) << f << "A1"
                                           << "date:1900-01-01";
        QTest::addRow("%s serial 59", file) << f << "A2"
                                            << "date:1900-02-28";
        QTest::addRow("%s serial 61 after the leap day", file) << f << "A4"
                                                               << "date:1900-03-01";
        QTest::addRow("%s serial 45366", file) << f << "A5"
                                               << "date:2024-03-15";
    }
    for (const char* file : {"fmt_x_1904_true.xlsx", "fmt_x_1904_one.xlsx"}) {
        const QString f = QString::fromLatin1(file);
        QTest::addRow("%s serial 1", file) << f << "A1"
                                           << "date:1904-01-02";
        QTest::addRow("%s serial 61", file) << f << "A4"
                                            << "date:1904-03-02";
    }
    QTest::newRow("1904 from the shared fixture") << "x04_date1904.xlsx"
                                                  << "B2"
                                                  << "date:2024-03-15";

    QTest::newRow("built-in 22 date-time") << "fmt_x_types.xlsx"
                                           << "A1"
                                           << "datetime:2024-03-15 13:45:00";
    QTest::newRow("built-in 21 time") << "fmt_x_types.xlsx"
                                      << "B1"
                                      << "time:08:30:00";
    QTest::newRow("East Asian 31 date") << "fmt_x_types.xlsx"
                                        << "C1"
                                        << "date:2024-03-15";
    QTest::newRow("East Asian 57 date") << "fmt_x_types.xlsx"
                                        << "D1"
                                        << "date:2024-03-15";
    QTest::newRow("custom Chinese date") << "fmt_x_types.xlsx"
                                         << "E1"
                                         << "date:2024-03-15";
    QTest::newRow("custom currency") << "fmt_x_types.xlsx"
                                     << "F1"
                                     << "currency:12.5";
    QTest::newRow("East Asian 32 time") << "fmt_x_types.xlsx"
                                        << "G1"
                                        << "time:18:00:00";
    QTest::newRow("general exponent") << "fmt_x_types.xlsx"
                                      << "H1"
                                      << "number:1.5e-06";
    QTest::newRow("boolean true") << "fmt_x_types.xlsx"
                                  << "A2"
                                  << "bool:True";
    QTest::newRow("boolean false") << "fmt_x_types.xlsx"
                                   << "B2"
                                   << "bool:False";
    QTest::newRow("error #N/A") << "fmt_x_types.xlsx"
                                << "C2"
                                << "error:#N/A";
    QTest::newRow("error #DIV/0!") << "fmt_x_types.xlsx"
                                   << "D2"
                                   << "error:#DIV/0!";
    QTest::newRow("formula, cached number") << "fmt_x_types.xlsx"
                                            << "E2"
                                            << "number:0.3";
    QTest::newRow("formula, cached string") << "fmt_x_types.xlsx"
                                            << "F2"
                                            << "text:ab";
    QTest::newRow("formula without cached value") << "fmt_x_types.xlsx"
                                                  << "G2"
                                                  << "empty:";
    QTest::newRow("ISO date cell") << "fmt_x_types.xlsx"
                                   << "H2"
                                   << "date:2024-03-15";

    QTest::newRow("x01 active sheet, text") << "x01_types.xlsx"
                                            << "B2"
                                            << "text:苹果汁 1L";
    QTest::newRow("x01 13-digit number") << "x01_types.xlsx"
                                         << "C2"
                                         << "number:6901234567892";
    QTest::newRow("x01 currency") << "x01_types.xlsx"
                                  << "D2"
                                  << "currency:12.5";
    QTest::newRow("x01 date") << "x01_types.xlsx"
                              << "E2"
                              << "date:2024-03-15";
    QTest::newRow("x01 date-time") << "x01_types.xlsx"
                                   << "F2"
                                   << "datetime:2024-03-15 13:45:30";
    QTest::newRow("x01 time") << "x01_types.xlsx"
                              << "G2"
                              << "time:08:30:00";
    QTest::newRow("x01 text 00123") << "x01_types.xlsx"
                                    << "J2"
                                    << "text:00123";
    QTest::newRow("x01 East Asian date") << "x01_types.xlsx"
                                         << "K2"
                                         << "date:2024-03-15";
    QTest::newRow("x01 1900-01-01") << "x01_types.xlsx"
                                    << "E3"
                                    << "date:1900-01-01";
    QTest::newRow("x01 9999-12-31") << "x01_types.xlsx"
                                    << "F3"
                                    << "datetime:9999-12-31 23:59:59";
    QTest::newRow("x01 after the leap day") << "x01_types.xlsx"
                                            << "E4"
                                            << "date:1900-03-01";
    QTest::newRow("x01 cached formula") << "x01_types.xlsx"
                                        << "D4"
                                        << "number:0.3";
    QTest::newRow("x01 text TRUE") << "x01_types.xlsx"
                                   << "H4"
                                   << "text:TRUE";
    QTest::newRow("x01 escapes") << "x01_types.xlsx"
                                 << "A5"
                                 << "text:line1\r\nline2";
    QTest::newRow("x01 1e+20") << "x01_types.xlsx"
                               << "C5"
                               << "number:1e+20";
}

void TstFormats::traps()
{
    QFETCH(QString, file);
    QFETCH(QString, cell);
    QFETCH(QString, expected);
    const auto book = Workbook::open(fixture(file));
    const CellGrid grid = book->activeSheet().values(cell);
    QCOMPARE(canonical(grid.at(1, 1)).join(QLatin1Char(':')), expected);
}

void TstFormats::refused_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("fragment");

    QByteArray biff4 = QByteArray::fromHex("090406000000100000000000");
    QTest::newRow("BIFF4 worksheet") << biff4 + QByteArray(100, '\0') << "Excel 2.x-4.0 worksheet";
    QTest::newRow("BIFF2 worksheet") << QByteArray::fromHex("0900040002001000") + QByteArray(100, '\0')
                                     << "BIFF2-4";
    QTest::newRow("PNG picture") << QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(64, '\0')
                                 << "a PNG picture";
    QTest::newRow("JPEG picture") << QByteArray("\xFF\xD8\xFF\xE0", 4) + QByteArray(64, '\0')
                                  << "a JPEG picture";
    QTest::newRow("PDF") << QByteArray("%PDF-1.7\n") + QByteArray(64, '\0') << "a PDF document";
    QTest::newRow("binary") << QByteArray("\x01\x02\x00\x03", 4) << "binary data";
    QTest::newRow("other XML") << QByteArray("<?xml version=\"1.0\"?><note>hi</note>") << "not a spreadsheet";
    QTest::newRow("HTML without a table")
        << QByteArray("<html><body><p>hello</p></body></html>") << "without a table";
    QTest::newRow("damaged zip") << QByteArray("PK\x03\x04\x14\x00\x06\x00", 8) + QByteArray(600, 'x')
                                 << "damaged zip archive";
    QTest::newRow("zip of other files")
        << storedZip({{"readme.txt", "hello"}}) << "zip archive of other files";
    QTest::newRow("encrypted zip entry") << storedZip({{"xl/workbook.xml", "xxxx"}}, 1) << "encrypted";
    QTest::newRow("xlsx without workbook part")
        << storedZip({{"[Content_Types].xml", "<Types/>"}}) << "no xl/workbook.xml";

    // The entry says 4 bytes, the data holds 10: the sizes must match what inflates.
    QByteArray lying = storedZip({{"xl/workbook.xml", "<workbook/>"}});
    const qsizetype central = lying.indexOf("PK\x01\x02");
    qToLittleEndian<quint32>(4, lying.data() + central + 24);
    qToLittleEndian<quint32>(4, lying.data() + 22);
    QTest::newRow("entry smaller than its data") << lying << "damaged zip archive: xl/workbook.xml";

    QByteArray bomb = storedZip({{"xl/workbook.xml", "<workbook/>"}});
    qToLittleEndian<quint32>(0x7FFFFFFF, bomb.data() + bomb.indexOf("PK\x01\x02") + 24);
    QTest::newRow("part inflating past the cap") << bomb << "would inflate to";

    QByteArray encrypted = readFile(fixture("f01_types.xls"));
    const QByteArray workbookName = QByteArray("W\0o\0r\0k\0b\0o\0o\0k\0\0\0", 18);
    const qsizetype entry = encrypted.indexOf(workbookName);
    QVERIFY(entry > 0);
    const QByteArray packageName = QByteArray("E\0n\0c\0r\0y\0p\0t\0e\0d\0P\0a\0c\0k\0a\0g\0e\0\0\0", 34);
    encrypted.replace(entry, packageName.size(), packageName);
    qToLittleEndian<quint16>(quint16(packageName.size()), encrypted.data() + entry + 64);
    QTest::newRow("encrypted .xlsx package") << encrypted << "encrypted";

    QTest::newRow("xlsx sheet with a bad number") << storedZip(
        {{"xl/workbook.xml", "<workbook><sheets><sheet name=\"S\" id=\"rId1\"/></sheets></workbook>"},
         {"xl/_rels/workbook.xml.rels", "<Relationships><Relationship Id=\"rId1\" Type=\"x/worksheet\" "
                                        "Target=\"worksheets/sheet1.xml\"/></Relationships>"},
         {"xl/worksheets/sheet1.xml", "<worksheet><sheetData><row r=\"3\"><c r=\"B3\"><v>1,5</v></c>"
                                      "</row></sheetData></worksheet>"}})
                                                  << "sheet \"S\", cell B3: not a number";
    QTest::newRow("xlsx sheet that is not XML") << storedZip(
        {{"xl/workbook.xml", "<workbook><sheets><sheet name=\"S\" id=\"rId1\"/></sheets></workbook>"},
         {"xl/_rels/workbook.xml.rels", "<Relationships><Relationship Id=\"rId1\" Type=\"x/worksheet\" "
                                        "Target=\"/xl/worksheets/sheet1.xml\"/></Relationships>"},
         {"xl/worksheets/sheet1.xml", "<worksheet><sheetData><row>"}})
                                                << "damaged xl/worksheets/sheet1.xml";

    const auto sheetOf = [](const QByteArray& xml) {
        return storedZip(
            {{"xl/workbook.xml", "<workbook><sheets><sheet name=\"S\" id=\"rId1\"/></sheets></workbook>"},
             {"xl/_rels/workbook.xml.rels", "<Relationships><Relationship Id=\"rId1\" Type=\"x/worksheet\" "
                                            "Target=\"worksheets/sheet1.xml\"/></Relationships>"},
             {"xl/worksheets/sheet1.xml", xml}});
    };
    QTest::newRow("sheet XML, end tag of another element")
        << sheetOf("<worksheet><sheetData><row></sheetData></worksheet>")
        << "</sheetData> does not close <row>";
    QTest::newRow("sheet XML, unknown entity")
        << sheetOf("<worksheet><sheetData><row><c t=\"str\"><v>&bogus;</v></c></row></sheetData></worksheet>")
        << "unknown entity: &bogus;";
    QTest::newRow("sheet XML, second root")
        << sheetOf("<worksheet/><worksheet/>") << "after the root element";
    QTest::newRow("sheet XML, entity definitions")
        << sheetOf("<!DOCTYPE w [<!ENTITY a \"aaaa\">]><worksheet/>")
        << "document type with its own definitions";
    QTest::newRow("sheet XML, attribute without quotes")
        << sheetOf("<worksheet><sheetData><row r=1/></sheetData></worksheet>") << "without quotes";
}

void TstFormats::refused()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, fragment);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = writeTemp(dir, QStringLiteral("LabList.xls"), content);
    try {
        Workbook::open(path);
        QFAIL("opened a file that must be refused");
    } catch (const ImportError& e) {
        QCOMPARE(e.fileName(), QString("LabList.xls"));
        QVERIFY2(e.reason().contains(fragment), qPrintable(e.reason()));
    }
}

void TstFormats::delimited_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QStringList>("rows");

    QTest::newRow("comma") << QByteArray("a,b\n1,2\n") << QStringList{"a|b", "1|2"};
    QTest::newRow("semicolon beats commas in values") << QByteArray("Name;Price\nApple;1,20\nPear;0,80\n")
                                                      << QStringList{"Name|Price", "Apple|1,20", "Pear|0,80"};
    QTest::newRow("tab") << QByteArray("a\tb,c\n1\t2,3\n") << QStringList{"a|b,c", "1|2,3"};
    QTest::newRow("quoted delimiter and doubled quote")
        << QByteArray("a,b\n\"x,y\",\"say \"\"hi\"\"\"\n") << QStringList{"a|b", "x,y|say \"hi\""};
    QTest::newRow("line break inside quotes")
        << QByteArray("a,b\r\n\"line1\r\nline2\",z\r\n") << QStringList{"a|b", "line1\r\nline2|z"};
    QTest::newRow("sep= line") << QByteArray("sep=|\na|b,c\n") << QStringList{"a|b,c"};
    QTest::newRow("no final line break") << QByteArray("a,b\n1,2") << QStringList{"a|b", "1|2"};
    QTest::newRow("empty line kept as a row") << QByteArray("a,b\n\n1,2\n") << QStringList{"a|b", "|", "1|2"};
    QTest::newRow("GB18030 without BOM") << QByteArray("\xC3\xFB\xB3\xC6,\xBC\xDB\xB8\xF1\n") // 名称,价格
                                         << QStringList{"名称|价格"};
    QTest::newRow("UTF-8 without BOM") << QByteArray("名称,价格\n") << QStringList{"名称|价格"};
    QTest::newRow("UTF-16 BE with BOM") << QByteArray("\xFE\xFF\x00"
                                                      "a\x00,\x00"
                                                      "b",
                                                      8)
                                        << QStringList{"a|b"};
    QTest::newRow("unterminated quote runs to the end") << QByteArray("a,\"b\nc") << QStringList{"a|b\nc"};
}

void TstFormats::delimited()
{
    QFETCH(QByteArray, content);
    QFETCH(QStringList, rows);
    const WorkbookContents contents = readDelimited(content, QStringLiteral("list.csv"));
    QCOMPARE(contents.sheets.front()->name(), QString("list"));
    QCOMPARE(texts(*contents.sheets.front()), rows);
}

void TstFormats::htmlTable_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QStringList>("rows");

    QTest::newRow("plain") << QByteArray(
        "<table><tr><th>a</th><th>b</th></tr><tr><td>1</td><td>2</td></tr></table>")
                           << QStringList{"a|b", "1|2"};
    QTest::newRow("colspan spreads") << QByteArray(
        "<table><tr><td colspan=2>ab</td><td>c</td></tr><tr><td>1</td><td>2</td><td>3</td></tr></table>")
                                     << QStringList{"ab|ab|c", "1|2|3"};
    QTest::newRow("rowspan spreads") << QByteArray(
        "<table><tr><td rowspan=\"2\">x</td><td>1</td></tr><tr><td>2</td></tr></table>")
                                     << QStringList{"x|1", "x|2"};
    QTest::newRow("entities and white space") << QByteArray(
        "<table><tr><td> A &amp; B&nbsp;&#20013;&#x6587;\n  &lt;x&gt; &bogus; </td></tr></table>")
                                              << QStringList{"A & B 中文 <x> &bogus;"};
    QTest::newRow("br is a line break")
        << QByteArray("<table><tr><td>one<br>two</td></tr></table>") << QStringList{"one\ntwo"};
    QTest::newRow("only the first table")
        << QByteArray("<p>x</p><table><tr><td>first</td></tr></table><table><tr><td>second</td></tr></table>")
        << QStringList{"first"};
    QTest::newRow("nested table is cell text")
        << QByteArray("<table><tr><td><table><tr><td>in</td></tr></table></td><td>out</td></tr></table>")
        << QStringList{"in|out"};
    QTest::newRow("script, style and comments skipped")
        << QByteArray("<table><tr><td><!-- <td>no</td> -->a<script>x='<td>'</script></td></tr></table>")
        << QStringList{"a"};
    QTest::newRow("meta charset GBK")
        << QByteArray("<meta charset=\"gbk\"><table><tr><td>\xC3\xFB\xB3\xC6</td></tr></table>")
        << QStringList{"名称"};
    QTest::newRow("unclosed cells") << QByteArray("<table><tr><td>a<td>b<tr><td>c</table>")
                                    << QStringList{"a|b", "c|"};
}

void TstFormats::htmlTable()
{
    QFETCH(QByteArray, content);
    QFETCH(QStringList, rows);
    const WorkbookContents contents = readHtmlTable(content, QStringLiteral("export.xls"));
    QCOMPARE(texts(*contents.sheets.front()), rows);
}

void TstFormats::sheetMarkup_data()
{
    QTest::addColumn<QByteArray>("row");
    QTest::addColumn<QString>("text");
    const auto cell = [](const QByteArray& attributes, const QByteArray& text) {
        return "<c r=\"A1\" t=\"inlineStr\"" + attributes + "><is><t>" + text + "</t></is></c>";
    };
    QTest::newRow("character references") << cell("", "&#21697;&#x540D;&#x20000;&amp;") << "品名\U00020000&";
    QTest::newRow("a '>' and a '<' inside values") << cell(" x=\"a>b\" y='<'", "ok") << "ok";
    QTest::newRow("single quotes") << QByteArray("<c r='A1' t='inlineStr'><is><t>q</t></is></c>") << "q";
    QTest::newRow("line ends") << cell("", "a\r\nb\rc") << "a\nb\nc";
    // Far past the reader's block of 64 KB: a tag and a value cut where the inflated part is read on.
    QTest::newRow("a value longer than a block")
        << cell(" x=\"" + QByteArray(100000, '>') + "\"", "long") << "long";
    QTest::newRow("a tag across blocks") << QByteArray(65530, ' ') + cell("", "across") << "across";
}

// The sheet's markup as writers give it, read to the same text.
void TstFormats::sheetMarkup()
{
    QFETCH(QByteArray, row);
    QFETCH(QString, text);
    const QByteArray content = storedZip(
        {{"xl/workbook.xml", "<workbook><sheets><sheet name=\"S\" id=\"rId1\"/></sheets></workbook>"},
         {"xl/_rels/workbook.xml.rels", "<Relationships><Relationship Id=\"rId1\" Type=\"x/worksheet\" "
                                        "Target=\"worksheets/sheet1.xml\"/></Relationships>"},
         {"xl/worksheets/sheet1.xml",
          "<worksheet><sheetData><row r=\"1\">" + row + "</row></sheetData></worksheet>"}});
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const auto book = Workbook::open(writeTemp(dir, QStringLiteral("markup.xlsx"), content));
    QCOMPARE(texts(book->activeSheet()), QStringList{text});
}

void TstFormats::xmlSpreadsheet_data()
{
    QTest::addColumn<QByteArray>("cells"); // inside <Worksheet><Table>
    QTest::addColumn<QStringList>("rows");

    QTest::newRow("rich text is its text")
        << QByteArray("<Row><Cell><ss:Data ss:Type=\"String\" xmlns=\"http://www.w3.org/TR/REC-html40\">"
                      "<B>Bold</B> and <I>it</I></ss:Data></Cell></Row>")
        << QStringList{"text:Bold and it"};
    QTest::newRow("Index and MergeAcross place the cells")
        << QByteArray("<Row><Cell ss:MergeAcross=\"1\"><Data ss:Type=\"String\">a</Data></Cell>"
                      "<Cell><Data ss:Type=\"Number\">2</Data></Cell>"
                      "<Cell ss:Index=\"5\"><Data ss:Type=\"Boolean\">1</Data></Cell></Row>")
        << QStringList{"text:a|empty:|number:2|empty:|bool:True"};
    QTest::newRow("Row Index skips rows")
        << QByteArray("<Row><Cell><Data ss:Type=\"String\">a</Data></Cell></Row>"
                      "<Row ss:Index=\"3\"><Cell><Data ss:Type=\"Error\">#N/A</Data></Cell></Row>")
        << QStringList{"text:a", "empty:", "error:#N/A"};
    QTest::newRow("date, date-time and time of day")
        << QByteArray("<Row><Cell><Data ss:Type=\"DateTime\">2024-03-15T00:00:00.000</Data></Cell>"
                      "<Cell><Data ss:Type=\"DateTime\">2024-03-15T13:45:30.000</Data></Cell>"
                      "<Cell><Data ss:Type=\"DateTime\">1899-12-31T08:30:00.000</Data></Cell></Row>")
        << QStringList{"date:2024-03-15|datetime:2024-03-15 13:45:30|time:08:30:00"};
}

void TstFormats::xmlSpreadsheet()
{
    QFETCH(QByteArray, cells);
    QFETCH(QStringList, rows);
    const QByteArray document = "<?xml version=\"1.0\"?><ss:Workbook "
                                "xmlns:ss=\"urn:schemas-microsoft-com:office:spreadsheet\">"
                                "<ss:Worksheet ss:Name=\"S\"><ss:Table>"
                                + cells + "</ss:Table></ss:Worksheet></ss:Workbook>";
    const WorkbookContents contents = readXmlSpreadsheet(document, QStringLiteral("export.xls"));
    QCOMPARE(contents.sheets.front()->name(), QString("S"));
    QCOMPARE(dump(*contents.sheets.front()), rows);
}

// A text repeated down a column is stored once: the cells share it.
void TstFormats::equalTextsShareStorage()
{
    const QString same(201, QLatin1Char('x'));
    QByteArray content;
    for (int r = 0; r < 3; ++r) {
        content += (same + QLatin1Char(',') + same + QLatin1Char('\n')).toUtf8();
    }
    const WorkbookContents contents = readDelimited(content, QStringLiteral("same.csv"));
    const CellGrid grid = contents.sheets.front()->values(QStringLiteral("A1:B3"));
    QCOMPARE(grid.at(1, 1).text, same);
    QVERIFY(grid.at(1, 1).text.constData() == grid.at(3, 1).text.constData());
    QVERIFY(grid.at(1, 2).text.constData() == grid.at(3, 2).text.constData());
}

// A file that is no workbook is refused from its first bytes, whatever its size.
void TstFormats::largeNonWorkbookIsNotReadWhole()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("LabList.xls"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("\x89PNG\r\n\x1a\n", 8);
    QVERIFY(file.resize(qint64(1) << 30)); // sparse: costs no disk
    file.close();
    const double before = peakMb();
    try {
        Workbook::open(path);
        QFAIL("opened a picture");
    } catch (const ImportError& e) {
        QVERIFY2(e.reason().contains("PNG"), qPrintable(e.reason()));
    }
    QVERIFY2(peakMb() - before < 64, qPrintable(QString::number(peakMb() - before)));
}

QTEST_GUILESS_MAIN(TstFormats)
#include "tst_formats.moc"
