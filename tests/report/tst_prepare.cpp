// Page preparation: records into pages, page breaks, growing pages, label columns, header and footer.
#include "common/ReportFixtures.h"
#include "report/Prepare.h"

#include <QtTest>

#include <cstdio>
#include <unistd.h>

using namespace lbl;
using namespace lbl::report;

namespace {

// Page geometry and band heights that layoutReport turns into a one-page report, so each data row
// of a test can describe a whole layout in one value.
struct Layout
{
    QSizeF pageMm;
    Margins margins;
    bool grows = false;
    Columns columns;
    qreal headerMm = 0; ///< 0: no header band
    // Height of the master band; with the default 10 mm, records in the expected strings step down
    // by 10 mm, e.g. R1 at y 1 and R2 at y 11.
    qreal bandMm = 10;
    qreal footerMm = 0; ///< 0: no footer band
};

// Positional builder for Layout so data rows can write a layout inline; its defaults are the same
// as the struct's own.
Layout lay(QSizeF pageMm, Margins margins = Margins(), bool grows = false, Columns columns = Columns(),
           qreal headerMm = 0, qreal bandMm = 10, qreal footerMm = 0)
{
    Layout l;
    l.pageMm = pageMm;
    l.margins = margins;
    l.grows = grows;
    l.columns = columns;
    l.headerMm = headerMm;
    l.bandMm = bandMm;
    l.footerMm = footerMm;
    return l;
}

// A text with the record's field at (1, 1) of the master band; header and footer texts give the
// page numbers.
Report layoutReport(const Layout& l)
{
    Report report;
    Page page;
    page.setPaper(PaperSize::Custom, Orientation::Portrait, l.pageMm);
    page.margins = l.margins;
    page.growsWithContent = l.grows;
    page.columns = l.columns;
    // The header band goes into the band list ahead of the master band and the footer band after
    // it, and each is added only when its height is positive.
    if (l.headerMm > 0) {
        Band header;
        header.type = BandType::PageHeader;
        header.heightMm = l.headerMm;
        header.objects.append(test::textObject("H", QRectF(0, 0, 20, 3), "H[Page#]/[TotalPages#]"));
        page.bands.append(header);
    }
    Band master;
    // Binding the master band to defaultDataSetAlias makes it repeat once per record of the linked
    // set; without a data set it prints once.
    master.dataSet = defaultDataSetAlias;
    master.heightMm = l.bandMm;
    // The text sits 1 mm right and 1 mm down inside the band, so every expected position is the
    // band's top-left corner plus (1, 1).
    master.objects.append(test::textObject("T", QRectF(1, 1, 10, 3), "[rptDBDataset1.\"NAME\"]"));
    page.bands.append(master);
    if (l.footerMm > 0) {
        Band footer;
        footer.type = BandType::PageFooter;
        footer.heightMm = l.footerMm;
        footer.objects.append(test::textObject("F", QRectF(0, 0, 20, 3), "F[Page#]"));
        page.bands.append(footer);
    }
    report.pages.append(page);
    return report;
}

// Content other than text, such as barcodes and pictures, yields an empty string, so describe
// shows those items only by their position, e.g. "@0,4".
QString textOf(const PreparedItem& item)
{
    const auto* text = std::get_if<TextObject>(&item.content);
    return text != nullptr ? text->text : QString();
}

// "R1@1,1" per item: text and top-left corner.
QString describe(const PreparedPage& page)
{
    // Items are listed in the page's own order; QString::arg on a double prints the shortest form,
    // so positions read as "1" or "53.5" rather than with fixed decimals.
    QStringList parts;
    for (const PreparedItem& item : page.items) {
        parts.append(QStringLiteral("%1@%2,%3").arg(textOf(item)).arg(item.boxMm.x()).arg(item.boxMm.y()));
    }
    return parts.join(' ');
}

// Keeps a record set, its data source and a link alive together, since the source is built from
// the set's pointer and the link is pointed at the source.
struct Run
{
    // Declared before source on purpose: members are initialised in declaration order, so set
    // exists when source(set.get()) runs.
    std::unique_ptr<data::RecordSet> set;
    data::DataSource source;
    // Created with the alias only; the source is attached in the constructor body once source is
    // built.
    DataLink link{defaultDataSetAlias};

    // The NAME values of the numbered rows are what the expected strings show as R1, R2, and so
    // on.
    explicit Run(int records)
        : set(test::makeSet(QStringLiteral("cdsTmp"), {"NAME"}, test::numberedRows(records)))
        , source(set.get())
    {
        link.setSource(&source);
    }
};

} // namespace

// Registering these types lets QTest::addColumn and QFETCH carry them in the data tables below.
Q_DECLARE_METATYPE(Layout)
Q_DECLARE_METATYPE(QVector<qsizetype>)
Q_DECLARE_METATYPE(lbl::report::Symbology)

