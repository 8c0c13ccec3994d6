// The printer-language writers without a printer: every label decodes to the dots it was given, ZPL's
// compression is the guide's, settings become the right commands, and the settings store keeps them.
#include "common/LabelDecoders.h"
#include "print/EplWriter.h"
#include "print/LanguageWriter.h"
#include "print/PrinterSettings.h"
#include "print/ZplWriter.h"
#include "report/Units.h"

#include <QRandomGenerator>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

using namespace lbl;

// Registering both types lets the data tables below carry them as columns and QFETCH read them
// back.
Q_DECLARE_METATYPE(lbl::print::PrinterSettings)
Q_DECLARE_METATYPE(lbl::print::PrinterLanguage)

namespace {

// Builds a page with no dots set. Each row is rounded up to whole bytes, so a width of 441 dots
// gives (441 + 7) / 8 = 56 bytes per line, and the page is 56 × height bytes.
print::BitmapPage blankPage(int width, int height)
{
    print::BitmapPage page;
    page.widthDots = width;
    page.heightDots = height;
    page.bytesPerLine = (width + 7) / 8;
    page.bits = QByteArray(page.bytesPerLine * height, '\0');
    return page;
}

// The leftmost dot of each byte is its most significant bit. For x = 10 that is byte 1 with mask
// 0x80 >> 2 = 0x20. Nothing checks the bounds, so callers keep x and y inside the page.
void setDot(print::BitmapPage& page, int x, int y)
{
    char& byte = page.bits[y * page.bytesPerLine + x / 8];
    byte = static_cast<char>(static_cast<uchar>(byte) | (0x80 >> (x % 8)));
}

// Bars of 1 to 4 dots over the upper half, random dots below: rows that repeat, rows that end white or
// black, and rows with nothing to compress.
print::BitmapPage samplePage(int width, int height, quint32 seed)
{
    // The same seed always gives the same page, so a failing row can be reproduced.
    print::BitmapPage page = blankPage(width, height);
    QRandomGenerator random(seed);
    int x = 3;
    while (x < width) {
        // Each bar is 1 to 4 dots wide, and the next bar starts after a gap of 1 to 4 white dots.
        const int bar = 1 + int(random.bounded(4));
        for (int y = 0; y < height / 2; ++y) {
            // The bar is cut at the right edge, so the last bar may be narrower than drawn.
            for (int i = x; i < std::min(x + bar, width); ++i) {
                setDot(page, i, y);
            }
        }
        x += bar + 1 + int(random.bounded(4));
    }
    for (int y = height / 2; y < height; ++y) {
        for (int i = 0; i < width; ++i) {
            // Each dot below the middle is black with a chance of one in three, which leaves few
            // runs to compress.
            if (random.bounded(3) == 0) {
                setDot(page, i, y);
            }
        }
    }
    // A black edge to the right, and a black row.
    for (int y = height / 2; y < height / 2 + 3; ++y) {
        // These are three rows whose last 20 dots are black, so their rows end black rather than
        // white.
        for (int i = width - 20; i < width; ++i) {
            setDot(page, i, y);
        }
    }
    // The second-to-last row is all black, a whole row of one digit.
    for (int i = 0; i < width; ++i) {
        setDot(page, i, height - 2);
    }
    return page;
}

// A border, a caption that every label has, and a field of `seed`'s own dots; `withCaption` false leaves
// the caption out, as a label of another template would.
print::BitmapPage framedPage(int width, int height, quint32 seed, bool withCaption = true)
{
    // The border lies on the outermost rows and columns.
    print::BitmapPage page = blankPage(width, height);
    for (int x = 0; x < width; ++x) {
        setDot(page, x, 0);
        setDot(page, x, height - 1);
    }
    for (int y = 0; y < height; ++y) {
        setDot(page, 0, y);
        setDot(page, width - 1, y);
    }
    // The fixed seed 7 gives every page the same caption dots in its left half. The field
    // generator, seeded per label, makes the right half differ between labels.
    QRandomGenerator caption(7);
    QRandomGenerator field(seed);
    for (int y = 10; y < height - 10; ++y) {
        for (int x = 10; x < width / 2; ++x) {
            // When the caption is left out, the short-circuit never draws from the caption
            // generator. This does not disturb the field, which has its own generator.
            if (withCaption && caption.bounded(2) == 0) {
                setDot(page, x, y);
            }
        }
        for (int x = width / 2 + 5; x < width - 10; ++x) {
            if (field.bounded(4) == 0) {
                setDot(page, x, y);
            }
        }
    }
    return page;
}

// Returns an empty string when the decoded image matches the page dot for dot. Otherwise it names
// either the image's size or the first differing dot in row order.
QString differences(const QImage& image, const print::BitmapPage& page)
{
    if (image.size() != QSize(page.widthDots, page.heightDots)) {
        return QStringLiteral("%1 x %2 dots").arg(image.width()).arg(image.height());
    }
    for (int y = 0; y < page.heightDots; ++y) {
        for (int x = 0; x < page.widthDots; ++x) {
            // A pixel darker than half brightness counts as a dot.
            if ((image.pixelColor(x, y).value() < 128) != page.isDot(x, y)) {
                return QStringLiteral("dot %1,%2 differs").arg(x).arg(y);
            }
        }
    }
    return QString();
}

// Chooses the decoder for the language. Any language other than ZPL and EPL2 goes to the TSPL
// decoder, the only one that takes the resolution.
test::DecodedStream decode(print::PrinterLanguage language, const QByteArray& data, int dpi)
{
    switch (language) {
    case print::PrinterLanguage::Zpl:
        return test::decodeZpl(data);
    case print::PrinterLanguage::Epl:
        return test::decodeEpl2(data);
    default:
        return test::decodeTspl(data, dpi);
    }
}

} // namespace

