// Template files: exact round trips, damaged files read in part, files that cannot be opened.
#include "common/ReportFixtures.h"
#include "report/Prepare.h"
#include "report/TemplateFile.h"

#include <QBuffer>
#include <QImage>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

using namespace lbl;
using namespace lbl::report;

// Registers Report with Qt's meta-type system so it can be a QTest data column; roundTrip_data and
// unwritableCharacter_data add such columns, and QFETCH reads them back.
Q_DECLARE_METATYPE(lbl::report::Report)

namespace {

// `count` attributes no element knows.
QByteArray attributes(int count)
{
    QByteArray out;
    for (int i = 0; i < count; ++i) {
        // Each attribute gets its own name (a0, a1, ...), so the parser sees `count` distinct
        // attributes and never a duplicate; for example, a count of 2 gives ` a0="1" a1="1"`,
        // which is 14 bytes.
        out += " a" + QByteArray::number(i) + "=\"1\"";
    }
    return out;
}

// Re-encodes a UTF-8 test document as UTF-16 little-endian with a byte order mark. It also
// rewrites the plain XML declaration to name UTF-16, so the declaration and the bytes agree. A
// document without that exact declaration is only re-encoded.
QByteArray utf16(const QByteArray& xml)
{
    QStringEncoder encoder(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom);
    return encoder(
        QString::fromUtf8(xml).replace(QStringLiteral("<?xml version=\"1.0\"?>"),
                                       QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-16\"?>")));
}