class TstPrepare : public QObject
{
    Q_OBJECT

private slots:
    // Each *_data slot fills a table, and QtTest runs the slot of the same name once per row of
    // that table.
    void layout_data();
    void layout();
    void sampleGivesOneLabelPerRecord();
    void setNeverCreated_data();
    void setNeverCreated();
    void unknownFieldAndAlias();
    void bandWithoutDataSetPrintsOnce();
    void emptySetGivesNoPage();
    void lineNumbersAndBarcodes();
    void symbolEncodedOncePerRun();
    void barcodeErrorsSummarised();
    void sinkCanStop();
    void pageRange_data();
    void pageRange();
    void pictureErrors_data();
    void pictureErrors();
    void labels_data();
    void labels();
    void checkDigits_data();
    void checkDigits();
};

void TstPrepare::layout_data()
{
    QTest::addColumn<Layout>("layout");
    QTest::addColumn<int>("records");
    QTest::addColumn<QStringList>("pages");
    QTest::addColumn<QVector<qreal>>("heightsMm");

    // A 40 mm page holds bands at y 0 and 10, so the two texts land at y 1 and 11.
    QTest::newRow("one page") << lay({50, 40}) << 2 << QStringList{"R1@1,1 R2@1,11"} << QVector<qreal>{40};
    // A 30 mm page fits three 10 mm bands (ending at 10, 20 and 30); a fourth would end at 40, so
    // R4 starts a new page.
    QTest::newRow("page break when the band no longer fits")
        << lay({50, 30}) << 4 << QStringList{"R1@1,1 R2@1,11 R3@1,21", "R4@1,1"} << QVector<qreal>{30, 30};
    // Margins read left, top, right, bottom: with top 1 and bottom 1 the third band ends at 1 + 30
    // = 31 = 32 - 1, and a band that ends exactly on the bottom margin still fits.
    QTest::newRow("band fits exactly to the bottom margin")
        << lay({50, 32}, {0, 1, 0, 1}) << 4 << QStringList{"R1@1,2 R2@1,12 R3@1,22", "R4@1,2"}
        << QVector<qreal>{32, 32};
    // Left 2 and top 3 put the header at (2, 3); it ends at 8, so R1 is at (3, 9). The 6 mm footer
    // sits at 50 - 4 - 6 = 40, and a fourth band would end at 48 > 40, so R4 breaks to page 2. The
    // header shows the page number and the total, 2.
    QTest::newRow("margins, header and footer")
        << lay({50, 50}, {2, 3, 0, 4}, false, Columns(), 5, 10, 6) << 4
        << QStringList{"H1/2@2,3 R1@3,9 R2@3,19 R3@3,29 F1@2,40", "H2/2@2,3 R4@3,9 F2@2,40"}
        << QVector<qreal>{50, 50};
    // The expected x positions 1, 36 and 71 match three columns of (100 - 2*5)/3 = 30 mm with a 5
    // mm gap, i.e. a 35 mm step. The 20 mm height gives two bands per column, six per page, so R7
    // goes to page 2.
    QTest::newRow("label columns fill down, then across")
        << lay({100, 20}, {0, 0, 0, 0}, false, {3, 5}) << 7
        << QStringList{"R1@1,1 R2@1,11 R3@36,1 R4@36,11 R5@71,1 R6@71,11", "R7@1,1"}
        << QVector<qreal>{20, 20};
    // A 30 mm band never fits on a 20 mm page, yet each record still prints, one per page, and the
    // page keeps its 20 mm height.
    QTest::newRow("band taller than the page prints one per page")
        << lay({50, 20}, Margins(), false, Columns(), 0, 30) << 2 << QStringList{"R1@1,1", "R2@1,1"}
        << QVector<qreal>{20, 20};
    // A growing page holds one 38 mm band, since a second would end at 76; its height stays 40
    // because the content fits.
    QTest::newRow("growing page: one record per page")
        << lay({50, 40}, Margins(), true, Columns(), 0, 38) << 3 << QStringList{"R1@1,1", "R2@1,1", "R3@1,1"}
        << QVector<qreal>{40, 40, 40};
    // Height 2 top + 4 header + 30 band + 5 footer + 3 bottom = 44: the page grows past its 20 mm,
    // and the footer follows the band at y 36 instead of sitting at the page bottom.
    QTest::newRow("growing page grows for a tall band")
        << lay({50, 20}, {1, 2, 1, 3}, true, Columns(), 4, 30, 5) << 1
        << QStringList{"H1/1@1,2 R1@2,7 F1@1,36"} << QVector<qreal>{44};
    // Two columns with a 10 mm gap are 45 mm wide each, so the second column starts at 1 + 55 =
    // 56; a growing page takes a single row of labels, so R3 starts page 2.
    QTest::newRow("growing page with columns: one row per page")
        << lay({100, 20}, Margins(), true, {2, 10}, 0, 15) << 3 << QStringList{"R1@1,1 R2@56,1", "R3@1,1"}
        << QVector<qreal>{20, 20};
}

