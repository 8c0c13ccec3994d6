// PDF export through QPdfWriter, then copied with exact page boxes onto a save file, so a cancelled run
// leaves nothing behind.
#include "print/PdfExport.h"

#include "print/ExactPdf.h"
#include "report/Painter.h"
#include "report/Units.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QTemporaryFile>

namespace lbl::print {

using namespace report;

namespace {

QPageLayout exactLayout(const QSizeF& sizeMm)
{
    // A landscape label must stay landscape: a portrait page size turned by the orientation
    // gives the same MediaBox.
    const bool landscape = sizeMm.width() > sizeMm.height();
    const QSizeF portrait = landscape ? sizeMm.transposed() : sizeMm;
    const QPageSize pageSize(portrait, QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
    return QPageLayout(pageSize, landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

} // namespace

ExportResult exportPdf(const Report& report, const DataLinks& links, const QString& path, int dpi,
                       ErrorList& errors, const ExportProgress& progress, const PrepareOptions& options)
{
    Q_ASSERT(dpi > 0);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        errors.add(QStringLiteral("Cannot create file \"%1\". %2").arg(path, file.errorString()));
        return ExportResult::Failed;
    }
    QTemporaryFile drawn;
    if (!drawn.open()) {
        errors.add(QStringLiteral("Cannot create a temporary file: %1").arg(drawn.errorString()));
        return ExportResult::Failed;
    }
    QVector<QSizeF> sizesMm;
    QPdfWriter writer(&drawn);
    writer.setResolution(dpi);
    writer.setCreator(QStringLiteral("labelprint"));
    QPainter painter;
    bool cancelled = false;
    bool failed = false;

    const qsizetype pages = preparePages(
        report, links, errors,
        [&](const PreparedPage& page, qsizetype index, qsizetype total) {
            writer.setPageLayout(exactLayout(page.sizeMm));
            if (index == 0) {
                if (!painter.begin(&writer)) {
                    failed = true;
                    return false;
                }
            } else if (!writer.newPage()) {
                failed = true;
                return false;
            }
            sizesMm.append(page.sizeMm);
            const QRectF target(0, 0, mmToDots(page.sizeMm.width(), dpi),
                                mmToDots(page.sizeMm.height(), dpi));
            paintPage(painter, page, target, dpi, dpi);
            if (progress && !progress(index + 1, total)) {
                cancelled = true;
                return false;
            }
            return true;
        },
        options);
    if (painter.isActive()) {
        painter.end();
    }
    if (cancelled) {
        file.cancelWriting();
        return ExportResult::Cancelled;
    }
    if (failed || pages == 0) {
        file.cancelWriting();
        if (failed) {
            errors.add(QStringLiteral("Cannot write PDF file \"%1\"").arg(path));
        } else {
            ErrorList listed; // the export's own preparation listed them
            const qsizetype total = options.pages.isAll() ? 0 : countPages(report, links, listed, options);
            errors.add(total == 0 ? QStringLiteral("There are no pages to export")
                                  : QStringLiteral("The run has %1 pages, none of them in the page range %2")
                                        .arg(total)
                                        .arg(options.pages.text()));
        }
        return ExportResult::Failed;
    }
    drawn.close();
    QString why;
    if (!writeExactPdf(drawn.fileName(), file, sizesMm, why)) {
        file.cancelWriting();
        errors.add(QStringLiteral("Cannot write PDF file \"%1\": %2").arg(path, why));
        return ExportResult::Failed;
    }
    if (!file.commit()) {
        errors.add(QStringLiteral("Cannot create file \"%1\". %2").arg(path, file.errorString()));
        return ExportResult::Failed;
    }
    return ExportResult::Written;
}

} // namespace lbl::print