// Makes a 4 by 3 red PNG in memory. It supplies the picture bytes in everything(), and readable()
// compares decoded base64 against a second call, so it relies on the same image encoding to the
// same bytes each time.
QByteArray pngBytes()
{
    QImage image(4, 3, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Every object kind and every option away from its default.
Report everything()
{
    // The report built here feeds roundTrip and emptyPathClears. Every value differs from its
    // default, so a field the writer or reader drops makes the equality check fail.
    Report report;
    // The first name is the data set that the master band and the field references below use.
    report.dataSets = QStringList{"rptDBDataset1", "other"};
    // The script holds a tab, a line feed, XML-special characters and quotes, which writing must
    // escape and reading must restore exactly.
    report.script = QStringLiteral("begin\n\tend; <&> \"quoted\"");
    report.printOptions.copies = 3;
    // Pages 2 to 5; the pageRange rows show that a last page of 0 means "to the last page".
    report.printOptions.pages = {2, 5};
    report.printOptions.printDialog = false;
    report.printOptions.printerName = QStringLiteral("Label printer");
    // The same comma-separated mix of a range and a single record that the records rows accept; it
    // includes a blank after the comma, which must be stored as written.
    report.printOptions.records = QStringLiteral("5-20, 31");
    report.printOptions.startAt = 4;

    Page page;
    page.name = QStringLiteral("Sheet");
    page.setPaper(PaperSize::A5, Orientation::Landscape);
    // Fractional margins such as 4.125 only compare equal after the round trip if numbers are
    // written without losing precision.
    page.margins = {1.5, 2.25, 3, 4.125};
    page.growsWithContent = true;
    page.columns = {3, 2.5};

    Band header;
    header.type = BandType::PageHeader;
    header.name = QStringLiteral("Header");
    header.heightMm = 7.5;
    TextObject caption;
    // Leading and trailing blanks, an inner line feed, non-ASCII characters and page placeholders
    // must all survive unchanged.
    caption.text = QStringLiteral("  品名 [Page#]/[TotalPages#]\nsecond line  ");
    // Every font flag is set and the colour is not the default, so each flag's write and read path
    // is exercised.
    caption.font = {QStringLiteral("WenQuanYi Micro Hei"), 11.5, true, true, true, QColor(10, 20, 30)};
    caption.hAlign = HAlign::Right;
    caption.vAlign = VAlign::Bottom;
    caption.wordWrap = false;
    caption.shrinkToFit = true;
    // 270 is one of the four rotations the reader accepts; the "bad rotation" row shows 45 is
    // refused.
    caption.rotationDeg = 270;
    // The frame colour has alpha 128, so the alpha channel has to be written and read too.
    caption.frame = {true, false, true, false, 0.35, QColor(200, 0, 0, 128)};
    // The display format mixes a currency sign, quotes and XML-special characters.
    caption.displayFormat = QStringLiteral("￥#,##0.00 \"<&>\"");
    header.objects.append({QStringLiteral("Caption"), QRectF(0.1, 0.2, 30.3, 5.4), caption});

    Band master;
    master.type = BandType::MasterData;
    master.name = QStringLiteral("Items");
    master.dataSet = QStringLiteral("rptDBDataset1");
    master.topMm = 12.7;
    master.heightMm = 38;
    // The copies field is a field reference in the same bracketed form as the barcode data.
    master.copiesField = QStringLiteral("[rptDBDataset1.\"QTY\"]");
    BarcodeObject code;
    code.data = QStringLiteral("[rptDBDataset1.\"TXM000\"]");
    code.sampleText = QStringLiteral("6901234567892");
    code.style.symbology = Symbology::Ean13;
    code.style.showText = false;
    // The text font is built with QFont setters; the fractional point size 7.5 must come back
    // exactly.
    code.style.textFont = QFont(QStringLiteral("DejaVu Sans"));
    code.style.textFont.setPointSizeF(7.5);
    code.style.textFont.setBold(true);
    code.style.rotationDeg = 90;
    code.style.wideToNarrow = 2.5;
    // An explicit module width; the barcodeModule rows show that a stored module takes precedence
    // over an older zoom attribute.
    code.style.moduleMm = 0.254;
    code.style.fitToBox = true;
    code.style.textFromSymbol = true;
    code.style.autoSize = true;
    master.objects.append({QStringLiteral("Code"), QRectF(6, 17, 34.9, 17), code});
    LineObject line;
    line.widthMm = 0.5;
    line.color = QColor(Qt::blue);
    // A zero-height rectangle, so a horizontal rule with height 0 must round trip.
    master.objects.append({QStringLiteral("Rule"), QRectF(0, 36, 50, 0), line});
    RectObject box;
    box.lineWidthMm = 0.3;
    box.lineColor = QColor(Qt::darkGreen);
    box.fillColor = QColor(255, 255, 0);
    // Negative left and top coordinates check that signed numbers are written and read.
    master.objects.append({QStringLiteral("Box"), QRectF(-1, -2, 52, 40), box});
    PictureObject logo;
    // Binary image bytes; the file stores them as base64, which readable() shows is decoded even
    // when wrapped or indented.
    logo.imageData = pngBytes();
    logo.keepAspect = false;
    master.objects.append({QStringLiteral("Logo"), QRectF(40, 1, 8, 6), logo});

    Band footer;
    footer.type = BandType::PageFooter;
    footer.name = QStringLiteral("Footer");
    footer.heightMm = 4;
    // Default-constructed, so default values round trip alongside the changed ones.
    RectObject outline; // no fill
    footer.objects.append({QStringLiteral("Outline"), QRectF(0, 0, 10, 4), outline});

    page.bands = {header, master, footer};
    report.pages.append(page);

    Page custom;
    custom.name = QStringLiteral("Custom");
    // A custom paper size with no bands, so an empty page also round trips.
    custom.setPaper(PaperSize::Custom, Orientation::Portrait, QSizeF(55, 30));
    report.pages.append(custom);
    return report;
}

} // namespace

// Each private slot is one QTest test; a slot ending in _data fills the rows that the slot of the
// same name runs once each.
class TstTemplateFile : public QObject
{
    Q_OBJECT

private slots:
    void roundTrip_data();
    void roundTrip();
    void emptyPathClears();
    void barcodeModule_data();
    void barcodeModule();
    void damaged_data();
    void damaged();
    void cannotOpen_data();
    void cannotOpen();
    void cannotSave();
    void pageRange_data();
    void pageRange();
    void records_data();
    void records();
    void unwritableCharacter_data();
    void unwritableCharacter();
    void oversizedFile();
    void readable_data();
    void readable();
    void examples_data();
    void examples();
};

void TstTemplateFile::roundTrip_data()
{
    QTest::addColumn<Report>("report");
    QTest::newRow("every object and option") << everything();
    // sampleReport() comes from the fixtures; later rows index into its first band.
    QTest::newRow("built-in sample") << sampleReport();
    // A default Report must also write and read back as empty.
    QTest::newRow("cleared report") << Report();
    Report fromPage4 = sampleReport();
    // A last page of 0 with first 4 is the open range "4-" in the pageRange rows.
    fromPage4.printOptions.pages = {4, 0};
    QTest::newRow("pages from 4 on") << fromPage4;

    // XML reads a written carriage return, alone or before a line feed, as a line feed.
    Report returns = sampleReport();
    // This row passes only if the writer escapes each carriage return and tab, so that reading
    // returns them unchanged instead of as line feeds.
    returns.script = QStringLiteral("a\r\nb\r");
    returns.printOptions.printerName = QStringLiteral("Zebra\r\n\t203");
    // On the sample's first band, object 0 must hold a TextObject and object 2 a BarcodeObject;
    // otherwise std::get throws std::bad_variant_access.
    Band& band = returns.pages[0].bands[0];
    band.name = QStringLiteral("\tMaster\r\n");
    std::get<TextObject>(band.objects[0].content).text = QStringLiteral("\r\n\tindented\rline");
    auto& code = std::get<BarcodeObject>(band.objects[2].content);
    // A carriage return trailing a field reference must survive just as one inside text does.
    code.data = QStringLiteral("[rptDBDataset1.\"TXM000\"]\r");
    code.sampleText = QStringLiteral("1\r2\t3");
    QTest::newRow("carriage returns and tabs") << returns;
}

void TstTemplateFile::roundTrip()
{
    QFETCH(Report, report);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("t.lbt"));
    // Saves a copy because saveToFile sets fileName on the object it is called on, while the row's
    // report is compared later.
    Report saved = report;
    saved.saveToFile(path);
    // A successful save records the path on the report.
    QCOMPARE(saved.fileName, path);

    Report loaded;
    ErrorList errors;
    loaded.loadFromFile(path, errors);
    QCOMPARE(errors.lines(), QStringList());
    QCOMPARE(loaded.fileName, path);
    // Clears the path so that only content is compared with the row's report.
    loaded.fileName.clear();
    QVERIFY(loaded == report);
    // A second check in serialized form: both reports must produce identical XML, so anything the
    // writer emits is reproduced by reading.
    QCOMPARE(templateToXml(loaded), templateToXml(report));
}