void TstPrepare::layout()
{
    QFETCH(Layout, layout);
    QFETCH(int, records);
    QFETCH(QStringList, pages);
    QFETCH(QVector<qreal>, heightsMm);

    Run run(records);
    ErrorList errors;
    const Report report = layoutReport(layout);
    // A non-empty error list would mean the layout itself went wrong, so it is checked before the
    // positions.
    const PreparedReport prepared = prepare(report, DataLinks{&run.link}, errors);
    QCOMPARE(errors.lines(), QStringList());
    QStringList got;
    QVector<qreal> heights;
    for (const PreparedPage& page : prepared.pages) {
        got.append(describe(page));
        heights.append(page.sizeMm.height());
        // Only the height may change, and only on growing pages; the width is always the layout's.
        QCOMPARE(page.sizeMm.width(), layout.pageMm.width());
    }
    QCOMPARE(got, pages);
    QCOMPARE(heights, heightsMm);
    // Counting over the same link must reach the same page count as the full preparation.
    QCOMPARE(countPages(report, DataLinks{&run.link}, errors), qsizetype(pages.size()));
}

void TstPrepare::sampleGivesOneLabelPerRecord()
{
    // The set starts without rows and gets 20 records through append and setField by field index.
    auto set = test::makeSet(QStringLiteral("cdsMain"), {"SPMC00", "DJ0000", "TXM000"}, {});
    for (int i = 0; i < 20; ++i) {
        set->append();
        set->setField(0, QStringLiteral("Item %1").arg(i + 1));
        set->setField(1, QStringLiteral("%1.50").arg(i));
        // The number is zero-padded to two digits, e.g. i = 5 gives "6901234567805".
        set->setField(2, QStringLiteral("69012345678%1").arg(i, 2, 10, QLatin1Char('0')));
    }
    data::DataSource source(set.get());
    DataLink link(defaultDataSetAlias, &source);
    ErrorList errors;
    const PreparedReport prepared = prepare(sampleReport(), DataLinks{&link}, errors);
    QCOMPARE(errors.lines(), QStringList());
    // The sample report prints one 50 x 40 mm label per record, so 20 records give 20 pages of
    // three items each.
    QCOMPARE(prepared.pages.size(), 20);
    for (int i = 0; i < 20; ++i) {
        const PreparedPage& page = prepared.pages.at(i);
        QCOMPARE(page.sizeMm, QSizeF(50, 40));
        QCOMPARE(page.items.size(), 3);
        QCOMPARE(textOf(page.items.at(0)), QStringLiteral("Item %1").arg(i + 1));
        // The price text is expected with the fullwidth yen sign U+FFE5 put before the field
        // value.
        QCOMPARE(textOf(page.items.at(1)), QStringLiteral("\uFFE5%1.50").arg(i));
        const auto* code = std::get_if<BarcodeObject>(&page.items.at(2).content);
        QVERIFY(code != nullptr);
        QCOMPARE(code->data, QStringLiteral("69012345678%1").arg(i, 2, 10, QLatin1Char('0')));
        // The barcode item keeps its data string and also carries a valid encoded symbol in the
        // box the sample report sets.
        QVERIFY(page.items.at(2).symbol.isValid());
        QCOMPARE(page.items.at(2).boxMm, QRectF(6, 17, 34.9, 17));
    }
}

void TstPrepare::setNeverCreated_data()
{
    QTest::addColumn<QString>("setName");
    QTest::newRow("preview set") << "cdsTmp";
    QTest::newRow("main set") << "cdsMain";
}

void TstPrepare::setNeverCreated()
{
    QFETCH(QString, setName);
    // A set with a field definition but no rows appended; the expected error names the set itself,
    // whichever of the two names it has.
    data::RecordSet set(setName);
    set.addFieldDef({QStringLiteral("SPMC00")});
    data::DataSource source(&set);
    DataLink link(defaultDataSetAlias, &source);
    ErrorList errors;
    const PreparedReport prepared = prepare(sampleReport(), DataLinks{&link}, errors);
    // No page at all is prepared; the run stops at the data set instead of printing empty labels.
    QCOMPARE(prepared.pages.size(), 0);
    QCOMPARE(errors.lines(), QStringList{setName + ": Missing data provider or data packet"});
}

void TstPrepare::unknownFieldAndAlias()
{
    Report report = layoutReport(lay({50, 40}));
    Band& band = report.pages[0].bands[0];
    // An unknown field becomes empty text, so "<...>" comes out as "<>", and the error is listed
    // once even though three records print it.
    band.objects.append(test::textObject("U", QRectF(0, 5, 10, 3), "<[rptDBDataset1.\"NOPE\"]>"));
    // An alias with no link is reported as an unknown data set; the page still prints from the
    // known one.
    band.objects.append(test::textObject("A", QRectF(0, 8, 10, 3), "[stock.\"NAME\"]"));
    Run run(3);
    ErrorList errors;
    const PreparedReport prepared = prepare(report, DataLinks{&run.link}, errors);
    QCOMPARE(errors.lines(),
             (QStringList{"rptDBDataset1: field \"NOPE\" not found", "Unknown data set \"stock\""}));
    QCOMPARE(prepared.pages.size(), 1);
    // Item 1 is the "U" text of the first record: band items keep their band order within each
    // record.
    QCOMPARE(textOf(prepared.pages[0].items.at(1)), QStringLiteral("<>"));

    Report unknownSet = layoutReport(lay({50, 40}));
    // When the master band itself points at an unlinked alias, nothing can be printed, so no page
    // comes out.
    unknownSet.pages[0].bands[0].dataSet = QStringLiteral("stock");
    errors.clear();
    QCOMPARE(prepare(unknownSet, DataLinks{&run.link}, errors).pages.size(), 0);
    QCOMPARE(errors.lines(), QStringList{"Unknown data set \"stock\""});
}