// Qt Test runs the private slots in declaration order. Each _data slot fills the table for the
// slot of the same name.
class TstLanguageWriters : public QObject
{
    Q_OBJECT

private slots:
    void labelsDecodeToTheirDots_data();
    void labelsDecodeToTheirDots();
    void zplCompression_data();
    void zplCompression();
    void zplShorterEncoding_data();
    void zplShorterEncoding();
    void zplSharedDots_data();
    void zplSharedDots();
    void settingsAsCommands_data();
    void settingsAsCommands();
    void commandSet_data();
    void commandSet();
    void settingsKept();
    void settingsOutOfRange();
};

void TstLanguageWriters::labelsDecodeToTheirDots_data()
{
    QTest::addColumn<print::PrinterLanguage>("language");
    QTest::addColumn<int>("dpi");
    QTest::addColumn<QSizeF>("sizeMm");
    const struct
    {
        const char* name;
        print::PrinterLanguage language;
    } languages[] = {{"TSPL", print::PrinterLanguage::Tspl},
                     {"ZPL", print::PrinterLanguage::Zpl},
                     {"EPL2", print::PrinterLanguage::Epl}};
    // Three rows per language give nine rows in all.
    for (const auto& l : languages) {
        // At 203 dpi, 55 × 30 mm is 440 × 240 dots, the same page size the ZPL and EPL2 size rows
        // below expect.
        QTest::addRow("%s 203 55x30", l.name) << l.language << 203 << QSizeF(55, 30);
        QTest::addRow("%s 300 55x30", l.name) << l.language << 300 << QSizeF(55, 30);
        // A width that is not whole bytes.
        QTest::addRow("%s 300 34.9x17", l.name) << l.language << 300 << QSizeF(34.9, 17);
    }
}