// Loading an empty path resets the report to a default Report without throwing and without listing
// any error.
void TstTemplateFile::emptyPathClears()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("t.lbt"));
    Report report = everything();
    // Saving first gives the report a file name, so the test can see the empty load clear it.
    report.saveToFile(path);
    ErrorList errors;
    report.loadFromFile(QString(), errors);
    QVERIFY(report == Report());
    QVERIFY(report.pages.isEmpty());
    QVERIFY(report.fileName.isEmpty());
    // The defaults after clearing are one copy with the print dialog shown.
    QCOMPARE(report.printOptions.copies, 1);
    QVERIFY(report.printOptions.printDialog);
    QVERIFY(errors.isEmpty());
}

// An older file's zoom attribute scales kBaseModuleWidthMm, a missing zoom gives the base width,
// and a module attribute overrides any zoom. The fit-to-box and text-from-symbol attributes read
// "true" as set.
void TstTemplateFile::barcodeModule_data()
{
    QTest::addColumn<QByteArray>("attributes");
    QTest::addColumn<double>("moduleMm");
    QTest::addColumn<bool>("fitToBox");
    QTest::addColumn<bool>("textFromSymbol");
    const double zoomOne = lbl::report::kBaseModuleWidthMm;
    // For example, zoom 1.5 must give 1.5 times the base module width.
    QTest::newRow("older file: zoom") << QByteArray("zoom=\"1.5\"") << 1.5 * zoomOne << false << false;
    QTest::newRow("older file without zoom") << QByteArray() << zoomOne << false << false;
    QTest::newRow("module wins over zoom")
        << QByteArray("module=\"0.33\" zoom=\"3\"") << 0.33 << false << false;
    QTest::newRow("fitted, text from the symbol")
        << QByteArray("module=\"0.5\" fit-to-box=\"true\" text-from-symbol=\"true\"") << 0.5 << true << true;
}

