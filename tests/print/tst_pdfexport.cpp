// PDF export: one page per label at the template's exact size; a cancel leaves no file.
#include "common/ReportFixtures.h"
#include "print/PdfExport.h"
#include "report/Units.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using namespace lbl;
using namespace lbl::report;
using namespace lbl::print;

namespace {

// Page count and the first page's size in points, as pdfinfo reads them; a file whose cross-reference
// table poppler has to mend on the way fails.
bool pdfInfo(const QString& path, int& pages, QSizeF& sizePt)
{
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {path});
    if (!p.waitForFinished() || p.exitCode() != 0 || !p.readAllStandardError().isEmpty()) {
        return false;
    }
    const QString out = QString::fromUtf8(p.readAllStandardOutput());
    const auto pageMatch = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(out);
    const auto sizeMatch =
        QRegularExpression(QStringLiteral("Page size:\\s+([\\d.]+) x ([\\d.]+) pts")).match(out);
    if (!pageMatch.hasMatch() || !sizeMatch.hasMatch()) {
        return false;
    }
    pages = pageMatch.captured(1).toInt();
    sizePt = QSizeF(sizeMatch.captured(1).toDouble(), sizeMatch.captured(2).toDouble());
    return true;
}

// Each page's MediaBox as written, width and height in points; `largest` is the largest number in
// any box, in the page's own units.
QVector<QSizeF> mediaBoxes(const QString& path, double* largest = nullptr)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    const QString text = QString::fromLatin1(file.readAll());
    QVector<QSizeF> boxes;
    const QRegularExpression box(
        QStringLiteral("/MediaBox \\[([-\\d.]+) ([-\\d.]+) ([-\\d.]+) ([-\\d.]+)\\]( /UserUnit ([\\d.]+))?"));
    for (auto it = box.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const double unit = m.captured(6).isEmpty() ? 1 : m.captured(6).toDouble();
        boxes.append(QSizeF(m.captured(3).toDouble() - m.captured(1).toDouble(),
                            m.captured(4).toDouble() - m.captured(2).toDouble())
                     * unit);
        for (int i = 1; i <= 4 && largest != nullptr; ++i) {
            *largest = std::max(*largest, std::abs(m.captured(i).toDouble()));
        }
    }
    return boxes;
}

Report labelReport(const QSizeF& sizeMm)
{
    Report report = sampleReport();
    report.pages[0].setPaper(PaperSize::Custom, Orientation::Portrait, sizeMm);
    report.pages[0].bands[0].heightMm = sizeMm.height() - 2;
    return report;
}

} // namespace

class TstPdfExport : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void pageSize_data();
    void pageSize();
    void cancelLeavesNoFile();
    void noPagesFails();
    void pageRange_data();
    void pageRange();
};

void TstPdfExport::initTestCase()
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty()) {
        QSKIP("pdfinfo (poppler-utils) is not installed");
    }
}

void TstPdfExport::pageSize_data()
{
    QTest::addColumn<QSizeF>("sizeMm");
    QTest::addColumn<int>("dpi");
    QTest::newRow("sample 50 x 40 at 203 dpi") << QSizeF(50, 40) << 203;
    QTest::newRow("wide 55 x 30 at 300 dpi") << QSizeF(55, 30) << 300;
    QTest::newRow("tall 30 x 40 at 203 dpi") << QSizeF(30, 40) << 203;
    QTest::newRow("just under 100 points wide, 34.9 x 17 at 203 dpi") << QSizeF(34.9, 17) << 203;
    // Viewers refuse a page box over 14,400 units; a larger page counts in larger units.
    QTest::newRow("10,000 x 40 at 8 dpi") << QSizeF(10000, 40) << 8;
    QTest::newRow("6,000 x 5,081 at 8 dpi") << QSizeF(6000, 5081) << 8;
}