// Two different labels, one with copies: each decodes to exactly its dots, with its quantity.
void TstLanguageWriters::labelsDecodeToTheirDots()
{
    QFETCH(print::PrinterLanguage, language);
    QFETCH(int, dpi);
    QFETCH(QSizeF, sizeMm);
    const int width = report::wholeDots(sizeMm.width(), dpi);
    const int height = report::wholeDots(sizeMm.height(), dpi);
    // Seeds 1 and 2 give two different pages, so a writer that repeated the first label would fail
    // the second comparison.
    const print::BitmapPage first = samplePage(width, height, 1);
    const print::BitmapPage second = samplePage(width, height, 2);
    print::PrinterSettings settings;
    settings.dpi = dpi;
    const auto writer = print::makeLanguageWriter(language, settings, dpi);
    // The setup output comes first in the stream, as a real job starts.
    QByteArray data = writer->setup();
    data += writer->label(first, sizeMm, 1);
    data += writer->label(second, sizeMm, 3);
    const test::DecodedStream stream = decode(language, data, dpi);
    QCOMPARE(stream.problems, QStringList());
    QCOMPARE(stream.labels.size(), qsizetype(2));
    // Only the first label's stated size is compared. Both labels have the same size.
    QCOMPARE(stream.labels.at(0).statedSize, QSize(width, height));
    QCOMPARE(differences(stream.labels.at(0).image, first), QString());
    QCOMPARE(differences(stream.labels.at(1).image, second), QString());
    // The quantities 1 and 3 prove that copies travel with each label rather than as one setting
    // for the stream.
    QCOMPARE(stream.labels.at(0).copies, 1);
    QCOMPARE(stream.labels.at(1).copies, 3);
}

void TstLanguageWriters::zplCompression_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<QList<QByteArray>>("rows"); // hex digits of each row
    QTest::addColumn<QByteArray>("compressed");
    // A width of 16 dots is 2 bytes, so each row is four hex digits. A ',' alone fills the row
    // with zeros, and a '!' alone fills it with F.
    QTest::newRow("white row") << 16 << QList<QByteArray>{"0000"} << QByteArray(",");
    QTest::newRow("black row") << 16 << QList<QByteArray>{"FFFF"} << QByteArray("!");
    // Row 1 is F, then H (two) zeros, then '!' for the trailing F. Row 2 is the same as row 1, so
    // it becomes ':'. Row 3 is 0F, and ',' stands for its trailing zeros.
    QTest::newRow("a row like the one before")
        << 16 << QList<QByteArray>{"F00F", "F00F", "0F00"} << QByteArray("FH0!:0F,");
    // The letters G to Y count 1 to 19, and g to z count 20 to 400 in steps of 20. So 19 A's
    // become YA, 20 B's become gB, and 47 C's become h (40) plus M (7), then C.
    QTest::newRow("runs of 19, 20 and 47")
        << 344 << QList<QByteArray>{QByteArray(19, 'A') + QByteArray(20, 'B') + QByteArray(47, 'C')}
        << QByteArray("YAgBhMC");
    // A width of 3216 dots is 402 bytes, or 804 digits: 1, then 800 twos written as zz (400 + 400)
    // 2, then 3, with the two zeros at the end becoming ','.
    QTest::newRow("a run of 800") << 3216
                                  << QList<QByteArray>{"1" + QByteArray(800, '2') + "3" + QByteArray(2, '0')}
                                  << QByteArray("1zz23,");
    QTest::newRow("no two digits alike") << 16 << QList<QByteArray>{"1234"} << QByteArray("1234");
}

// The ASCII compression as ZPL's guide gives it: repeat counts, ',' and '!' fills, ':' repeats.
void TstLanguageWriters::zplCompression()
{
    QFETCH(int, width);
    QFETCH(QList<QByteArray>, rows);
    QFETCH(QByteArray, compressed);
    print::BitmapPage page = blankPage(width, int(rows.size()));
    for (qsizetype y = 0; y < rows.size(); ++y) {
        const QByteArray bytes = QByteArray::fromHex(rows.at(y));
        // This requires each row in the table to have exactly the page's byte width, so the width
        // column must agree with the digits.
        QCOMPARE(bytes.size(), page.bytesPerLine);
        page.bits.replace(y * page.bytesPerLine, page.bytesPerLine, bytes);
    }
    QCOMPARE(print::zplCompressedHex(page), compressed);
}