void TstTemplateFile::barcodeModule()
{
    QFETCH(QByteArray, attributes);
    QFETCH(double, moduleMm);
    QFETCH(bool, fitToBox);
    QFETCH(bool, textFromSymbol);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("m.lbt"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // A minimal version-1 template: one custom page, one master-data band and one EAN-13 barcode,
    // with the row's attributes spliced into the barcode's start tag.
    file.write("<label-template version=\"1\"><page paper=\"custom\" width=\"50\" height=\"40\">"
               "<band type=\"master-data\" height=\"38\"><barcode symbology=\"ean13\" "
               + attributes + "><data>690123456789</data></barcode></band></page></label-template>");
    file.close();

    Report report;
    ErrorList errors;
    report.loadFromFile(path, errors);
    QVERIFY2(errors.isEmpty(), qPrintable(errors.lines().join('\n')));
    const auto& style = std::get<BarcodeObject>(report.pages[0].bands[0].objects[0].content).style;
    // QCOMPARE on doubles is a fuzzy comparison, so a computed 1.5 times the base width matches.
    QCOMPARE(style.moduleMm, moduleMm);
    QCOMPARE(style.fitToBox, fitToBox);
    QCOMPARE(style.textFromSymbol, textFromSymbol);
}

// Each row is a file content, a text the first error line must contain, and the number of pages
// and first-band objects left after reading. Most rows show that a damaged file is read up to or
// around the fault.
void TstTemplateFile::damaged_data()
{
    QTest::addColumn<QByteArray>("xml");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<int>("pages");
    QTest::addColumn<int>("objects"); ///< on the first band of the first page, -1: no band

    const QByteArray head = "<?xml version=\"1.0\"?>\n<label-template version=\"1\">\n"
                            "<page paper=\"custom\" width=\"50\" height=\"40\">\n"
                            "<band type=\"master-data\" height=\"38\">\n";
    const QByteArray text =
        "<text left=\"3\" top=\"3\" width=\"44\" height=\"5\"><content>A</content></text>\n";
    const QByteArray tail = "</band></page></label-template>\n";

    QTest::newRow("empty file") << QByteArray() << "d.lbt: line 1: " << 0 << -1;
    QTest::newRow("not xml") << QByteArray("hello") << "d.lbt: line 1: " << 0 << -1;
    // A wrong root is reported by its element name, with no line number, and nothing is read.
    QTest::newRow("wrong root") << QByteArray("<html><page/></html>")
                                << "d.lbt: not a label template (root element <html>)" << 0 << -1;
    QTest::newRow("truncated after an object") << head + text + "<text left=\"1\""
                                               << "d.lbt: line 6: " << 1 << 1;
    QTest::newRow("mismatched tag") << head + text + "</page>"
                                    << "d.lbt: line 6: " << 1 << 1;
    // The text with left="abc" is reported but still kept, and so is the text after it, which
    // gives 2 objects.
    QTest::newRow("bad number") << head + "<text left=\"abc\"><content>B</content></text>\n" + text + tail
                                << "d.lbt: line 5: <text> attribute \"left\": not a number: \"abc\"" << 1
                                << 2;
    // A width of 0 is below the allowed 1 to 10000 mm; the page itself is still kept.
    QTest::newRow("page width out of range")
        << QByteArray("<label-template version=\"1\"><page width=\"0\"/></label-template>")
        << "d.lbt: line 1: <page> attribute \"width\": out of range 1 to 10000: \"0\"" << 1 << -1;
    // An unknown enum value is listed, and the object is still read.
    QTest::newRow("unknown value") << head + "<text h-align=\"middle\"/>" + tail
                                   << "<text> attribute \"h-align\": unknown value: \"middle\"" << 1 << 1;
    QTest::newRow("unknown symbology") << head + "<barcode symbology=\"code11\"/>" + tail
                                       << "attribute \"symbology\": unknown value: \"code11\"" << 1 << 1;
    QTest::newRow("bad rotation") << head + "<barcode rotation=\"45\"/>" + tail
                                  << "attribute \"rotation\": not 0, 90, 180 or 270: \"45\"" << 1 << 1;
    // An unknown element is reported and skipped; the text after it is read normally.
    QTest::newRow("unknown element") << head + "<ellipse/>" + text + tail
                                     << "d.lbt: line 5: unknown element <ellipse>" << 1 << 1;
    // A picture whose content is not base64 is reported by its name and still counted as an
    // object.
    QTest::newRow("picture not base64") << head + "<picture name=\"P\">@@@</picture>" + tail
                                        << "<picture> \"P\": image data is not base64" << 1 << 1;
    // A value in exponent form is range-checked like a plain number, so "1e9" is refused as well.
    QTest::newRow("page of a billion millimetres")
        << QByteArray(
               "<label-template version=\"1\"><page width=\"1e9\" height=\"1000000000\"/></label-template>")
        << "d.lbt: line 1: <page> attribute \"width\": out of range 1 to 10000: \"1e9\"" << 1 << -1;
    // Short elements, so the file stays under the size limit and the object count is what stops it.
    QTest::newRow("a million objects") << head + QByteArray("<line/>").repeated(1000000) + tail
                                       << "line 5: the template holds more than 1000 objects, more than a "
                                          "label can hold; the rest is not read"
                                       << 1 << 1000;
    // Unlike most rows, exceeding the attribute limit rejects the whole file and leaves 0 pages;
    // the "100 attributes" row in readable shows that exactly 100 is accepted.
    QTest::newRow("element of 101 attributes")
        << head + "<line" + attributes(101) + "/>" + tail
        << "d.lbt: line 5: element <line> has more than 100 attributes; the file is not read" << 0 << -1;
    // The attribute limit applies to unknown elements too, and the error names the line where the
    // element starts (6), not where its attributes end.
    QTest::newRow("unknown element of 100000 attributes")
        << head + text + "<gadget\n" + attributes(100000) + ">" + tail
        << "d.lbt: line 6: element <gadget> has more than 100 attributes; the file is not read" << 0 << -1;
    // The same limit and line number hold when the file is in UTF-16.
    QTest::newRow("101 attributes in UTF-16")
        << utf16(head + "<line" + attributes(101) + "/>" + tail)
        << "d.lbt: line 5: element <line> has more than 100 attributes; the file is not read" << 0 << -1;
    QTest::newRow("external entity")
        << QByteArray("<?xml version=\"1.0\"?>\n<!DOCTYPE label-template [\n"
                      "<!ENTITY secret SYSTEM \"secret.txt\">]>\n<label-template version=\"1\">\n"
                      "<page paper=\"custom\" width=\"50\" height=\"40\">\n<band type=\"master-data\" "
                      "height=\"38\">\n<text><content>&secret;</content></text>")
               + tail
        << "d.lbt: line 3: the external entity \"secret\" (\"secret.txt\") is not read" << 1 << 1;
    // Each repeat closes one band and opens another, so the file holds 1001 bands. Reading stops
    // at 1000, and the first band, from head, has 0 objects.
    QTest::newRow("more bands than a template may hold")
        << head + QByteArray("</band><band>").repeated(1000) + tail
        << "more than 1000 bands; the rest is not read" << 1 << 0;
    // 1001 pages are written; 1000 are kept and the rest is reported.
    QTest::newRow("more pages than a template may hold")
        << QByteArray("<label-template version=\"1\">") + QByteArray("<page/>").repeated(1001)
               + "</label-template>"
        << "more than 1000 pages; the rest is not read" << 1000 << -1;
    QTest::newRow("elements nested 100000 deep")
        << head + QByteArray("<g>").repeated(100000) + QByteArray("</g>").repeated(100000) + text + tail
        << "d.lbt: line 5: unknown element <g>" << 1 << 1;
    // A missing version is listed with an empty value, but the page is still read.
    QTest::newRow("missing version") << QByteArray("<label-template><page/></label-template>")
                                     << "d.lbt: line 1: missing or bad format version \"\"" << 1 << -1;
    // A newer version is listed with both numbers, and the content is still read as far as
    // possible.
    QTest::newRow("newer version") << QByteArray("<label-template version=\"2\"><page/></label-template>")
                                   << "format version 2 is newer than this program reads (1)" << 1 << -1;
}

void TstTemplateFile::damaged()
{
    QFETCH(QByteArray, xml);
    QFETCH(QString, reason);
    QFETCH(int, pages);
    QFETCH(int, objects);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("d.lbt"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(xml);
    file.close();

    // Starting from the sample report shows that a load replaces earlier content: the rows with 0
    // pages leave none of the sample's pages.
    Report report = sampleReport();
    ErrorList errors;
    report.loadFromFile(path, errors);
    QVERIFY2(!errors.isEmpty(), "no reason listed");
    // Only the first error line must contain the row's reason; more lines may follow.
    QVERIFY2(errors.lines().first().contains(reason), qPrintable(errors.lines().join('\n')));
    // Even a damaged file leaves its path on the report.
    QCOMPARE(report.fileName, path);
    QCOMPARE(report.pages.size(), pages);
    if (objects >= 0) {
        QVERIFY(!report.pages.first().bands.isEmpty());
        QCOMPARE(report.pages.first().bands.first().objects.size(), objects);
    }
}

// Names are relative to the temporary directory; the reason is the text expected after the fixed
// message.
void TstTemplateFile::cannotOpen_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("reason");
    // The "missing" directory does not exist, so opening fails with the system's own message.
    QTest::newRow("missing file") << "missing/none.lbt"
                                  << "No such file or directory";
    QTest::newRow("directory") << "folder"
                               << "It is a folder, device or pipe, not a template file.";
    QTest::newRow("named pipe") << "pipe"
                                << "It is a folder, device or pipe, not a template file.";
}

// Unlike a damaged file, a file that cannot be opened throws TemplateError, and the report is left
// cleared: no file name, pages or data sets, and nothing in errors.
void TstTemplateFile::cannotOpen()
{
    QFETCH(QString, name);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("folder")));
    // Opening a pipe waits for a writer, so without the check this row never ends.
    QCOMPARE(::mkfifo(QFile::encodeName(dir.filePath(QStringLiteral("pipe"))).constData(), 0600), 0);
    const QString path = dir.filePath(name);

    Report report = sampleReport();
    // An earlier file name shows that a failed open clears the name rather than keeping it.
    report.fileName = dir.filePath(QStringLiteral("earlier.lbt"));
    ErrorList errors;
    try {
        report.loadFromFile(path, errors);
        QFAIL("no exception");
    } catch (const TemplateError& e) {
        // The message wraps the path in quotes and appends the reason.
        QCOMPARE(QString::fromUtf8(e.what()),
                 QStringLiteral("Cannot open file \"%1\". %2").arg(path, reason));
        QCOMPARE(e.fileName(), path);
    }
    QVERIFY(report.fileName.isEmpty());
    QVERIFY(report.pages.isEmpty());
    QVERIFY(report.dataSets.isEmpty());
    QVERIFY(errors.isEmpty());
}