void TstPdfExport::pageSize()
{
    QFETCH(QSizeF, sizeMm);
    QFETCH(int, dpi);
    auto set = test::makeSet(QStringLiteral("cdsMain"), {"SPMC00", "DJ0000", "TXM000"},
                             {{"a", "1", "6901234567892"}, {"b", "2", "6901234567893"}, {"c", "3", "123"}});
    data::DataSource source(set.get());
    DataLink link(defaultDataSetAlias, &source);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("labels.pdf"));
    ErrorList errors;
    QVector<qsizetype> progress;
    const ExportResult result = exportPdf(labelReport(sizeMm), DataLinks{&link}, path, dpi, errors,
                                          [&progress](qsizetype done, qsizetype total) {
                                              progress.append(done * 10 + total);
                                              return true;
                                          });
    QCOMPARE(int(result), int(ExportResult::Written));
    QCOMPARE(errors.lines(), QStringList());
    QCOMPARE(progress, (QVector<qsizetype>{13, 23, 33}));
    int pages = 0;
    QSizeF sizePt;
    QVERIFY(pdfInfo(path, pages, sizePt));
    QCOMPARE(pages, 3);
    // A page box off by a fraction of a point moves every bar off the printer's dots.
    double largest = 0;
    const QVector<QSizeF> boxes = mediaBoxes(path, &largest);
    QCOMPARE(boxes.size(), 3);
    QVERIFY2(largest <= 14400, qPrintable(QString::number(largest)));
    for (const QSizeF& boxPt : boxes) {
        QVERIFY2(qAbs(boxPt.width() - mmToPoints(sizeMm.width())) <= 0.01,
                 qPrintable(QString::number(boxPt.width())));
        QVERIFY2(qAbs(boxPt.height() - mmToPoints(sizeMm.height())) <= 0.01,
                 qPrintable(QString::number(boxPt.height())));
    }
}

void TstPdfExport::cancelLeavesNoFile()
{
    auto set = test::makeSet(QStringLiteral("cdsMain"), {"SPMC00"}, test::numberedRows(5));
    data::DataSource source(set.get());
    DataLink link(defaultDataSetAlias, &source);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("labels.pdf"));
    QFile earlier(path);
    QVERIFY(earlier.open(QIODevice::WriteOnly));
    earlier.write("earlier");
    earlier.close();

    ErrorList errors;
    qsizetype calls = 0;
    const ExportResult result =
        exportPdf(sampleReport(), DataLinks{&link}, path, 203, errors, [&calls](qsizetype done, qsizetype) {
            ++calls;
            return done < 2;
        });
    QCOMPARE(int(result), int(ExportResult::Cancelled));
    QCOMPARE(calls, qsizetype(2));
    QVERIFY(earlier.open(QIODevice::ReadOnly));
    QCOMPARE(earlier.readAll(), QByteArray("earlier"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"labels.pdf"});
}

void TstPdfExport::noPagesFails()
{
    data::RecordSet closed(QStringLiteral("cdsMain"));
    data::DataSource source(&closed);
    DataLink link(defaultDataSetAlias, &source);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("labels.pdf"));
    ErrorList errors;
    QCOMPARE(int(exportPdf(sampleReport(), DataLinks{&link}, path, 203, errors)), int(ExportResult::Failed));
    QVERIFY(!QFile::exists(path));
    QCOMPARE(errors.lines(),
             (QStringList{"cdsMain: Missing data provider or data packet", "There are no pages to export"}));
}

void TstPdfExport::pageRange_data()
{
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("last");
    QTest::addColumn<int>("pages"); ///< 0: nothing written
    QTest::addColumn<QString>("error");

    QTest::newRow("2 to 3 of 5") << 2 << 3 << 2 << "";
    QTest::newRow("5 to the last") << 5 << 0 << 1 << "";
    QTest::newRow("past the last page")
        << 7 << 0 << 0 << "The run has 5 pages, none of them in the page range 7-";
}

void TstPdfExport::pageRange()
{
    QFETCH(int, first);
    QFETCH(int, last);
    QFETCH(int, pages);
    QFETCH(QString, error);

    auto set =
        test::makeSet(QStringLiteral("cdsMain"), {"SPMC00", "DJ0000", "TXM000"},
                      {{"a", "1", "1"}, {"b", "2", "2"}, {"c", "3", "3"}, {"d", "4", "4"}, {"e", "5", "5"}});
    data::DataSource source(set.get());
    DataLink link(defaultDataSetAlias, &source);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("labels.pdf"));
    ErrorList errors;
    PrepareOptions options;
    options.pages = {first, last};
    qsizetype lastDone = 0;
    qsizetype lastTotal = 0;
    const ExportResult result = exportPdf(
        sampleReport(), DataLinks{&link}, path, 203, errors,
        [&](qsizetype done, qsizetype total) {
            lastDone = done;
            lastTotal = total;
            return true;
        },
        options);
    if (pages == 0) {
        QCOMPARE(int(result), int(ExportResult::Failed));
        QCOMPARE(errors.lines(), QStringList{error});
        QVERIFY(!QFile::exists(path));
        return;
    }
    QCOMPARE(int(result), int(ExportResult::Written));
    QCOMPARE(errors.lines(), QStringList());
    QCOMPARE(lastDone, qsizetype(pages));
    QCOMPARE(lastTotal, qsizetype(pages));
    int written = 0;
    QSizeF sizePt;
    QVERIFY(pdfInfo(path, written, sizePt));
    QCOMPARE(written, pages);
}

QTEST_MAIN(TstPdfExport)
#include "tst_pdfexport.moc"