void TstLanguageWriters::zplShorterEncoding_data()
{
    QTest::addColumn<int>("seed"); // 0: a tiny graphic, shorter in hex than any deflated stream
    QTest::addColumn<QByteArray>("starts");
    QTest::newRow("tiny: hex") << 0 << QByteArray("1234");
    QTest::newRow("bars and dots: deflated") << 4 << QByteArray(":Z64:");
}

// Each label goes in the shorter of ZPL's two compressions, and decodes to its dots either way.
void TstLanguageWriters::zplShorterEncoding()
{
    QFETCH(int, seed);
    QFETCH(QByteArray, starts);
    // A 16 × 1 page is one line of two bytes. The next lines set it to 0x12 0x34, which the hex
    // form writes as the four digits the table expects.
    print::BitmapPage page = seed == 0 ? blankPage(16, 1) : samplePage(440, 240, quint32(seed));
    if (seed == 0) {
        page.bits = QByteArray::fromHex("1234");
    }
    print::ZplWriter writer(print::PrinterSettings(), 203);
    const QByteArray label = writer.label(page, QSizeF(55, 30), 1);
    // The data follows the fourth comma after ^GFA: the one right after GFA, then the three after
    // its numeric fields.
    qsizetype data = label.indexOf("^GFA,");
    for (int comma = 0; comma < 4; ++comma) {
        data = label.indexOf(',', data) + 1;
    }
    QVERIFY2(label.mid(data).startsWith(starts), label.mid(data, 20).constData());
    // The label's tail, from the data on, may exceed the shorter of the two encodings by at most
    // 12 bytes. That leaves room for what follows the data, but not for the longer encoding.
    QVERIFY(label.size() - data
            <= std::min(print::zplZ64(page).size(), print::zplCompressedHex(page).size()) + 12);
    const test::DecodedStream stream = test::decodeZpl(label);
    QCOMPARE(stream.problems, QStringList());
    QCOMPARE(stream.labels.size(), qsizetype(1));
    QCOMPARE(differences(stream.labels.first().image, page), QString());
}

void TstLanguageWriters::zplSharedDots_data()
{
    QTest::addColumn<int>("otherLabel");  // which label lacks the caption (-1: none)
    QTest::addColumn<QSize>("otherSize"); // that label's size instead, when valid
    QTest::addColumn<bool>("shared");     // whether the caption goes once
    // Index -1 matches no label, so every label carries the caption.
    QTest::newRow("all alike but their field") << -1 << QSize() << true;
    QTest::newRow("a later label without the caption") << 6 << QSize() << true;
    // Here the test does not require the later labels to shrink. It still requires every label to
    // decode to its dots.
    QTest::newRow("a label among the first without it") << 1 << QSize() << false;
    // With a valid other size, that label keeps its caption but is 300 × 200 dots instead of 440 ×
    // 240.
    QTest::newRow("a later label of another size") << 6 << QSize(300, 200) << true;
}

// What labels share goes once and is recalled; every label still decodes to exactly its dots, and the
// stored graphics are gone when the document ends.
void TstLanguageWriters::zplSharedDots()
{
    QFETCH(int, otherLabel);
    QFETCH(QSize, otherSize);
    QFETCH(bool, shared);
    print::ZplWriter writer(print::PrinterSettings(), 203);
    QList<print::BitmapPage> pages;
    QByteArray data = writer.setup();
    QList<qsizetype> sizes;
    for (int i = 0; i < 12; ++i) {
        // The caption is dropped only for the other label when no other size is given.
        const QSize size = i == otherLabel && otherSize.isValid() ? otherSize : QSize(440, 240);
        pages.append(
            framedPage(size.width(), size.height(), quint32(i + 1), i != otherLabel || otherSize.isValid()));
        const QByteArray label = writer.label(pages.last(), QSizeF(55, 30), 1);
        // A label that starts with a ~DG download is measured from its ^XA. This way the size
        // counts only the label itself, not the graphic it stores.
        sizes.append(label.size() - (label.startsWith("~DG") ? label.indexOf("^XA") : 0));
        data += label;
    }
    // The finish output is needed for the ^ID count below, so it must be appended before decoding.
    data += writer.finish();
    const test::DecodedStream stream = test::decodeZpl(data);
    QCOMPARE(stream.problems, QStringList());
    QCOMPARE(stream.labels.size(), pages.size());
    for (qsizetype i = 0; i < pages.size(); ++i) {
        QVERIFY2(differences(stream.labels.at(i).image, pages.at(i)).isEmpty(),
                 qPrintable(QStringLiteral("label %1: %2")
                                .arg(i + 1)
                                .arg(differences(stream.labels.at(i).image, pages.at(i)))));
    }
    QVERIFY(data.contains("^XG"));
    // When the caption is shared, the last label must be under two thirds of the first label's
    // size. This only holds if the caption is recalled instead of sent again.
    QVERIFY2(!shared || sizes.last() < sizes.first() * 2 / 3,
             qPrintable(QStringLiteral("%1 then %2 bytes").arg(sizes.first()).arg(sizes.last())));
    // Every stored graphic is deleted again, one ^ID for each ~DG.
    QCOMPARE(data.count("^ID"), data.count("~DG"));
}