// A file over the size limit is listed in errors rather than thrown; its path is kept and no page
// is read.
void TstTemplateFile::oversizedFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("big.lbt"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("<label-template version=\"1\"><page/></label-template>");
    // The short document is followed by zero bytes. The only error expected is the size line, so
    // the size is checked before any parsing.
    QVERIFY(file.resize(qint64(65) * 1024 * 1024)); // sparse: nothing is written
    file.close();

    Report report = sampleReport();
    ErrorList errors;
    report.loadFromFile(path, errors);
    // 65 × 1024 × 1024 bytes shows as "65.0 MB", so MB here counts 1024 × 1024 bytes.
    QCOMPARE(errors.lines(),
             QStringList{"big.lbt: the file is 65.0 MB; a template file holds at most 64 MB"});
    QCOMPARE(report.fileName, path);
    QVERIFY(report.pages.isEmpty());
}

// Files that read without a problem although the attribute count or the base64 looks odd.
void TstTemplateFile::readable_data()
{
    QTest::addColumn<QByteArray>("inside");  ///< in a band, before a picture
    QTest::addColumn<QByteArray>("picture"); ///< base64 of pngBytes(), as some tool wrote it

    // The one-line form; the two loops below give the same bytes in layouts other tools write.
    const QByteArray base64 = pngBytes().toBase64();
    QByteArray wrapped;
    // Lines of 76 characters, each ending in a line feed.
    for (qsizetype i = 0; i < base64.size(); i += 76) {
        wrapped += base64.mid(i, 76) + '\n';
    }
    QByteArray indented;
    // Each 64-character chunk is preceded by CRLF, a tab and spaces.
    for (qsizetype i = 0; i < base64.size(); i += 64) {
        indented += "\r\n\t    " + base64.mid(i, 64);
    }
    const QByteArray many = attributes(300);
    QTest::newRow("one line") << QByteArray() << base64;
    QTest::newRow("wrapped at 76 columns") << QByteArray() << wrapped;
    // Trailing CRLF and blanks follow the last chunk, so whitespace anywhere in the base64 must be
    // skipped.
    QTest::newRow("indented, CRLF") << QByteArray() << indented + "\r\n  ";
    QTest::newRow("100 attributes") << "<line" + attributes(100) + "/>" << base64;
    // This and the rows below place 300 attribute-like pieces inside a comment, CDATA, an
    // instruction, text and a single attribute value. Only real attributes count toward the limit
    // of 100.
    QTest::newRow("quotes in a comment") << "<!-- <a" + many + "> -->" << base64;
    QTest::newRow("quotes in CDATA") << "<text><content><![CDATA[<a" + many + ">]]></content></text>"
                                     << base64;
    QTest::newRow("quotes in an instruction") << "<?tool" + many + "?>" << base64;
    QTest::newRow("quotes in text") << "<text><content>" + many + "</content></text>" << base64;
    QTest::newRow("quotes in a value") << "<text name='" + many + "'/>" << base64;
}