void TstPrepare::bandWithoutDataSetPrintsOnce()
{
    Report report = layoutReport(lay({50, 40}));
    // With no data set the band prints once, so no links are passed and [Page#] resolves to 1.
    report.pages[0].bands[0].dataSet.clear();
    report.pages[0].bands[0].objects[0] = test::textObject("T", QRectF(1, 1, 10, 3), "fixed [Page#]");
    ErrorList errors;
    const PreparedReport prepared = prepare(report, DataLinks{}, errors);
    QCOMPARE(prepared.pages.size(), 1);
    QCOMPARE(describe(prepared.pages[0]), QStringLiteral("fixed 1@1,1"));
    QVERIFY(errors.isEmpty());
}

void TstPrepare::emptySetGivesNoPage()
{
    Run run(0);
    ErrorList errors;
    // Zero records give zero pages, even with header and footer bands, and this is not an error.
    QCOMPARE(prepare(layoutReport(lay({50, 40}, Margins(), false, Columns(), 5, 10, 5)), DataLinks{&run.link},
                     errors)
                 .pages.size(),
             0);
    QVERIFY(errors.isEmpty());
}

void TstPrepare::lineNumbersAndBarcodes()
{
    Report report = layoutReport(lay({50, 100}));
    Band& band = report.pages[0].bands[0];
    // [Line#] numbers the records printed, so record 1 shows "1" and record 2 shows "2".
    band.objects[0] = test::textObject("T", QRectF(1, 1, 10, 3), "[Line#]");
    BarcodeObject ean;
    ean.style.symbology = Symbology::Ean13;
    // The field name is written without quotes here, and it resolves the same way as the quoted
    // form.
    ean.data = QStringLiteral("[rptDBDataset1.NAME]");
    band.objects.append({QStringLiteral("B"), QRectF(0, 4, 30, 5), ean});
    Run run(2);
    ErrorList errors;
    const PreparedReport prepared = prepare(report, DataLinks{&run.link}, errors);
    QCOMPARE(prepared.pages.size(), 1);
    QCOMPARE(textOf(prepared.pages[0].items.at(0)), QStringLiteral("1"));
    // Items run text then barcode per record, so index 2 is the second record's text.
    QCOMPARE(textOf(prepared.pages[0].items.at(2)), QStringLiteral("2"));
    // Invalid EAN-13 data leaves the item on the page with an invalid symbol instead of dropping
    // it.
    QVERIFY(!prepared.pages[0].items.at(1).symbol.isValid());
    QCOMPARE(errors.size(), 2); // "R1" and "R2" are no EAN-13 data
    // The message quotes the data that failed, which lets the first error be matched to record R1.
    QVERIFY2(errors.lines().first().contains(QLatin1String("\"R1\"")), qPrintable(errors.lines().first()));
}

// Symbols of equal data share their storage: one was encoded and the rest are copies of it.
void TstPrepare::symbolEncodedOncePerRun()
{
    Report report = layoutReport(lay({50, 10}));
    Band& band = report.pages[0].bands[0];
    BarcodeObject qr;
    qr.style.symbology = Symbology::QrCode;
    qr.data = QStringLiteral("fixed");
    // With a 10 mm band on a 10 mm page, each of the three records gets its own page.
    band.objects[0] = {QStringLiteral("Q"), QRectF(0, 0, 10, 10), qr};
    qr.data = QStringLiteral("[rptDBDataset1.NAME]");
    band.objects.append({QStringLiteral("F"), QRectF(20, 0, 10, 10), qr});
    Run run(3);
    ErrorList errors;
    const PreparedReport prepared = prepare(report, DataLinks{&run.link}, errors);
    QVERIFY2(errors.isEmpty(), qPrintable(errors.lines().join('\n')));
    QCOMPARE(prepared.pages.size(), 3);
    const auto rects = [&](int page, int item) { return prepared.pages[page].items.at(item).symbol.rects; };
    QVERIFY(!rects(0, 0).isEmpty());
    // isSharedWith checks that the fixed-data symbol's rect list is one implicitly shared buffer
    // on every page, not an equal copy.
    QVERIFY(rects(0, 0).isSharedWith(rects(1, 0)));
    QVERIFY(rects(0, 0).isSharedWith(rects(2, 0)));
    // Symbols whose data differ per record neither share storage nor compare equal.
    QVERIFY(!rects(0, 1).isSharedWith(rects(1, 1)));
    QVERIFY(rects(0, 1) != rects(1, 1));
}