void TstLanguageWriters::settingsAsCommands_data()
{
    QTest::addColumn<print::PrinterLanguage>("language");
    QTest::addColumn<print::PrinterSettings>("settings");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value"); // null: the command must be absent

    print::PrinterSettings s;
    // Each variant copies the default settings and changes only what its lambda sets, so every row
    // tests one setting alone.
    const auto with = [s](auto change) {
        print::PrinterSettings changed = s;
        change(changed);
        return changed;
    };
    const auto darkness = with([](print::PrinterSettings& x) { x.darkness = 10; });
    const auto speed = with([](print::PrinterSettings& x) { x.speedIps = 4; });
    const auto gap = with([](print::PrinterSettings& x) {
        x.sensing = print::MediaSensing::Gap;
        x.gapMm = 3;
    });
    const auto mark = with([](print::PrinterSettings& x) {
        x.sensing = print::MediaSensing::BlackMark;
        x.gapMm = 4;
    });
    const auto continuous =
        with([](print::PrinterSettings& x) { x.sensing = print::MediaSensing::Continuous; });
    const auto rotated = with([](print::PrinterSettings& x) { x.rotated = true; });
    const auto offsets = with([](print::PrinterSettings& x) {
        x.offsetXMm = 1;
        x.offsetYMm = 2;
    });
    const auto tspl = print::PrinterLanguage::Tspl;
    const auto zpl = print::PrinterLanguage::Zpl;
    const auto epl = print::PrinterLanguage::Epl;
    // The value is the command's arguments as the decoder reports them under the command's name.
    QTest::newRow("TSPL size") << tspl << s << "SIZE"
                               << "55 mm,30 mm";
    QTest::newRow("TSPL darkness") << tspl << darkness << "DENSITY"
                                   << "10";
    // A default setting leaves the command out, so the printer keeps its own value.
    QTest::newRow("TSPL darkness left to the printer") << tspl << s << "DENSITY" << QString();
    QTest::newRow("TSPL speed") << tspl << speed << "SPEED"
                                << "4";
    QTest::newRow("TSPL speed left to the printer") << tspl << s << "SPEED" << QString();
    QTest::newRow("TSPL gap") << tspl << gap << "GAP"
                              << "3 mm,0 mm";
    QTest::newRow("TSPL sensing left to the printer") << tspl << s << "GAP" << QString();
    QTest::newRow("TSPL black mark") << tspl << mark << "BLINE"
                                     << "4 mm,0 mm";
    QTest::newRow("TSPL continuous") << tspl << continuous << "GAP"
                                     << "0,0";
    QTest::newRow("TSPL direction") << tspl << rotated << "DIRECTION"
                                    << "1";
    // Offsets of 1 and 2 mm at 203 dpi are 7.99 and 15.98 dots, written as 8,16.
    QTest::newRow("TSPL offsets") << tspl << offsets << "REFERENCE"
                                  << "8,16";
    QTest::newRow("ZPL size") << zpl << s << "^PW"
                              << "440";
    QTest::newRow("ZPL darkness") << zpl << darkness << "~SD"
                                  << "20";
    QTest::newRow("ZPL darkness left to the printer") << zpl << s << "~SD" << QString();
    QTest::newRow("ZPL speed") << zpl << speed << "^PR"
                               << "4";
    QTest::newRow("ZPL gap") << zpl << gap << "^MN"
                             << "Y";
    QTest::newRow("ZPL sensing left to the printer") << zpl << s << "^MN" << QString();
    QTest::newRow("ZPL black mark") << zpl << mark << "^MN"
                                    << "M";
    QTest::newRow("ZPL continuous") << zpl << continuous << "^MN"
                                    << "N";
    QTest::newRow("ZPL direction") << zpl << rotated << "^PO"
                                   << "I";
    QTest::newRow("ZPL offsets") << zpl << offsets << "^LH"
                                 << "8,16";
    QTest::newRow("EPL2 size") << epl << s << "q"
                               << "440";
    QTest::newRow("EPL2 darkness") << epl << darkness << "D"
                                   << "10";
    QTest::newRow("EPL2 darkness left to the printer") << epl << s << "D" << QString();
    QTest::newRow("EPL2 speed") << epl << speed << "S"
                                << "4";
    // The first number is the label length in dots, 240. A 3 mm gap is 23.97 dots, so 24. A 4 mm
    // mark below is 31.97 dots, so B32.
    QTest::newRow("EPL2 gap") << epl << gap << "Q"
                              << "240,24";
    QTest::newRow("EPL2 black mark") << epl << mark << "Q"
                                     << "240,B32";
    QTest::newRow("EPL2 continuous") << epl << continuous << "Q"
                                     << "240,0";
    // An empty but non-null string, unlike QString(), requires the command to be present with no
    // arguments.
    QTest::newRow("EPL2 direction") << epl << rotated << "ZB"
                                    << "";
    QTest::newRow("EPL2 offsets") << epl << offsets << "R"
                                  << "8,16";
}

