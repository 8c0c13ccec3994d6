// How the print command opens the designer; tests put their own launcher in its place.
#pragma once

#include <QSizeF>

class QWidget;

namespace lbl::boxes {
class MessageBoxes;
} // namespace lbl::boxes

namespace lbl::preview {
class ReportEngine;
} // namespace lbl::preview

namespace lbl::designer {

class FileDialogs;

class DesignerLauncher
{
public:
    virtual ~DesignerLauncher();
    /// Lets the user design engine.report() and returns when the designer is closed. The report's
    /// file name is then the file last opened or saved (or loaded before).
    virtual void design(preview::ReportEngine& engine, QWidget* parent) = 0;
};

/// The default paper, in mm, of the printer a run of `engine` uses: the installed printer named by its
/// printer name (without regard to case), else its current printer. Empty when there is no printer or
/// it states no paper.
QSizeF chosenPrinterPaperMm(const preview::ReportEngine& engine);

/// Opens the real Designer, modal, with exec(). Its boxes and file dialogs go through `boxes` and
/// `dialogs`, which must outlive the launcher; its previews go to the engine's pane and its errors
/// to the engine's error box. A report without pages gets the paper of chosenPrinterPaperMm().
class ModalDesignerLauncher : public DesignerLauncher
{
public:
    ModalDesignerLauncher(boxes::MessageBoxes& boxes, FileDialogs& dialogs);
    void design(preview::ReportEngine& engine, QWidget* parent) override;

private:
    boxes::MessageBoxes& m_boxes;
    FileDialogs& m_dialogs;
};

} // namespace lbl::designer