void TstPrepare::barcodeErrorsSummarised()
{
    Report report = layoutReport(lay({50, 10}));
    BarcodeObject ean;
    ean.style.symbology = Symbology::Ean13;
    ean.data = QStringLiteral("[rptDBDataset1.NAME]");
    report.pages[0].bands[0].objects[0] = {QStringLiteral("B"), QRectF(0, 0, 30, 10), ean};
    Run run(1000);
    ErrorList errors;
    // Invalid data does not stop the run: all 1000 records still give a page each.
    QCOMPARE(prepare(report, DataLinks{&run.link}, errors).pages.size(), 1000);
    // Every failure is counted, yet lines() folds the same kind of error into one line with a
    // thousands separator and the first five values.
    QCOMPARE(errors.size(), 1000);
    QCOMPARE(errors.lines().size(), 1);
    const QString line = errors.lines().constFirst();
    QVERIFY2(line.startsWith(QStringLiteral("Barcode \"EAN-13\": invalid data: ")), qPrintable(line));
    QVERIFY2(line.endsWith(
                 QStringLiteral(" on 1,000 records, the first 5: \"R1\", \"R2\", \"R3\", \"R4\", \"R5\"")),
             qPrintable(line));
}

void TstPrepare::sinkCanStop()
{
    Run run(10);
    ErrorList errors;
    QVector<qsizetype> seen;
    // preparePages hands each page to the callback with its index and the total, and it stops as
    // soon as the callback returns false.
    const qsizetype handed = preparePages(layoutReport(lay({50, 10})), DataLinks{&run.link}, errors,
                                          [&seen](const PreparedPage&, qsizetype index, qsizetype total) {
                                              seen.append(index);
                                              // One 10 mm record per 10 mm page makes the total
                                              // 10; returning false at index 2 stops the run after
                                              // the third page.
                                              return !(index == 2 && total == 10);
                                          });
    // The page on which the callback said stop is still counted as handed over.
    QCOMPARE(handed, qsizetype(3));
    QCOMPARE(seen, (QVector<qsizetype>{0, 1, 2}));
}

void TstPrepare::pageRange_data()
{
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("last");
    QTest::addColumn<QStringList>("pages"); ///< header and record of each page handed over

    // The 4 mm header plus the 10 mm band fill the 14 mm page, so five records give five pages and
    // the header reads "Hn/5" for every page.
    QTest::newRow("2 to 4") << 2 << 4 << QStringList{"H2/5 R2", "H3/5 R3", "H4/5 R4"};
    // A last page of 0 means up to the last page.
    QTest::newRow("4 to the last") << 4 << 0 << QStringList{"H4/5 R4", "H5/5 R5"};
    QTest::newRow("only 3") << 3 << 3 << QStringList{"H3/5 R3"};
    // A range wholly beyond page 5 hands over nothing.
    QTest::newRow("past the last page") << 6 << 9 << QStringList();
}

// Pages outside the range are not handed over, yet count for the page numbers of those that are.
void TstPrepare::pageRange()
{
    QFETCH(int, first);
    QFETCH(int, last);
    QFETCH(QStringList, pages);

    Run run(5);
    ErrorList errors;
    PrepareOptions options;
    // The range is given as {first, last} in page numbers counted from 1.
    options.pages = {first, last};
    QStringList seen;
    QVector<qsizetype> indexes;
    const qsizetype handed = preparePages(
        layoutReport(lay({50, 14}, Margins(), false, Columns(), 4)), DataLinks{&run.link}, errors,
        [&](const PreparedPage& page, qsizetype index, qsizetype total) {
            QStringList texts;
            for (const PreparedItem& item : page.items) {
                texts.append(textOf(item));
            }
            seen.append(texts.join(' '));
            indexes.append(index);
            // The total given to the callback is the number of pages in the range, not of the
            // report; any other total stops the run at once and the comparisons fail.
            return total == pages.size();
        },
        options);
    QCOMPARE(errors.lines(), QStringList());
    QCOMPARE(seen, pages);
    QCOMPARE(handed, qsizetype(pages.size()));
    for (qsizetype i = 0; i < indexes.size(); ++i) {
        // Indexes count from 0 within the range, while the header keeps the report-wide page
        // number.
        QCOMPARE(indexes.at(i), i);
    }
    // countIn(5) must give the same number of pages in the range as the run handed over.
    QCOMPARE(options.pages.countIn(5), qsizetype(pages.size()));
}

void TstPrepare::pictureErrors_data()
{
    QTest::addColumn<QByteArray>("image");
    QTest::addColumn<QString>("error");

    // Data that is neither PNG nor JPEG is reported by the picture's name.
    QTest::newRow("not an image") << QByteArray("hello") << "Picture \"P\": not a PNG or JPEG image";
    // A valid PNG header that declares 100000 x 100000 pixels over one pixel's data.
    QTest::newRow("PNG declaring 100000 x 100000 pixels")
        << QByteArray::fromHex(
               "89504e470d0a1a0a0000000d49484452000186a0000186a0080200000027"
               "309c9f0000000c49444154789c63f8ffff3f0005fe02fe0def46b80000000049454e44ae426082")
        << "Picture \"P\": the image of 100000 x 100000 pixels is too large";
    // The expected message carries the PNG decoder's own error text instead of letting the library
    // print it.
    QTest::newRow("PNG whose header fails its check")
        << QByteArray::fromHex("89504e470d0a1a0a0000000d4948445200000001000000010802000000ffffffff0000000c494"
                               "44154789c63f8ffff3f"
                               "0005fe02fe0def46b80000000049454e44ae426082")
        << "Picture \"P\": not a PNG or JPEG image (libpng error: IHDR: CRC error)";
}

