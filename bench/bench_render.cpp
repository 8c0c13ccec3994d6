// Rendering the built-in sample label to PDF for 1,000 and 10,000 records of a workbook imported as at
// start-up (wall time, peak memory), a one-page template from its file to the painted preview pane, and
// preparing labels with and without copies, serials, display formats and check digits.
#include "BenchSupport.h"
#include "data/WorkbookImport.h"
#include "data/WorkbookServer.h"
#include "preview/PreviewPane.h"
#include "preview/ReportEngine.h"
#include "print/PdfExport.h"
#include "report/Prepare.h"
#include "report/Report.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <utility>
#include <vector>

namespace {

using lbl::bench::makeWorkbook;
using lbl::bench::peakRssMb;
using lbl::bench::SilentBoxes;

void fillSample(lbl::data::RecordSet& set, int records)
{
    for (const char* field : {"SPMC00", "DJ0000", "TXM000"}) {
        lbl::data::FieldDef def;
        def.name = QLatin1String(field);
        set.addFieldDef(def);
    }
    set.createDataSet();
    for (int i = 0; i < records; ++i) {
        set.append();
        set.setField(0, QStringLiteral("康师傅红烧牛肉面 105g %1").arg(i + 1));
        set.setField(1, QString::number(4.5 + (i % 100) / 10.0, 'f', 2));
        set.setField(2, QStringLiteral("690%1").arg(i, 10, 10, QLatin1Char('0')));
    }
    set.first();
}

// One process per label count, so each peak is its own: the workbook imported as at start-up, then the
// whole run to PDF at a label printer's 300 dpi, `runs` times.
int renderRun(int records, const QString& workbook, int runs)
{
    lbl::data::RecordSet cdsMain(QStringLiteral("cdsMain"));
    QElapsedTimer importTimer;
    importTimer.start();
    try {
        if (lbl::data::importWorkbook(workbook, cdsMain, lbl::data::workbookServerFactory(),
                                      QLocale::system())
            != lbl::data::ImportOutcome::Imported) {
            std::fprintf(stderr, "%s: not imported\n", qPrintable(workbook));
            return 1;
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    const double importSeconds = static_cast<double>(importTimer.nsecsElapsed()) / 1e9;
    if (cdsMain.recordCount() != records) {
        std::fprintf(stderr, "%s: %lld records, not %d\n", qPrintable(workbook),
                     static_cast<long long>(cdsMain.recordCount()), records);
        return 1;
    }
    lbl::data::DataSource dsMain(&cdsMain);
    lbl::report::DataLink link(lbl::report::defaultDataSetAlias, &dsMain);
    const lbl::report::Report report = lbl::report::sampleReport();
    QTemporaryDir dir;
    const double importedMb = peakRssMb();
    std::vector<double> seconds;
    for (int i = 0; i < runs; ++i) {
        lbl::report::ErrorList errors;
        QElapsedTimer timer;
        timer.start();
        const auto result = lbl::print::exportPdf(report, lbl::report::DataLinks{&link},
                                                  dir.filePath(QStringLiteral("labels.pdf")), 300, errors);
        seconds.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e9);
        if (result != lbl::print::ExportResult::Written || !errors.isEmpty()) {
            std::fprintf(stderr, "export: %s\n", qPrintable(errors.lines().join("; ")));
            return 1;
        }
    }
    std::sort(seconds.begin(), seconds.end());
    const double median = seconds[seconds.size() / 2];
    const qint64 bytes = QFileInfo(dir.filePath(QStringLiteral("labels.pdf"))).size();
    std::printf("%6d labels from a workbook to PDF at 300 dpi: %.3f s wall (import %.3f s + render median "
                "%.3f s; render min %.3f s, max %.3f s, %d runs); %.1f MB file; peak RSS %.1f MB "
                "(%.1f MB after the import)\n",
                records, importSeconds + median, importSeconds, median, seconds.front(), seconds.back(), runs,
                static_cast<double>(bytes) / 1e6, peakRssMb(), importedMb);
    return 0;
}

int previewRun(int runs)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("sample.lbt"));
    lbl::report::Report sample = lbl::report::sampleReport();
    sample.saveToFile(path);
    lbl::data::RecordSet cdsTmp(QStringLiteral("cdsTmp"));
    fillSample(cdsTmp, 1);
    lbl::data::DataSource dsTmp(&cdsTmp);
    SilentBoxes boxes;
    lbl::preview::ReportEngine engine(boxes);
    engine.dataLink().setSource(&dsTmp);
    lbl::preview::PreviewPane pane;
    pane.resize(273, 252);
    pane.show();
    QImage target(pane.size(), QImage::Format_ARGB32_Premultiplied);