void TstTemplateFile::readable()
{
    QFETCH(QByteArray, inside);
    QFETCH(QByteArray, picture);
    // The internal subset holds a comment with an apostrophe and an internal entity whose value
    // holds quotes and '>'. These must read without error, unlike the external entity row.
    const QByteArray xml = "<?xml version=\"1.0\"?>\n<!DOCTYPE label-template [<!-- don't -->"
                           "<!ENTITY gt2 \"'>'\">]>\n<label-template version=\"1\"><page><band>"
                           + inside + "<picture name=\"P\">" + picture
                           + "</picture></band></page></label-template>";
    Report report;
    ErrorList errors;
    // templateFromXml parses the bytes directly; its last argument is the name that prefixes error
    // lines.
    templateFromXml(xml, report, errors, QStringLiteral("r.lbt"));
    QVERIFY2(errors.isEmpty(), qPrintable(errors.lines().join('\n')));
    const QVector<ReportObject>& objects = report.pages.at(0).bands.at(0).objects;
    // The picture is the band's last object because some rows add an object before it.
    QCOMPARE(std::get<PictureObject>(objects.last().content).imageData, pngBytes());
}

// A save into a directory that does not exist throws TemplateError and leaves no file name on the
// report.
void TstTemplateFile::cannotSave()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("missing/t.lbt"));
    Report report = sampleReport();
    QVERIFY_THROWS_EXCEPTION(TemplateError, report.saveToFile(path));
    QVERIFY(report.fileName.isEmpty());
}

// When no valid range is read, the pages stay at first 1 and last 0, which means every page.
void TstTemplateFile::pageRange_data()
{
    QTest::addColumn<QString>("attribute"); ///< the <print> element's attributes
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("last");
    QTest::addColumn<QString>("error");

    QTest::newRow("one page") << "pages=\"3\"" << 3 << 3 << "";
    QTest::newRow("from and to") << "pages=\"2-5\"" << 2 << 5 << "";
    // An open range stores 0 as the last page.
    QTest::newRow("to the last page") << "pages=\"4-\"" << 4 << 0 << "";
    // Blanks around the numbers and the dash are allowed.
    QTest::newRow("blanks") << "pages=\" 2 - 5 \"" << 2 << 5 << "";
    // Page numbers start at 1, so 0 makes the range invalid.
    QTest::newRow("page 0") << "pages=\"0-2\"" << 1 << 0
                            << "<print> attribute \"pages\": not a page range: \"0-2\"";
    QTest::newRow("backwards") << "pages=\"5-2\"" << 1 << 0 << "not a page range: \"5-2\"";
    // A leading sign is refused, and so are lists and a second dash.
    QTest::newRow("signed") << "pages=\"+2\"" << 1 << 0 << "not a page range: \"+2\"";
    QTest::newRow("list") << "pages=\"1,3\"" << 1 << 0 << "not a page range: \"1,3\"";
    QTest::newRow("two dashes") << "pages=\"1-2-3\"" << 1 << 0 << "not a page range: \"1-2-3\"";
}