void TstPrepare::pictureErrors()
{
    QFETCH(QByteArray, image);
    QFETCH(QString, error);

    Report report = layoutReport(lay({50, 40}));
    PictureObject picture;
    picture.imageData = image;
    report.pages[0].bands[0].objects.append({QStringLiteral("P"), QRectF(0, 0, 20, 20), picture});
    Run run(2);
    ErrorList errors;
    // Whatever goes to standard error meanwhile lands in a file the test reads.
    QTemporaryFile caught;
    QVERIFY(caught.open());
    // Flushing first keeps output buffered earlier from landing in the capture file.
    std::fflush(stderr);
    // The original standard error is duplicated so it can be put back after the run.
    const int saved = ::dup(STDERR_FILENO);
    // Standard error now writes into the temporary file for the duration of prepare.
    QVERIFY(::dup2(caught.handle(), STDERR_FILENO) >= 0);
    const PreparedReport prepared = prepare(report, DataLinks{&run.link}, errors);
    // Flushing again before restoring makes sure anything prepare wrote reaches the file.
    std::fflush(stderr);
    ::dup2(saved, STDERR_FILENO);
    ::close(saved);
    // The image decoders must write nothing to standard error; their messages belong in the error
    // list only.
    QCOMPARE(caught.readAll(), QByteArray());
    // Listed once, however many labels show the picture.
    QCOMPARE(errors.lines(), QStringList{error});
    // The picture failing does not drop the labels: two 10 mm records still fit one 40 mm page.
    QCOMPARE(prepared.pages.size(), 1);
}

void TstPrepare::labels_data()
{
    QTest::addColumn<Layout>("layout");
    QTest::addColumn<QStringList>("copies"); ///< one record per entry, named R1, R2, ...
    QTest::addColumn<QString>("records");
    QTest::addColumn<int>("startAt");
    QTest::addColumn<QStringList>("pages");
    QTest::addColumn<QVector<qsizetype>>("labelsOnPages");
    QTest::addColumn<QStringList>("errors");

    // A 100 mm page takes ten 10 mm labels, so every row using it fits on one page.
    const Layout tall = lay({50, 100});
    const QStringList ones{"1", "1", "1", "1", "1"};
    // R1 prints no copy, R2 one and R3 three; serials count the labels printed, 001 to 004, across
    // records and copies.
    QTest::newRow("copies 0, 1 and 3, serials across copies")
        << tall << QStringList{"0", "1", "3"} << "" << 1
        << QStringList{"R2#001@1,1 R3#002@1,11 R3#003@1,21 R3#004@1,31"} << QVector<qsizetype>{4}
        << QStringList();
    // An empty copies value prints none, and surrounding spaces are ignored, so " 2 " reads as 2.
    QTest::newRow("empty copies print none")
        << tall << QStringList{"", " 2 "} << "" << 1 << QStringList{"R2#001@1,1 R2#002@1,11"}
        << QVector<qsizetype>{2} << QStringList();
    // "2.0" is taken as the whole number 2.
    QTest::newRow("a whole number the import wrote with decimals")
        << tall << QStringList{"2.0"} << "" << 1 << QStringList{"R1#001@1,1 R1#002@1,11"}
        << QVector<qsizetype>{2} << QStringList();
    // 2.5, -1, "x" and 10001 fall outside whole numbers from 0 to 10000; each such record is
    // reported by its number and skipped, and only R4 prints.
    QTest::newRow("bad copies are listed and the run goes on")
        << tall << QStringList{"2.5", "-1", "x", "1", "10001"} << "" << 1 << QStringList{"R4#001@1,1"}
        << QVector<qsizetype>{1}
        << QStringList{
               "Record 1: the number of copies \"2.5\" is not a whole number from 0 to 10000; the record "
               "is not printed",
               "Record 2: the number of copies \"-1\" is not a whole number from 0 to 10000; the record "
               "is not printed",
               "Record 3: the number of copies \"x\" is not a whole number from 0 to 10000; the record "
               "is not printed",
               "Record 5: the number of copies \"10001\" is not a whole number from 0 to 10000; the "
               "record is not printed"};
    // No label to print gives no page and no error.
    QTest::newRow("no label at all gives no page")
        << tall << QStringList{"0", ""} << "" << 1 << QStringList() << QVector<qsizetype>() << QStringList();
    // The selection counts record numbers from 1, and serials follow only the labels printed: R2,
    // R3 and R5 get 001 to 003.
    QTest::newRow("a range and one record")
        << tall << ones << "2-3, 5" << 1 << QStringList{"R2#001@1,1 R3#002@1,11 R5#003@1,21"}
        << QVector<qsizetype>{3} << QStringList();
    QTest::newRow("first and last record")
        << tall << ones << "1,5" << 1 << QStringList{"R1#001@1,1 R5#002@1,11"} << QVector<qsizetype>{2}
        << QStringList();
    QTest::newRow("open range from the last record")
        << tall << ones << "5-" << 1 << QStringList{"R5#001@1,1"} << QVector<qsizetype>{1} << QStringList();
    // A selection that reaches no record is reported with the set's record count, and nothing
    // prints.
    QTest::newRow("range past the last record")
        << tall << ones << "6-9" << 1 << QStringList() << QVector<qsizetype>()
        << QStringList{"No record of rptDBDataset1 is in the selection 6-9: it has 5 records"};
    // Selecting record 2 prints both of its copies.
    QTest::newRow("range counts records, not copies")
        << tall << QStringList{"2", "2", "2"} << "2" << 1 << QStringList{"R2#001@1,1 R2#002@1,11"}
        << QVector<qsizetype>{2} << QStringList();

    // Two columns of two labels: positions go down, then across.
    const Layout sheet = lay({100, 20}, Margins(), false, {2, 5});
    // Label positions go down, then across: label 3 is the top of the second column at (53.5, 1),
    // so R1 and R2 fill labels 3 and 4 and R3 opens the next sheet.
    QTest::newRow("start at label 3 of a sheet") << sheet << QStringList{"1", "1", "1"} << "" << 3
                                                 << QStringList{"R1#001@53.5,1 R2#002@53.5,11", "R3#003@1,1"}
                                                 << QVector<qsizetype>{2, 1} << QStringList();
    QTest::newRow("start at the last label of a sheet")
        << sheet << QStringList{"1", "1"} << "" << 4 << QStringList{"R1#001@53.5,11", "R2#002@1,1"}
        << QVector<qsizetype>{1, 1} << QStringList();
    // A start past the 4 labels of a sheet is reported and moved to the last label.
    QTest::newRow("start past the sheet's labels")
        << sheet << QStringList{"1"} << "" << 9 << QStringList{"R1#001@53.5,11"} << QVector<qsizetype>{1}
        << QStringList{"Start at label 9: a page holds 4 labels; the first label goes to label 4"};
    // With one label per page there is nothing to skip, so a start at 3 prints as if it were 1.
    QTest::newRow("start at on a roll leaves nothing blank")
        << lay({50, 10}) << QStringList{"1", "1"} << "" << 3 << QStringList{"R1#001@1,1", "R2#002@1,1"}
        << QVector<qsizetype>{1, 1} << QStringList();
    // A growing page with two columns holds one row, so label 2 is the second column at x 56.
    QTest::newRow("start at on a growing row of two")
        << lay({100, 20}, Margins(), true, {2, 10}, 0, 15) << QStringList{"1", "1"} << "" << 2
        << QStringList{"R1#001@56,1", "R2#002@1,1"} << QVector<qsizetype>{1, 1} << QStringList();
    // The start applies to the first selected record: R4 takes label 2 at (1, 11) and R5 label 3.
    QTest::newRow("start at with a record selection")
        << sheet << ones << "4-" << 2 << QStringList{"R4#001@1,11 R5#002@53.5,1"} << QVector<qsizetype>{2}
        << QStringList();
}

