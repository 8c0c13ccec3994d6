// Slot selection, the three report modes and the print command.
#include "output/ReportRuns.h"

#include <QFileInfo>

namespace lbl::output {

namespace {

// Settings section under which each slot's template path is read and written.
const QString section = QStringLiteral("LAB");

} // namespace

QString trimmedFileName(const QString& fileName)
{
    qsizetype begin = 0;
    qsizetype end = fileName.size();
    // Drops every character at or below space from both ends, control characters included, so "
    // a.lbl\n" becomes "a.lbl".
    while (begin < end && fileName.at(begin).unicode() <= u' ') {
        ++begin;
    }
    while (end > begin && fileName.at(end - 1).unicode() <= u' ') {
        --end;
    }
    return fileName.mid(begin, end - begin);
}

void selectSlot(const OutputContext& context, const QString& slotKey)
{
    context.engine->dataLink().setSource(context.dsTmp);
    // Loading an empty path clears the report first, so an unset slot or a missing file leaves an
    // empty report.
    context.engine->loadFromFile(QString());
    const QString path = context.readSetting(section, slotKey, QString());
    // A folder, a device or a broken link at the path is no template: the report stays cleared.
    if (!path.isEmpty() && QFileInfo(path).isFile()) {
        context.engine->loadFromFile(path);
    }
    runReport(context, modePreview);
}

void runReport(const OutputContext& context, const QString& mode)
{
    preview::ReportEngine& engine = *context.engine;
    engine.setPrinterName(context.printerName());
    // Print runs without the dialog and preview allows it; any other mode string changes only the
    // printer name.
    if (mode == modePrint) {
        engine.setShowPrintDialog(false);
        engine.print();
    } else if (mode == modePreview) {
        engine.setShowPrintDialog(true);
        engine.showPreview(context.pane);
    } else if (mode == modeDesign) {
        engine.setShowPrintDialog(false);
        context.design(engine);
    }
}

void printCommand(const OutputContext& context, const std::function<QString()>& mode,
                  const std::optional<QString>& currentSlotKey)
{
    context.engine->dataLink().setSource(context.dsMain);
    runReport(context, mode());
    const QString fileName = context.engine->report().fileName;
    // The template path is stored only after a design run with a slot chosen and a name that is
    // not blank; the untrimmed name is what gets stored.
    if (mode() == modeDesign && currentSlotKey && !trimmedFileName(fileName).isEmpty()) {
        context.writeSetting(section, *currentSlotKey, fileName);
    }
    // Later slot previews run against dsTmp again.
    context.engine->dataLink().setSource(context.dsTmp);
}

} // namespace lbl::output