// Older files have no range and print every page; a bad range is listed and every page printed.
void TstTemplateFile::pageRange()
{
    QFETCH(QString, attribute);
    QFETCH(int, first);
    QFETCH(int, last);
    QFETCH(QString, error);

    const QByteArray xml =
        "<label-template version=\"1\"><print " + attribute.toUtf8() + "/></label-template>";
    Report report;
    ErrorList errors;
    templateFromXml(xml, report, errors, QStringLiteral("p.lbt"));
    QCOMPARE(report.printOptions.pages.first, first);
    QCOMPARE(report.printOptions.pages.last, last);
    if (error.isEmpty()) {
        QCOMPARE(errors.lines(), QStringList());
    } else {
        // A bad range gives exactly one error line.
        QCOMPARE(errors.size(), 1);
        QVERIFY2(errors.lines().first().contains(error), qPrintable(errors.lines().first()));
    }
}

// Unlike pages, a valid records value is kept as the text written, blanks included. A bad one
// leaves an empty string, and startAt defaults to 1.
void TstTemplateFile::records_data()
{
    QTest::addColumn<QString>("attribute"); ///< the <print> element's attributes
    QTest::addColumn<QString>("records");
    QTest::addColumn<int>("startAt");
    QTest::addColumn<QString>("error");

    QTest::newRow("range and one") << "records=\"5-20,31\""
                                   << "5-20,31" << 1 << "";
    // The stored selection keeps its surrounding blanks, " 3- ".
    QTest::newRow("open range, start at 7") << "records=\" 3- \" startat=\"7\""
                                            << " 3- " << 7 << "";
    QTest::newRow("record 0") << "records=\"0-3\""
                              << "" << 1
                              << "<print> attribute \"records\": not a list of record numbers: \"0-3\"";
    QTest::newRow("backwards") << "records=\"9-2\""
                               << "" << 1 << "not a list of record numbers: \"9-2\"";
    QTest::newRow("empty item") << "records=\"1,,3\""
                                << "" << 1 << "not a list of record numbers: \"1,,3\"";
    // startat 0 is refused and falls back to 1.
    QTest::newRow("start at 0") << "startat=\"0\""
                                << "" << 1 << "<print> attribute \"startat\"";
}

// A bad selection is listed and every record printed, as with a bad page range.
void TstTemplateFile::records()
{
    QFETCH(QString, attribute);
    QFETCH(QString, records);
    QFETCH(int, startAt);
    QFETCH(QString, error);

    const QByteArray xml =
        "<label-template version=\"1\"><print " + attribute.toUtf8() + "/></label-template>";
    Report report;
    ErrorList errors;
    templateFromXml(xml, report, errors, QStringLiteral("p.lbt"));
    QCOMPARE(report.printOptions.records, records);
    QCOMPARE(report.printOptions.startAt, startAt);
    if (error.isEmpty()) {
        QCOMPARE(errors.lines(), QStringList());
    } else {
        QCOMPARE(errors.size(), 1);
        QVERIFY2(errors.lines().first().contains(error), qPrintable(errors.lines().first()));
    }
}

// Each row puts a character XML 1.0 cannot hold (NUL, a C0 control, a lone surrogate, U+FFFF) into
// one part of the report. The message names that part and the code point.
void TstTemplateFile::unwritableCharacter_data()
{
    QTest::addColumn<Report>("report");
    QTest::addColumn<QString>("reason");

    Report nul = sampleReport();
    std::get<TextObject>(nul.pages[0].bands[0].objects[0].content).text =
        QStringLiteral("a") + QChar(0) + "b";
    QTest::newRow("NUL in a text") << nul
                                   << "Object \"Memo1\" holds the character U+0000, which a template file "
                                      "cannot hold.";
    Report control = sampleReport();
    // The object's name in the message shows the character as U+FFFD, while the code point itself
    // is named.
    control.pages[0].bands[0].objects[2].name = QStringLiteral("Bar\x01");
    QTest::newRow("U+0001 in an object's name")
        << control << "Object \"Bar\uFFFD\" holds the character U+0001, which a template file cannot hold.";
    Report surrogate = sampleReport();
    // 0xD800 is a high surrogate with no low surrogate after it.
    surrogate.script = QStringLiteral("x") + QChar(0xD800);
    QTest::newRow("lone surrogate in the script")
        << surrogate << "The script holds the character U+D800, which a template file cannot hold.";
    Report printer = sampleReport();
    printer.printOptions.printerName = QStringLiteral("Zebra") + QChar(0xFFFF);
    QTest::newRow("U+FFFF in the printer name")
        << printer << "The printer name holds the character U+FFFF, which a template file cannot hold.";
}