// Copies, record selections, the first label position and serials together decide which labels a
// run prints and where; the count of the run agrees with the pages.
void TstPrepare::labels()
{
    QFETCH(Layout, layout);
    QFETCH(QStringList, copies);
    QFETCH(QString, records);
    QFETCH(int, startAt);
    QFETCH(QStringList, pages);
    QFETCH(QVector<qsizetype>, labelsOnPages);
    QFETCH(QStringList, errors);

    // Each record gets the name R1, R2, ... and its copies value as text, exactly as listed in the
    // row.
    QVector<QStringList> rows;
    for (qsizetype i = 0; i < copies.size(); ++i) {
        rows.append({QStringLiteral("R%1").arg(i + 1), copies.at(i)});
    }
    auto set = test::makeSet(QStringLiteral("cdsMain"), {"NAME", "QTY"}, rows);
    data::DataSource source(set.get());
    DataLink link(defaultDataSetAlias, &source);
    const DataLinks links{&link};

    Report report = layoutReport(layout);
    Band& band = report.pages[0].bands[0];
    // copiesField names the field whose value decides how many labels the record prints.
    band.copiesField = QStringLiteral("[rptDBDataset1.\"QTY\"]");
    band.objects[0] = test::textObject("T", QRectF(1, 1, 10, 3), "[rptDBDataset1.NAME]#[Serial(1,1,3)]");
    report.printOptions.records = records;
    report.printOptions.startAt = startAt;

    ErrorList listed;
    // runOptions derives the run's options from the report's print options, so records and startAt
    // set just above take effect.
    const PreparedReport prepared = prepare(report, links, listed, runOptions(report));
    QStringList got;
    for (const PreparedPage& page : prepared.pages) {
        got.append(describe(page));
    }
    QCOMPARE(got, pages);
    QCOMPARE(listed.lines(), errors);

    ErrorList counted;
    // Counting the same run must agree with prepare on pages, labels per page and errors, without
    // preparing the pages.
    const RunCount count = countRun(report, links, counted, runOptions(report));
    QCOMPARE(count.pages, qsizetype(pages.size()));
    QCOMPARE(count.labelsOnPages, labelsOnPages);
    QCOMPARE(counted.lines(), errors);
}