    std::vector<double> work;
    std::vector<double> total;
    for (int i = 0; i < runs; ++i) {
        QEventLoop ready;
        QObject::connect(&engine, &lbl::preview::ReportEngine::previewReady, &ready, &QEventLoop::quit);
        QElapsedTimer timer;
        timer.start();
        engine.loadFromFile(path);
        const qint64 loadedNs = timer.nsecsElapsed();
        engine.showPreview(&pane);
        QElapsedTimer timerWait;
        timerWait.start();
        ready.exec();
        const qint64 waitedNs = timerWait.nsecsElapsed();
        QElapsedTimer paint;
        paint.start();
        pane.render(&target);
        const qint64 paintNs = paint.nsecsElapsed();
        // The timer's own 50 ms are waiting, not work.
        const double preparedNs = std::max<double>(0, static_cast<double>(waitedNs) - 50e6);
        work.push_back((static_cast<double>(loadedNs) + preparedNs + static_cast<double>(paintNs)) / 1e6);
        total.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(work.begin(), work.end());
    std::sort(total.begin(), total.end());
    std::printf("slot press to painted preview (one-page template, %d runs): load+prepare+paint median "
                "%.1f ms (max %.1f ms); with the 50 ms timer median %.1f ms\n",
                runs, work[work.size() / 2], work.back(), total[total.size() / 2]);
    return 0;
}

// Preparing the pages (no painting) of a label without and with the field features: three copies per
// record from a field, a serial, display formats and an EAN-13 whose check digit is added.
int fieldsRun(int records)
{
    using namespace lbl::report;
    lbl::data::RecordSet cdsMain(QStringLiteral("cdsMain"));
    for (const char* field : {"NAME", "PRICE", "EAN", "QTY"}) {
        lbl::data::FieldDef def;
        def.name = QLatin1String(field);
        cdsMain.addFieldDef(def);
    }
    cdsMain.createDataSet();
    for (int i = 0; i < records; ++i) {
        cdsMain.append();
        cdsMain.setField(0, QStringLiteral("康师傅红烧牛肉面 105g %1").arg(i + 1));
        cdsMain.setField(1, QString::number(4.5 + (i % 100) / 10.0));
        cdsMain.setField(2, QStringLiteral("690%1").arg(i, 9, 10, QLatin1Char('0')));
        cdsMain.setField(3, QStringLiteral("3"));
    }
    lbl::data::DataSource dsMain(&cdsMain);
    DataLink link(defaultDataSetAlias, &dsMain);

    Report plain = sampleReport();
    Band& plainBand = plain.pages[0].bands[0];
    std::get<BarcodeObject>(plainBand.objects[2].content).data = QStringLiteral("[rptDBDataset1.\"EAN\"]");
    std::get<TextObject>(plainBand.objects[0].content).text = QStringLiteral("[rptDBDataset1.\"NAME\"]");
    std::get<TextObject>(plainBand.objects[1].content).text = QStringLiteral("￥[rptDBDataset1.\"PRICE\"]");
    Report featured = plain;
    Band& band = featured.pages[0].bands[0];
    band.copiesField = QStringLiteral("[rptDBDataset1.\"QTY\"]");
    std::get<TextObject>(band.objects[0].content).text =
        QStringLiteral("[rptDBDataset1.\"NAME\"] [Serial(1,1,6)] [Date : \"yyyy/M/d\"]");
    auto& price = std::get<TextObject>(band.objects[1].content);
    price.text = QStringLiteral("[rptDBDataset1.\"PRICE\"]");
    price.displayFormat = QStringLiteral("￥#,##0.00");
    auto& code = std::get<BarcodeObject>(band.objects[2].content);
    code.style.symbology = Symbology::Ean13;

    for (const auto& [name, report] :
         {std::pair{"plain", &plain}, std::pair{"with field features", &featured}}) {
        ErrorList errors;
        QElapsedTimer timer;
        timer.start();
        qsizetype labels = 0;
        const qsizetype pages = preparePages(*report, DataLinks{&link}, errors,
                                             [&labels](const PreparedPage&, qsizetype, qsizetype) {
                                                 ++labels;
                                                 return true;
                                             });
        const double ms = static_cast<double>(timer.nsecsElapsed()) / 1e6;
        if (!errors.isEmpty() || pages != labels) {
            std::fprintf(stderr, "%s: %s\n", name, qPrintable(errors.lines().join(QStringLiteral("; "))));
            return 1;
        }
        std::printf("%6d records %s: %lld labels counted and prepared in %.0f ms, %.1f us per label\n",
                    records, name, static_cast<long long>(labels), ms,
                    ms * 1000 / static_cast<double>(labels));
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    lbl::bench::useOffscreenUnlessSet();
    QApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() >= 4 && arguments.at(1) == QLatin1String("--labels")) {
        return renderRun(arguments.at(2).toInt(), arguments.at(3),
                         arguments.size() > 4 ? arguments.at(4).toInt() : 3);
    }
    if (arguments.size() >= 2 && arguments.at(1) == QLatin1String("--preview")) {
        return previewRun(20);
    }
    if (arguments.size() >= 3 && arguments.at(1) == QLatin1String("--fields")) {
        return fieldsRun(arguments.at(2).toInt());
    }
    QTemporaryDir dir;
    QList<QStringList> runs;
    for (const auto& [labels, repeats] : {std::pair{1000, 5}, std::pair{10000, 3}}) {
        const QString workbook = dir.filePath(QStringLiteral("labels%1.xls").arg(labels));
        if (!makeWorkbook(workbook, labels)) {
            return 1;
        }
        runs.append(
            {QStringLiteral("--labels"), QString::number(labels), workbook, QString::number(repeats)});
    }
    runs.append({QStringLiteral("--preview")});
    runs.append({QStringLiteral("--fields"), QStringLiteral("10000")});
    return lbl::bench::runEachInChild(runs);
}