// A character XML cannot hold is refused by name instead of being dropped from the file unseen; what
// was on disk stays.
void TstTemplateFile::unwritableCharacter()
{
    // A valid file is written first so the test can check that the failed save leaves its bytes
    // untouched.
    QFETCH(Report, report);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("t.lbt"));
    Report before = sampleReport();
    before.saveToFile(path);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray onDisk = file.readAll();
    file.close();

    // Setting an earlier name shows that a failed save does not take the new path.
    report.fileName = dir.filePath(QStringLiteral("earlier.lbt"));
    try {
        report.saveToFile(path);
        QFAIL("no exception");
    } catch (const TemplateError& e) {
        // Saving fails with "Cannot create file" and the character's reason.
        QCOMPARE(QString::fromUtf8(e.what()),
                 QStringLiteral("Cannot create file \"%1\". %2").arg(path, reason));
        QCOMPARE(e.fileName(), path);
    }
    QCOMPARE(report.fileName, dir.filePath(QStringLiteral("earlier.lbt")));
    // The bytes on disk must equal those read before the failed save.
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), onDisk);
}

void TstTemplateFile::examples_data()
{
    // The bundled example templates and the label size in millimetres each must give.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QSizeF>("sizeMm");
    QTest::newRow("slot 1") << "label_30x40.lbt" << QSizeF(30, 40);
    QTest::newRow("slot 2") << "label_55x30.lbt" << QSizeF(55, 30);
    QTest::newRow("slot 3") << "label_70x38.lbt" << QSizeF(70, 38);
}

// The bundled templates read cleanly and give one label per record of the example workbook's fields, with
// barcodes a 203 or 300 dpi label printer prints scannably: modules of at least 0.25 mm, and the symbol
// at that printer's dots whole inside its box on the label.
void TstTemplateFile::examples()
{
    QFETCH(QString, name);
    QFETCH(QSizeF, sizeMm);
    // The examples are located relative to the LBL_TEST_DATA path; the row is skipped when its
    // file is absent.
    const QString path = QStringLiteral(LBL_TEST_DATA "/../../examples/") + name;
    if (!QFile::exists(path)) {
        QSKIP("example not present");
    }
    Report report;
    ErrorList errors;
    report.loadFromFile(path, errors);
    QCOMPARE(errors.lines(), QStringList());

    // Two records with seven fields each, in a data set built by the fixtures.
    auto set = test::makeSet(
        QStringLiteral("cdsTmp"), {"SPMC00", "DJ0000", "TXM000", "GG0000", "CD0000", "DW0000", "SCRQ00"},
        {{"农夫山泉饮用天然水", "2.00", "6921168509256", "550ml", "浙江杭州", "瓶", "2024-03-01"},
         {"康师傅红烧牛肉面", "4.50", "6900873000012", "105g", "天津", "袋", "2024-02-15"}});
    data::DataSource source(set.get());
    // The templates refer to rptDBDataset1, so the link binds that name to the source.
    DataLink link(QStringLiteral("rptDBDataset1"), &source);
    // The same error list is reused; preparing must add nothing to it.
    const PreparedReport prepared = prepare(report, DataLinks{&link}, errors);
    QVERIFY2(errors.isEmpty(), qPrintable(errors.lines().join('\n')));
    // Two records give two pages, one label each.
    QCOMPARE(prepared.pages.size(), 2);
    QCOMPARE(prepared.pages.first().sizeMm, sizeMm);

    int barcodes = 0;
    for (const PreparedPage& page : prepared.pages) {
        for (const PreparedItem& item : page.items) {
            const auto* barcode = std::get_if<BarcodeObject>(&item.content);
            if (barcode == nullptr) {
                continue;
            }
            ++barcodes;
            // The barcode's box must lie wholly within the label.
            QVERIFY2(QRectF(QPointF(), sizeMm).contains(item.boxMm), qPrintable(barcode->data));
            for (const qreal dpi : {203.0, 300.0}) {
                const QString what = QStringLiteral("%1 \"%2\" at %3 dpi")
                                         .arg(symbologyTitle(barcode->style.symbology), barcode->data)
                                         .arg(dpi);
                // Converts dots back to millimetres: for example, 2 dots at 203 dpi is 2 × 25.4 /
                // 203 ≈ 0.2502 mm, and 3 dots at 300 dpi is 0.254 mm.
                const qreal moduleMm = moduleWidthDots(barcode->style, dpi) * 25.4 / dpi;
                QVERIFY2(moduleMm >= 0.25, qPrintable(what + QStringLiteral(": module %1 mm").arg(moduleMm)));
                // The symbol's size at that printer's dots must fit its box in both directions.
                const QSizeF natural = barcodeNaturalSizeMm(item.symbol, barcode->style, dpi);
                QVERIFY2(natural.width() <= item.boxMm.width() && natural.height() <= item.boxMm.height(),
                         qPrintable(what
                                    + QStringLiteral(": %1 x %2 mm in a box of %3 x %4 mm")
                                          .arg(natural.width())
                                          .arg(natural.height())
                                          .arg(item.boxMm.width())
                                          .arg(item.boxMm.height())));
            }
        }
    }
    // This keeps the test from passing when no template holds a barcode.
    QVERIFY(barcodes > 0);
}

// QTEST_MAIN creates the application and runs each slot; the moc include is needed because the
// Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(TstTemplateFile)
#include "tst_templatefile.moc"