// Each setting as its command, in the same stream as a 55 x 30 mm label at 203 dpi.
void TstLanguageWriters::settingsAsCommands()
{
    QFETCH(print::PrinterLanguage, language);
    QFETCH(print::PrinterSettings, settings);
    QFETCH(QString, key);
    QFETCH(QString, value);
    // All rows use a 55 × 30 mm label at 203 dpi, which is 440 × 240 dots, so the size rows expect
    // 440.
    const auto writer = print::makeLanguageWriter(language, settings, 203);
    QByteArray data = writer->setup();
    data += writer->label(samplePage(440, 240, 3), QSizeF(55, 30), 1);
    const test::DecodedStream stream = decode(language, data, 203);
    QCOMPARE(stream.labels.size(), qsizetype(1));
    const QMap<QString, QString>& sent = stream.labels.first().settings;
    // A null value means the command must be absent. An empty value means it must be present with
    // no arguments.
    if (value.isNull()) {
        QVERIFY2(!sent.contains(key), qPrintable(sent.value(key)));
    } else {
        QVERIFY2(sent.contains(key), qPrintable(QStringList(sent.keys()).join(QLatin1Char(' '))));
        QCOMPARE(sent.value(key), value);
    }
}

void TstLanguageWriters::commandSet_data()
{
    QTest::addColumn<QString>("commandSet");
    QTest::addColumn<print::PrinterLanguage>("language");
    QTest::newRow("ZPL") << "ZPL" << print::PrinterLanguage::Zpl;
    // With several command sets known, the first one in the list decides.
    QTest::newRow("first known of several") << "PJL,EPL2,ZPL" << print::PrinterLanguage::Epl;
    QTest::newRow("TSPL2") << "TSPL2" << print::PrinterLanguage::Tspl;
    // Case and spaces are ignored, and ZPLII counts as ZPL.
    QTest::newRow("lower case, spaced") << " zplii , pcl" << print::PrinterLanguage::Zpl;
    QTest::newRow("none known") << "PCL,PJL,POSTSCRIPT" << print::PrinterLanguage::Unknown;
    // Both an empty list and a list with no known language give Unknown rather than a default.
    QTest::newRow("empty") << "" << print::PrinterLanguage::Unknown;
}

