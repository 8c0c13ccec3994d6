// The modal launcher: wires the designer to the engine's report, data link, printer, pane and error box.
#include "designer/DesignerLauncher.h"

#include "designer/DesignCanvas.h"
#include "designer/Designer.h"
#include "preview/ReportEngine.h"
#include "print/Printers.h"

#include <QPageSize>
#include <QPrinterInfo>

namespace lbl::designer {

DesignerLauncher::~DesignerLauncher() = default;

QSizeF chosenPrinterPaperMm(const preview::ReportEngine& engine)
{
    const QString name = print::findPrinter(engine.printerName()).value_or(engine.currentPrinter());
    if (name.isEmpty()) {
        return {};
    }
    const QPrinterInfo printer = QPrinterInfo::printerInfo(name);
    const QPageSize size = printer.isNull() ? QPageSize() : printer.defaultPageSize();
    return size.isValid() ? size.size(QPageSize::Millimeter) : QSizeF();
}

ModalDesignerLauncher::ModalDesignerLauncher(boxes::MessageBoxes& boxes, FileDialogs& dialogs)
    : m_boxes(boxes)
    , m_dialogs(dialogs)
{
}

void ModalDesignerLauncher::design(preview::ReportEngine& engine, QWidget* parent)
{
    Designer designer(engine.report(), engine.links(), m_boxes, m_dialogs, chosenPrinterPaperMm(engine),
                      parent);
    const QString printer = print::findPrinter(engine.printerName()).value_or(engine.currentPrinter());
    designer.setPrinterDpi(printer.isEmpty() ? print::fallbackDpi : print::printerDpi(printer));
    designer.setPagesHandler([&engine](const report::PreparedReport& pages) { engine.showPages(pages); });
    designer.setErrorsHandler([&engine](const report::ErrorList& errors) { engine.reportErrors(errors); });
    designer.exec();
}

} // namespace lbl::designer