void TstPrepare::checkDigits_data()
{
    QTest::addColumn<Symbology>("symbology");
    QTest::addColumn<QStringList>("data");    ///< one record each
    QTest::addColumn<QStringList>("printed"); ///< the serials of the labels printed
    QTest::addColumn<QStringList>("errors");

    // Builds the per-record message expected for data whose last digit disagrees with the computed
    // one.
    const auto wrong = [](int record, const char* title, const char* data, int right) {
        return QStringLiteral(
                   "Record %1: the %2 data \"%3\" has a wrong check digit, the right one is %4; the label "
                   "is not printed")
            .arg(record)
            .arg(QLatin1String(title), QLatin1String(data))
            .arg(right);
    };
    // Data without a check digit and with the right one both print; the third, with a wrong one,
    // is left out, so record 4 takes serial 3.
    QTest::newRow("EAN-13 without, with and with a wrong digit")
        << Symbology::Ean13 << QStringList{"400638133393", "4006381333931", "4006381333932", "6901234567892"}
        << QStringList{"1", "2", "3"} << QStringList{wrong(3, "EAN-13", "4006381333932", 1)};
    QTest::newRow("EAN-8") << Symbology::Ean8 << QStringList{"9638507", "96385074", "96385070"}
                           << QStringList{"1", "2"} << QStringList{wrong(3, "EAN-8", "96385070", 4)};
    // Here the first record is the wrong one, so the two printed labels get serials 1 and 2.
    QTest::newRow("UPC-A") << Symbology::UpcA << QStringList{"036000291453", "03600029145", "036000291452"}
                           << QStringList{"1", "2"} << QStringList{wrong(1, "UPC-A", "036000291453", 2)};
    QTest::newRow("ITF-14") << Symbology::Itf14
                            << QStringList{"1540014128876", "15400141288763", "15400141288760"}
                            << QStringList{"1", "2"} << QStringList{wrong(3, "ITF-14", "15400141288760", 3)};
    // With an add-on the check digit of the main number is still checked, and the message quotes
    // the data including the add-on.
    QTest::newRow("EAN-13 with an add-on")
        << Symbology::Ean13 << QStringList{"4006381333932+12", "4006381333931+12"} << QStringList{"1"}
        << QStringList{wrong(1, "EAN-13", "4006381333932+12", 1)};
    QStringList sevenWrong;
    QStringList firstFive;
    // Seven records with the same wrong data; the summary names only the first five.
    for (int record = 1; record <= 7; ++record) {
        sevenWrong.append(QStringLiteral("96385070"));
        if (record <= 5) {
            firstFive.append(QStringLiteral("\"record %1: 96385070, right digit 4\"").arg(record));
        }
    }
    // Many wrong check digits of one symbology fold into one line with the record count, and
    // nothing prints.
    QTest::newRow("a column of wrong digits is one line, each record named")
        << Symbology::Ean8 << sevenWrong << QStringList()
        << QStringList{
               QStringLiteral("A wrong EAN-8 check digit (the label is not printed) on 7 records, the "
                              "first 5: ")
               + firstFive.join(QStringLiteral(", "))};
    // Code 128 has no check digit rule, so 13 digits print as they are.
    QTest::newRow("Code 128 has no check digit to check")
        << Symbology::Code128 << QStringList{"4006381333932"} << QStringList{"1"} << QStringList();
}

// A label whose article number has a wrong check digit is left out, so no code sells something else;
// it takes no serial.
void TstPrepare::checkDigits()
{
    QFETCH(Symbology, symbology);
    QFETCH(QStringList, data);
    QFETCH(QStringList, printed);
    QFETCH(QStringList, errors);

    QVector<QStringList> rows;
    for (const QString& d : data) {
        rows.append({d});
    }
    auto set = test::makeSet(QStringLiteral("cdsMain"), {"CODE"}, rows);
    data::DataSource source(set.get());
    DataLink link(defaultDataSetAlias, &source);

    Report report = layoutReport(lay({50, 20}));
    Band& band = report.pages[0].bands[0];
    // The band height matches the 20 mm page, so each printed label is its own page and the page
    // list reads as the list of serials.
    band.heightMm = 20;
    // [Serial] numbers only the labels printed, so a left-out label takes no number.
    band.objects[0] = test::textObject("T", QRectF(1, 1, 10, 3), "[Serial]");
    BarcodeObject code;
    code.style.symbology = symbology;
    code.data = QStringLiteral("[rptDBDataset1.CODE]");
    band.objects.append({QStringLiteral("B"), QRectF(0, 5, 45, 15), code});

    ErrorList listed;
    const PreparedReport prepared = prepare(report, DataLinks{&link}, listed);
    QStringList got;
    for (const PreparedPage& page : prepared.pages) {
        got.append(textOf(page.items.at(0)));
        // Every label that does print must carry a valid symbol; on failure the symbol's error
        // text is shown.
        QVERIFY2(page.items.at(1).symbol.isValid(), qPrintable(page.items.at(1).symbol.error));
    }
    QCOMPARE(got, printed);
    QCOMPARE(listed.lines(), errors);
}

QTEST_MAIN(TstPrepare)
#include "tst_prepare.moc"