void TstLanguageWriters::commandSet()
{
    QFETCH(QString, commandSet);
    QFETCH(print::PrinterLanguage, language);
    QCOMPARE(print::languageOfCommandSet(commandSet), language);
}

// The settings of two printers kept side by side in one store, and read back as they were.
void TstLanguageWriters::settingsKept()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("engine.conf"));
    print::PrinterSettings zebra;
    zebra.language = print::PrinterLanguage::Zpl;
    zebra.dpi = 300;
    zebra.darkness = 0;
    zebra.speedIps = 6;
    zebra.sensing = print::MediaSensing::BlackMark;
    zebra.gapMm = 3.5;
    zebra.rotated = true;
    zebra.offsetXMm = 1.25;
    zebra.offsetYMm = 0.5;
    print::PrinterSettings tsc;
    tsc.language = print::PrinterLanguage::Tspl;
    {
        // The inner scope destroys this QSettings, which writes the file before it is opened again
        // for reading.
        QSettings store(path, QSettings::IniFormat);
        print::savePrinterSettings(store, QStringLiteral("Zebra ZD420"), zebra);
        // The slash in the name must not turn into a group: loading "tsc" below must still give
        // the defaults.
        print::savePrinterSettings(store, QStringLiteral("tsc/244"), tsc);
    }
    const QSettings store(path, QSettings::IniFormat);
    QCOMPARE(print::loadPrinterSettings(store, QStringLiteral("Zebra ZD420")), zebra);
    QCOMPARE(print::loadPrinterSettings(store, QStringLiteral("tsc/244")), tsc);
    // A printer never saved reads back as the default settings.
    QCOMPARE(print::loadPrinterSettings(store, QStringLiteral("tsc")), print::PrinterSettings());
}

// A store edited by hand cannot ask the printer for what it cannot do.
void TstLanguageWriters::settingsOutOfRange()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("engine.conf"));
    {
        QSettings store(path, QSettings::IniFormat);
        // Values are written straight under Printers/<name>/, bypassing savePrinterSettings, as a
        // hand edit would.
        store.setValue(QStringLiteral("Printers/P/language"), QStringLiteral("pcl"));
        store.setValue(QStringLiteral("Printers/P/dpi"), 7);
        store.setValue(QStringLiteral("Printers/P/darkness"), 99);
        store.setValue(QStringLiteral("Printers/P/speed"), -3);
        store.setValue(QStringLiteral("Printers/P/sensing"), QStringLiteral("laser"));
        store.setValue(QStringLiteral("Printers/P/offsetXMm"), -4);
        store.setValue(QStringLiteral("Printers/P/offsetYMm"), QStringLiteral("nan"));
    }
    const QSettings store(path, QSettings::IniFormat);
    const print::PrinterSettings read = print::loadPrinterSettings(store, QStringLiteral("P"));
    // An unknown language word reads as Unknown.
    QCOMPARE(read.language, print::PrinterLanguage::Unknown);
    // Out-of-range numbers mostly fall back to defaults: dpi 7 to 0 and speed -3 to 0. Darkness 99
    // is instead held at maxDarkness.
    QCOMPARE(read.dpi, 0);
    QCOMPARE(read.darkness, print::maxDarkness);
    QCOMPARE(read.speedIps, 0);
    // An unknown sensing word falls back to leaving sensing to the printer.
    QCOMPARE(read.sensing, print::MediaSensing::Printer);
    // A negative offset and a value that is not a number both read as 0.
    QCOMPARE(read.offsetXMm, 0.0);
    QCOMPARE(read.offsetYMm, 0.0);
}

// This runs under a QCoreApplication, since no window is needed.
QTEST_GUILESS_MAIN(TstLanguageWriters)
#include "tst_languagewriters.moc"
