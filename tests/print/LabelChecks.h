// What the printing tests share: the example records and templates, and the checks of a printed label
// against the page it was prepared from (size in dots, bars of whole modules, scanning as its record).
#pragma once

#include "common/BarcodeTools.h"
#include "common/FakeLabelPrinter.h"
#include "common/LabelDecoders.h"
#include "data/RecordSet.h"
#include "data/WorkbookImport.h"
#include "data/WorkbookServer.h"
#include "report/DataLink.h"
#include "report/Prepare.h"
#include "report/Report.h"
#include "report/Units.h"

#include <QLocale>
#include <QSizeF>
#include <QStringList>
#include <QVector>

#include <algorithm>
#include <memory>

namespace lbl::test {

inline QString fixture(const QString& name)
{
    return QStringLiteral(LBL_TEST_DATA "/") + name;
}

// The first `count` records of the generated list of 300 products (each its own bar code); all with -1.
inline std::unique_ptr<data::RecordSet> importRecords(qsizetype count = -1)
{
    data::RecordSet all(QStringLiteral("cdsMain"));
    data::importWorkbook(fixture(QStringLiteral("labels_300.xls")), all, data::workbookServerFactory(),
                         QLocale::c());
    auto set = std::make_unique<data::RecordSet>(QStringLiteral("cdsMain"));
    if (!all.isActive()) {
        return set;
    }
    for (const data::FieldDef& def : all.fieldDefs()) {
        set->addFieldDef(def);
    }
    set->createDataSet();
    for (all.first(); !all.eof() && (count < 0 || set->recordCount() < count); all.next()) {
        set->append();
        for (qsizetype k = 0; k < all.fieldDefs().size(); ++k) {
            set->setField(k, all.fieldText(k));
        }
    }
    set->first();
    return set;
}

inline report::Report loadTemplate(const QString& name)
{
    report::Report report;
    report::ErrorList errors;
    report.loadFromFile(fixture(name), errors);
    return report;
}

// What each label should show: its page as prepared, with the barcodes on it and their data.
struct Expected
{
    QSizeF sizeMm;
    QVector<report::PreparedItem> barcodes;
    QStringList data;
};

inline QVector<Expected> expectedLabels(const report::Report& report, const report::DataLinks& links)
{
    QVector<Expected> labels;
    report::ErrorList errors;
    report::preparePages(
        report, links, errors, [&labels](const report::PreparedPage& page, qsizetype, qsizetype) {
            Expected label;
            label.sizeMm = page.sizeMm;
            for (const report::PreparedItem& item : page.items) {
                if (const auto* barcode = std::get_if<report::BarcodeObject>(&item.content)) {
                    label.barcodes.append(item);
                    label.data.append(barcode->data);
                }
            }
            labels.append(label);
            return true;
        });
    return labels;
}

// Every label of every job the printer took, in the order it printed them.
inline QList<test::DecodedLabel> receivedLabels(FakeLabelPrinter& printer, int jobs, int dpi,
                                                QStringList& problems)
{
    QList<test::DecodedLabel> labels;
    if (!printer.waitForJobs(jobs, std::chrono::seconds(60))) {
        problems << QStringLiteral("the printer did not get %1 jobs").arg(jobs);
        return labels;
    }
    for (const FakeLabelPrinter::Job& job : printer.takeJobs()) {
        const test::DecodedStream stream = test::decodeLabels(job.data, dpi);
        problems << stream.problems;
        labels << stream.labels;
    }
    return labels;
}

// Checks one printed label against what it should show; empty when it does.
inline QString labelFault(const test::DecodedLabel& label, const Expected& expected, int dpi)
{
    const int width = report::wholeDots(expected.sizeMm.width(), dpi);
    const int height = report::wholeDots(expected.sizeMm.height(), dpi);
    // The driver sends whole bytes across the head; nothing may print past the label's own dots.
    // EPL2 states the width in whole bytes.
    if ((label.image.width() != width && label.image.width() != (width + 7) / 8 * 8)
        || label.image.height() > height
        || (label.statedSize.height() >= 0 && label.image.height() != height)) {
        return QStringLiteral("label of %1 x %2 dots, not %3 x %4")
            .arg(label.image.width())
            .arg(label.image.height())
            .arg(width)
            .arg(height);
    }
    for (const report::PreparedItem& item : expected.barcodes) {
        if (item.symbol.rects.isEmpty()
            || item.symbol.sizeModules.height() > item.symbol.barHeightModules * 2) {
            continue; // a 2D symbol: its modules are squares, read below
        }
        // A row through the bars, above the digits, within the barcode's box.
        const int y = static_cast<int>(report::mmToDots(item.boxMm.top() + item.boxMm.height() * 0.3, dpi));
        QList<test::Run> runs =
            test::scanRuns(label.image, y, static_cast<int>(report::mmToDots(item.boxMm.left(), dpi)),
                           static_cast<int>(report::mmToDots(item.boxMm.right(), dpi)));
        while (!runs.isEmpty() && !runs.first().bar) {
            runs.removeFirst();
        }
        while (!runs.isEmpty() && !runs.last().bar) {
            runs.removeLast();
        }
        if (runs.isEmpty()) {
            return QStringLiteral("no bars on row %1").arg(y);
        }
        int module = runs.first().length;
        for (const test::Run& run : runs) {
            module = std::min(module, run.length);
        }
        const QList<test::Run> off = test::runsOffModule(runs, module);
        if (!off.isEmpty()) {
            return QStringLiteral("%1 bars or spaces not whole modules of %2 dots, the first %3 dots at %4")
                .arg(off.size())
                .arg(module)
                .arg(off.first().length)
                .arg(off.first().start);
        }
    }
    QStringList read;
    for (const test::ReadSymbol& symbol : test::readBarcodes(label.image)) {
        read << symbol.data;
    }
    read.sort();
    QStringList wanted = expected.data;
    wanted.sort();
    if (read != wanted) {
        return QStringLiteral("scans as [%1], not [%2]")
            .arg(read.join(QLatin1Char(',')), wanted.join(QLatin1Char(',')));
    }
    return QString();
}

} // namespace lbl::test
