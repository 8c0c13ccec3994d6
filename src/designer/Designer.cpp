// The template designer window: menus, toolbars, panels, file commands and the preview tab.
#include "designer/Designer.h"

#include "designer/DataPanel.h"
#include "designer/DesignCanvas.h"
#include "designer/Icons.h"
#include "designer/PageSetupDialog.h"
#include "designer/PagesView.h"
#include "designer/PropertyPanel.h"
#include "preview/EnginePreferences.h"
#include "preview/PrinterSettingsDialog.h"
#include "print/Printers.h"

#include <QActionGroup>
#include <QComboBox>
#include <QDir>
#include <QDockWidget>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMenuBar>
#include <QRegularExpression>
#include <QScrollArea>
#include <QSettings>
#include <QStatusBar>
#include <QStyle>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <exception>

namespace lbl::designer {

namespace {

// Appended by saveAs() when the chosen path has no suffix, and used in the name it suggests for an
// untitled template, "label.lbt".
const QString kExtension = QStringLiteral("lbt");
// The dialog's size before loadState() runs; a geometry saved by an earlier session replaces it.
constexpr int kDefaultWidthPx = 1180;
constexpr int kDefaultHeightPx = 760;
// The width resizeDocks() gives the data dock in buildUi(); a dock layout restored in loadState()
// overrides it.
constexpr int kDataPanelPx = 170;

// Built on each call, so tr() returns the translation in force when the Open or Save As dialog is
// shown. The first filter picks template files and the second lets any file be chosen.
QString templateFilter()
{
    return QObject::tr("Label templates (*.lbt);;All files (*)");
}

} // namespace

// The steps run in a fixed order. The document is created and given a page first, because
// buildUi() hands it to the canvas and the panels. Next the record cursor is noted and moved. The
// widgets are built before loadState(), which sets zoom, snap, grid and dock layout on them. The
// signal connections come last, followed by one explicit updateActions() so the actions start in
// the right enabled state.
Designer::Designer(report::Report& report, report::DataLinks links, boxes::MessageBoxes& boxes,
                   FileDialogs& dialogs, QSizeF printerPaperMm, QWidget* parent)
    : QDialog(parent)
    , m_report(report)
    , m_links(std::move(links))
    , m_boxes(boxes)
    , m_dialogs(dialogs)
    , m_printerPaperMm(printerPaperMm)
{
    setModal(true);
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    setSizeGripEnabled(true);
    QFont uiFont = font();
    // The UI font's own family comes first; the two further families are tried for Chinese text
    // that the first one cannot draw.
    uiFont.setFamilies(
        {uiFont.family(), QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("Noto Sans CJK SC")});
    setFont(uiFont);

    // The dialog is the QObject parent, so the document is deleted with it. It edits m_report in
    // place and does not own it.
    m_doc = new DesignDocument(m_report, this);
    // A report that arrives without pages gets a blank page on the printer's paper (A4 when that
    // size is empty); a report that already has pages is left as it is.
    m_doc->ensurePage(m_printerPaperMm);
    if (data::RecordSet* set = recordSet()) {
        // The position is kept so the destructor can put the cursor back; the destructor moves it
        // only when the value is not negative.
        m_startRecord = set->recNo();
        // Wherever a print run or preview left the cursor, the design starts on the first label.
        if (set->recordCount() > 0) {
            // first() is called only when there are records, so an empty set is not moved.
            set->first();
        }
    }
    buildUi();
    loadState();
    connect(m_doc, &DesignDocument::changed, this, &Designer::updateActions);
    connect(m_doc, &DesignDocument::selectionChanged, this, &Designer::updateActions);
    updateActions();
    updateRecordLabel();
}

Designer::~Designer()
{
    // The record set is the program's own: leave its cursor where the designer found it.
    if (data::RecordSet* set = recordSet(); set != nullptr && m_startRecord >= 0) {
        // Runs after every design change and preview, so the rest of the program finds the record
        // it had before the designer opened.
        set->moveTo(m_startRecord);
    }
}

data::RecordSet* Designer::recordSet() const
{
    // Only the link under the default data-set alias counts. The result is null when that link is
    // missing, has no record set or its set is not active. Every record command and the preview
    // check for null before using it.
    const report::DataLink* link = m_links.find(report::defaultDataSetAlias);
    data::RecordSet* set = link != nullptr ? link->recordSet() : nullptr;
    return set != nullptr && set->isActive() ? set : nullptr;
}

void Designer::setPagesHandler(std::function<void(const report::PreparedReport&)> handler)
{
    // Stored for showPreview(), which calls the handler with the same prepared pages the preview
    // tab shows.
    m_pagesHandler = std::move(handler);
}

void Designer::setErrorsHandler(std::function<void(const report::ErrorList&)> handler)
{
    // When set, reportErrors() passes errors here instead of showing the engine-error box.
    m_errorsHandler = std::move(handler);
}

void Designer::guarded(const std::function<void()>& action)
{
    // Every action slot and the preview tab run through here. A std::exception thrown by an edit
    // or a file command becomes an error box instead of leaving the Qt event loop. Exceptions of
    // other types are not caught.
    try {
        action();
    } catch (const std::exception& e) {
        m_boxes.showError(boxes::applicationTitle(), QString::fromUtf8(e.what()));
    }
}

QAction* Designer::addAction(QMenu* menu, const QString& text, const QIcon& icon, const QKeySequence& key,
                             const std::function<void()>& slot)
{
    // The dialog owns the action. A shortcut and tooltip are set only when `key` is not empty.
    auto* action = new QAction(icon, text, this);
    if (!key.isEmpty()) {
        action->setShortcut(key);
        // The tip shows no accelerator mark: "&New" and "新建(&N)" read "New" and "新建".
        static const QRegularExpression mark(QStringLiteral("\\(&\\w\\)|&(?!&)"));
        // The pattern removes a "(&X)" suffix or a lone '&'. For example, "Save &As…" becomes
        // "Save As…" and "新建(&N)" becomes "新建". The tooltip then reads "Save As… (key)", with the
        // key in the platform's own notation.
        const QString plain = QString(text).remove(mark).replace(QLatin1String("&&"), QLatin1String("&"));
        action->setToolTip(QStringLiteral("%1 (%2)").arg(plain, key.toString(QKeySequence::NativeText)));
    }
    // `slot` is captured by value because the caller's std::function is usually a temporary that
    // is gone when the action fires.
    connect(action, &QAction::triggered, this, [this, slot] { guarded(slot); });
    if (menu != nullptr) {
        menu->addAction(action);
    }
    return action;
}

void Designer::buildUi()
{
    // The main window supplies the menu bar, tool bars, docks and status bar, while Designer
    // itself stays a modal QDialog whose reject() decides whether it closes.
    m_main = new QMainWindow(this);
    // QMainWindow always makes itself a window; here it is a plain child of the dialog.
    m_main->setWindowFlags(Qt::Widget);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_main);

    // The canvas shares the document with the property panel. Both get the same image loader, so a
    // picture chosen in either one updates m_lastFolder.
    m_canvas = new DesignCanvas(*m_doc, m_links);
    m_canvas->setImageLoader([this] { return loadImage(); });
    auto* canvasScroll = new QScrollArea;
    canvasScroll->setWidget(m_canvas);
    canvasScroll->setWidgetResizable(true);
    canvasScroll->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    canvasScroll->setFrameShape(QFrame::NoFrame);

    m_pages = new PagesView;
    auto* pagesScroll = new QScrollArea;
    pagesScroll->setWidget(m_pages);
    pagesScroll->setWidgetResizable(true);
    pagesScroll->setFrameShape(QFrame::NoFrame);

    // Tab index 0 is the design and index 1 is the preview. setZoomText(), the Preview action and
    // the handler below rely on those indexes.
    m_tabs = new QTabWidget;
    m_tabs->setDocumentMode(true);
    m_tabs->addTab(canvasScroll, designerIcon(IconKind::PageSetup), tr("Design"));
    m_tabs->addTab(pagesScroll, designerIcon(IconKind::Preview), tr("Preview"));
    m_main->setCentralWidget(m_tabs);
    // Every switch to the preview tab prepares the report again from the current design, so the
    // preview never shows stale pages.
    connect(m_tabs, &QTabWidget::currentChanged, this, [this](int index) {
        if (index == 1) {
            guarded([this] { showPreview(); });
        }
    });

    m_properties = new PropertyPanel(*m_doc, m_links);
    m_properties->setImageLoader([this] { return loadImage(); });
    auto* propertyDock = new QDockWidget(tr("Properties"), m_main);
    // QMainWindow::saveState() and restoreState() match docks by object name, so each dock and
    // tool bar needs a fixed, distinct name for the layout in loadState() to apply.
    propertyDock->setObjectName(QStringLiteral("properties"));
    auto* propertyScroll = new QScrollArea;
    propertyScroll->setWidget(m_properties);
    propertyScroll->setWidgetResizable(true);
    propertyScroll->setMinimumWidth(300);
    propertyScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    propertyDock->setWidget(propertyScroll);
    // The flags leave out DockWidgetClosable, so the properties and data docks can be moved or
    // floated but not closed.
    propertyDock->setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);
    m_main->addDockWidget(Qt::RightDockWidgetArea, propertyDock);

    m_data = new DataPanel(m_links);
    auto* dataDock = new QDockWidget(tr("Data fields"), m_main);
    dataDock->setObjectName(QStringLiteral("data"));
    dataDock->setWidget(m_data);
    m_data->setMinimumWidth(150);
    dataDock->setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);
    m_main->addDockWidget(Qt::LeftDockWidgetArea, dataDock);
    // Field names are short: leave the room to the label.
    m_main->resizeDocks({dataDock}, {kDataPanelPx}, Qt::Horizontal);

    // The checks: a list the user opens from the status bar; never a box in the way.
    m_checks = new QListWidget;
    m_checks->setObjectName(QStringLiteral("checks"));
    m_checksDock = new QDockWidget(tr("Checks"), m_main);
    m_checksDock->setObjectName(QStringLiteral("checksDock"));
    m_checksDock->setWidget(m_checks);
    m_main->addDockWidget(Qt::BottomDockWidgetArea, m_checksDock);
    m_checksDock->hide();
    // The item's data is the (band, object) pair that updateChecks() stored as a QPoint.
    // Activating the item selects that object on the canvas.
    connect(m_checks, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) {
        const QPoint ref = item->data(Qt::UserRole).toPoint();
        m_doc->setSelection({ObjectRef{ref.x(), ref.y()}});
    });
    m_checksButton = new QToolButton;
    m_checksButton->setAutoRaise(true);
    m_checksButton->setCheckable(true);
    m_checksButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // The button shows and hides the dock. The connection below sends the dock's own visibility
    // changes back to the button.
    connect(m_checksButton, &QToolButton::toggled, m_checksDock, &QDockWidget::setVisible);
    connect(m_checksDock, &QDockWidget::visibilityChanged, m_checksButton, [this](bool shown) {
        // Blocking stops setChecked() from emitting toggled, which would otherwise call setVisible
        // on the dock again from inside its own visibilityChanged.
        const QSignalBlocker block(m_checksButton);
        m_checksButton->setChecked(shown);
    });
    connect(m_canvas, &DesignCanvas::viewChanged, this, &Designer::updateChecks);

    m_position = new QLabel;
    m_position->setMinimumWidth(170);
    m_record = new QLabel;
    m_selectionInfo = new QLabel;
    // A stretch of 1 lets the selection text take the free width on the left; permanent widgets
    // stay at the right edge.
    m_main->statusBar()->addWidget(m_selectionInfo, 1);
    m_main->statusBar()->addPermanentWidget(m_checksButton);
    m_main->statusBar()->addPermanentWidget(m_record);
    m_main->statusBar()->addPermanentWidget(m_position);
    // The cursor position is shown with one decimal, so a cursor at 12.345 mm reads "12.3".
    connect(m_canvas, &DesignCanvas::cursorMoved, this, [this](QPointF mm) {
        m_position->setText(tr("X %1 mm   Y %2 mm").arg(mm.x(), 0, 'f', 1).arg(mm.y(), 0, 'f', 1));
    });

    buildActions();
    // The default size; loadState() runs afterwards and may replace it with the saved geometry.
    resize(kDefaultWidthPx, kDefaultHeightPx);
}

void Designer::buildActions()
{
    QStyle* st = style();
    QMenu* file = m_main->menuBar()->addMenu(tr("&File"));
    QMenu* edit = m_main->menuBar()->addMenu(tr("&Edit"));
    QMenu* insert = m_main->menuBar()->addMenu(tr("&Insert"));
    QMenu* arrange = m_main->menuBar()->addMenu(tr("&Arrange"));
    QMenu* view = m_main->menuBar()->addMenu(tr("&View"));

    QToolBar* fileBar = m_main->addToolBar(tr("File"));
    fileBar->setObjectName(QStringLiteral("fileBar"));
    fileBar->addAction(addAction(file, tr("&New"), st->standardIcon(QStyle::SP_FileIcon), QKeySequence::New,
                                 [this] { newReport(); }));
    fileBar->addAction(addAction(file, tr("&Open…"), st->standardIcon(QStyle::SP_DialogOpenButton),
                                 QKeySequence::Open, [this] { openReport(); }));
    fileBar->addAction(addAction(file, tr("&Save"), st->standardIcon(QStyle::SP_DialogSaveButton),
                                 QKeySequence::Save, [this] { save(); }));
    addAction(file, tr("Save &As…"), QIcon(), QKeySequence::SaveAs, [this] { saveAs(); });
    file->addSeparator();
    addAction(file, tr("Page set&up…"), designerIcon(IconKind::PageSetup), QKeySequence(),
              [this] { editPageSetup(); });
    addAction(file, tr("P&rinter settings…"), QIcon(), QKeySequence(), [this] {
        // The printer the next run prints on: the one named for it, else the default.
        const QString printer = print::findPrinter(m_report.printOptions.printerName)
                                    .value_or(print::defaultPrinter().value_or(QString()));
        // Nothing opens when neither the template's named printer nor a default printer is found.
        if (!printer.isEmpty()) {
            preview::PrinterSettingsDialog::openFor(printer, m_main);
        }
    });
    fileBar->addAction(
        addAction(file, tr("&Preview"), designerIcon(IconKind::Preview), QKeySequence(Qt::Key_F5), [this] {
            // Switching to the preview tab prepares by itself.
            if (m_tabs->currentIndex() == 1) {
                // When the preview tab is already current, switching tabs would not fire
                // currentChanged, so the report is prepared again directly.
                showPreview();
            } else {
                m_tabs->setCurrentIndex(1);
            }
        }));
    file->addSeparator();
    addAction(file, tr("&Close"), st->standardIcon(QStyle::SP_DialogCloseButton),
              QKeySequence(Qt::CTRL | Qt::Key_W), [this] { reject(); });

    fileBar->addSeparator();
    m_undo = addAction(edit, tr("&Undo"), st->standardIcon(QStyle::SP_ArrowBack), QKeySequence::Undo,
                       [this] { m_doc->undo(); });
    m_redo = addAction(edit, tr("&Redo"), st->standardIcon(QStyle::SP_ArrowForward), QKeySequence::Redo,
                       [this] { m_doc->redo(); });
    fileBar->addAction(m_undo);
    fileBar->addAction(m_redo);
    edit->addSeparator();
    m_needSelection.append(
        addAction(edit, tr("Cu&t"), QIcon(), QKeySequence::Cut, [this] { m_doc->cutSelection(); }));
    m_needSelection.append(
        addAction(edit, tr("&Copy"), QIcon(), QKeySequence::Copy, [this] { m_doc->copySelection(); }));
    m_paste = addAction(edit, tr("&Paste"), QIcon(), QKeySequence::Paste, [this] { m_doc->paste(); });
    m_needSelection.append(addAction(edit, tr("&Delete"), st->standardIcon(QStyle::SP_TrashIcon),
                                     QKeySequence(), [this] { m_doc->deleteSelection(); }));
    edit->addSeparator();
    // Selects every object of the current band, giving refs (band, 0) through (band, n-1). With no
    // current band (a negative index) the selection is left as it is.
    addAction(edit, tr("Select &all in band"), QIcon(), QKeySequence::SelectAll, [this] {
        const qsizetype band = m_doc->currentBand();
        if (band < 0) {
            return;
        }
        QVector<ObjectRef> all;
        for (qsizetype i = 0; i < m_doc->page().bands[band].objects.size(); ++i) {
            all.append({band, i});
        }
        m_doc->setSelection(all);
    });

    QToolBar* toolBar = m_main->addToolBar(tr("Objects"));
    toolBar->setObjectName(QStringLiteral("toolBar"));
    // The group is exclusive, so checking one tool unchecks the others.
    auto* tools = new QActionGroup(this);
    struct ToolDef
    {
        Tool tool;
        IconKind icon;
        QString text;
    };
    // The toolChanged handler indexes m_toolActions by int(tool), so this order has to follow the
    // values of Tool.
    const ToolDef defs[] = {
        {Tool::Select, IconKind::Select, tr("Select")},    {Tool::Text, IconKind::Text, tr("Text")},
        {Tool::Barcode, IconKind::Barcode, tr("Barcode")}, {Tool::Line, IconKind::Line, tr("Line")},
        {Tool::Rect, IconKind::Rect, tr("Rectangle")},     {Tool::Picture, IconKind::Picture, tr("Picture")}};
    for (const ToolDef& def : defs) {
        QAction* a = addAction(insert, def.text, designerIcon(def.icon), QKeySequence(),
                               [this, tool = def.tool] { m_canvas->setTool(tool); });
        a->setCheckable(true);
        a->setChecked(def.tool == Tool::Select);
        tools->addAction(a);
        toolBar->addAction(a);
        m_toolActions.append(a);
    }
    // Keeps the checked tool action in step when the canvas changes tool by itself.
    connect(m_canvas, &DesignCanvas::toolChanged, this,
            [this](Tool tool) { m_toolActions[int(tool)]->setChecked(true); });
    insert->addSeparator();
    addAction(insert, tr("Master data band"), designerIcon(IconKind::Band), QKeySequence(),
              [this] { m_doc->addBand(report::BandType::MasterData); });
    addAction(insert, tr("Page header band"), designerIcon(IconKind::Band), QKeySequence(),
              [this] { m_doc->addBand(report::BandType::PageHeader); });
    addAction(insert, tr("Page footer band"), designerIcon(IconKind::Band), QKeySequence(),
              [this] { m_doc->addBand(report::BandType::PageFooter); });
    addAction(insert, tr("Remove current band"), QIcon(), QKeySequence(),
              [this] { m_doc->removeBand(m_doc->currentBand()); });

    QToolBar* arrangeBar = m_main->addToolBar(tr("Arrange"));
    arrangeBar->setObjectName(QStringLiteral("arrangeBar"));
    struct AlignDef
    {
        Alignment how;
        IconKind icon;
        QString text;
    };
    const AlignDef aligns[] = {{Alignment::Left, IconKind::AlignLeft, tr("Align left edges")},
                               {Alignment::HCentre, IconKind::AlignHCentre, tr("Align horizontal centres")},
                               {Alignment::Right, IconKind::AlignRight, tr("Align right edges")},
                               {Alignment::Top, IconKind::AlignTop, tr("Align top edges")},
                               {Alignment::VCentre, IconKind::AlignVCentre, tr("Align vertical centres")},
                               {Alignment::Bottom, IconKind::AlignBottom, tr("Align bottom edges")}};
    for (const AlignDef& def : aligns) {
        QAction* a = addAction(arrange, def.text, designerIcon(def.icon), QKeySequence(),
                               [this, how = def.how] { m_doc->align(how); });
        arrangeBar->addAction(a);
        m_needSeveral.append(a);
    }
    arrange->addSeparator();
    arrangeBar->addSeparator();
    QAction* dh = addAction(arrange, tr("Distribute horizontally"), designerIcon(IconKind::DistributeH),
                            QKeySequence(), [this] { m_doc->distribute(Qt::Horizontal); });
    QAction* dv = addAction(arrange, tr("Distribute vertically"), designerIcon(IconKind::DistributeV),
                            QKeySequence(), [this] { m_doc->distribute(Qt::Vertical); });
    arrangeBar->addAction(dh);
    arrangeBar->addAction(dv);
    // These actions are enabled only when at least two objects are selected; the align actions
    // follow the same rule.
    m_needSeveral.append({dh, dv});
    arrange->addSeparator();
    arrangeBar->addSeparator();
    QAction* front =
        addAction(arrange, tr("Bring to front"), designerIcon(IconKind::Front),
                  QKeySequence(Qt::CTRL | Qt::Key_BracketRight), [this] { m_doc->bringToFront(); });
    QAction* back = addAction(arrange, tr("Send to back"), designerIcon(IconKind::Back),
                              QKeySequence(Qt::CTRL | Qt::Key_BracketLeft), [this] { m_doc->sendToBack(); });
    arrangeBar->addAction(front);
    arrangeBar->addAction(back);
    m_needSelection.append({front, back});

    arrangeBar->addSeparator();
    QAction* grid = addAction(view, tr("Show grid"), designerIcon(IconKind::Grid), QKeySequence(),
                              [this] { m_canvas->setShowGrid(!m_canvas->showGrid()); });
    grid->setCheckable(true);
    grid->setChecked(m_canvas->showGrid());
    QAction* snap = addAction(view, tr("Snap to grid"), designerIcon(IconKind::Snap), QKeySequence(),
                              [this] { m_canvas->setSnap(!m_canvas->snap()); });
    snap->setCheckable(true);
    snap->setChecked(m_canvas->snap());
    // loadState() looks up the snap and grid actions, and the grid-step box, by these names to
    // check them after restoring the settings.
    snap->setObjectName(QStringLiteral("snap"));
    grid->setObjectName(QStringLiteral("grid"));
    arrangeBar->addAction(grid);
    arrangeBar->addAction(snap);
    // The grid step runs from 0.1 to 20 mm in 0.5 mm steps. Changes go straight to the canvas and
    // are not an undo step.
    auto* step = new QDoubleSpinBox;
    step->setObjectName(QStringLiteral("gridStep"));
    step->setRange(0.1, 20);
    step->setSingleStep(0.5);
    step->setDecimals(1);
    step->setSuffix(tr(" mm"));
    step->setValue(m_canvas->gridStepMm());
    step->setToolTip(tr("Grid step"));
    connect(step, &QDoubleSpinBox::valueChanged, m_canvas, &DesignCanvas::setGridStep);
    arrangeBar->addWidget(step);

    // Starts a new row of tool bars, so the record and zoom controls sit below the editing bars.
    m_main->addToolBarBreak();
    QToolBar* dataBar = m_main->addToolBar(tr("Data and zoom"));
    dataBar->setObjectName(QStringLiteral("dataBar"));
    // moveRecord() clamps its index, so Previous on the first record (index 0 - 1 = -1) stays on
    // record 0, and Next on the last record stays on the last one.
    dataBar->addAction(addAction(view, tr("First record"), st->standardIcon(QStyle::SP_MediaSkipBackward),
                                 QKeySequence(), [this] { moveRecord(0); }));
    dataBar->addAction(addAction(view, tr("Previous record"), st->standardIcon(QStyle::SP_MediaSeekBackward),
                                 QKeySequence(Qt::CTRL | Qt::Key_PageUp), [this] {
                                     if (data::RecordSet* set = recordSet()) {
                                         moveRecord(set->recNo() - 1);
                                     }
                                 }));
    dataBar->addWidget(m_record);
    dataBar->addAction(addAction(view, tr("Next record"), st->standardIcon(QStyle::SP_MediaSeekForward),
                                 QKeySequence(Qt::CTRL | Qt::Key_PageDown), [this] {
                                     if (data::RecordSet* set = recordSet()) {
                                         moveRecord(set->recNo() + 1);
                                     }
                                 }));
    dataBar->addAction(addAction(view, tr("Last record"), st->standardIcon(QStyle::SP_MediaSkipForward),
                                 QKeySequence(), [this] {
                                     if (data::RecordSet* set = recordSet()) {
                                         // With no records, recordCount() - 1 is -1, but
                                         // moveRecord() returns before using it.
                                         moveRecord(set->recordCount() - 1);
                                     }
                                 }));
    dataBar->addSeparator();
    m_zoom = new QComboBox;
    m_zoom->setEditable(true);
    // "Fit" is matched by setZoomText(); the percentages are parsed there like typed text.
    m_zoom->addItems({tr("Fit"), "50%", "75%", "100%", "150%", "200%", "300%", "400%"});
    m_zoom->setToolTip(tr("Zoom (Ctrl+wheel)"));
    m_zoom->setMinimumContentsLength(5);
    // Typed values apply without joining the list of choices.
    m_zoom->setInsertPolicy(QComboBox::NoInsert);
    // textActivated covers a pick from the list; returnPressed below covers a value typed into the
    // edit field. Both go through setZoomText().
    connect(m_zoom, &QComboBox::textActivated, this, &Designer::setZoomText);
    connect(m_zoom->lineEdit(), &QLineEdit::returnPressed, this,
            [this] { setZoomText(m_zoom->lineEdit()->text()); });
    // The zoom text and the preview's zoom follow the canvas; a zoom of 1.5 reads "150%".
    connect(m_canvas, &DesignCanvas::zoomChanged, this, [this](qreal z) {
        m_zoom->setEditText(QStringLiteral("%1%").arg(qRound(z * 100)));
        m_pages->setZoom(z);
    });
    dataBar->addWidget(new QLabel(tr(" Zoom ")));
    dataBar->addWidget(m_zoom);
    m_pageChoice = new QComboBox;
    m_pageChoice->setToolTip(tr("Page of the template"));
    // Combo index i is page index i. Unnamed pages are listed 1-based as "Page 1", "Page 2" and so
    // on.
    for (qsizetype i = 0; i < m_report.pages.size(); ++i) {
        m_pageChoice->addItem(m_report.pages[i].name.isEmpty() ? tr("Page %1").arg(i + 1)
                                                               : m_report.pages[i].name);
    }
    connect(m_pageChoice, &QComboBox::activated, this, [this](int index) { m_doc->setPageIndex(index); });
    // The page choice is shown only when there is more than one page to choose from.
    m_pageChoice->setVisible(m_report.pages.size() > 1);
    dataBar->addWidget(m_pageChoice);
}

void Designer::setZoomText(const QString& text)
{
    // The text is compared with the translated word "Fit", ignoring case.
    if (text.compare(tr("Fit"), Qt::CaseInsensitive) == 0) {
        m_fitZoom = true;
        // The fit zoom uses the design tab's visible viewport; if tab 0 is not a scroll area, the
        // dialog's own size is used instead.
        auto* scroll = qobject_cast<QScrollArea*>(m_tabs->widget(0));
        m_canvas->setZoom(m_canvas->fitZoom(scroll != nullptr ? scroll->viewport()->size() : size()));
        return;
    }
    // "150%" and "150" both become 150, and 150 / 100 gives a zoom of 1.5. Text that is not a
    // number, or is 0 or less, changes nothing.
    QString digits = text;
    digits.remove(QLatin1Char('%'));
    bool ok = false;
    const double percent = digits.trimmed().toDouble(&ok);
    if (ok && percent > 0) {
        m_fitZoom = false;
        m_canvas->setZoom(percent / 100);
    }
    // What was typed may not be the zoom now (not a number, or beyond the limits).
    m_zoom->setEditText(QStringLiteral("%1%").arg(qRound(m_canvas->zoom() * 100)));
}

void Designer::loadState()
{
    // All keys sit under the "Designer" group, the same keys saveState() writes.
    QSettings settings = preview::enginePreferences();
    settings.beginGroup(QStringLiteral("Designer"));
    // Geometry and layout are restored only when a previous session saved them; otherwise
    // buildUi()'s defaults stay.
    const QByteArray geometry = settings.value(QStringLiteral("geometry")).toByteArray();
    if (!geometry.isEmpty()) {
        restoreGeometry(geometry);
    }
    const QByteArray layout = settings.value(QStringLiteral("layout")).toByteArray();
    if (!layout.isEmpty()) {
        m_main->restoreState(layout);
    }
    // The defaults are 200% zoom, snap and grid on, and a 1 mm grid step. The zoom text is written
    // here because the canvas is given its zoom directly.
    m_canvas->setZoom(settings.value(QStringLiteral("zoom"), 2.0).toDouble());
    m_pages->setZoom(m_canvas->zoom());
    m_zoom->setEditText(QStringLiteral("%1%").arg(qRound(m_canvas->zoom() * 100)));
    m_canvas->setSnap(settings.value(QStringLiteral("snap"), true).toBool());
    m_canvas->setShowGrid(settings.value(QStringLiteral("grid"), true).toBool());
    m_canvas->setGridStep(settings.value(QStringLiteral("gridStep"), DesignDefaults::kGridMm).toDouble());
    m_lastFolder = settings.value(QStringLiteral("lastFolder")).toString();
    // These controls were set from the canvas in buildActions(), before the settings were read, so
    // they are synced again here.
    if (auto* a = m_main->findChild<QAction*>(QStringLiteral("snap"))) {
        a->setChecked(m_canvas->snap());
    }
    if (auto* a = m_main->findChild<QAction*>(QStringLiteral("grid"))) {
        a->setChecked(m_canvas->showGrid());
    }
    if (auto* step = m_main->findChild<QDoubleSpinBox*>(QStringLiteral("gridStep"))) {
        step->setValue(m_canvas->gridStepMm());
    }
}

void Designer::saveState()
{
    // Writes the keys loadState() reads. It is called only from reject(), once the dialog is
    // really closing.
    QSettings settings = preview::enginePreferences();
    settings.beginGroup(QStringLiteral("Designer"));
    settings.setValue(QStringLiteral("geometry"), saveGeometry());
    settings.setValue(QStringLiteral("layout"), m_main->saveState());
    settings.setValue(QStringLiteral("zoom"), m_canvas->zoom());
    settings.setValue(QStringLiteral("snap"), m_canvas->snap());
    settings.setValue(QStringLiteral("grid"), m_canvas->showGrid());
    settings.setValue(QStringLiteral("gridStep"), m_canvas->gridStepMm());
    settings.setValue(QStringLiteral("lastFolder"), m_lastFolder);
}

void Designer::updateActions()
{
    // Runs after every document change and every selection change, so the undo, redo, paste and
    // selection-dependent actions always match the document's state.
    m_undo->setEnabled(m_doc->canUndo());
    m_redo->setEnabled(m_doc->canRedo());
    m_paste->setEnabled(m_doc->canPaste());
    const qsizetype n = m_doc->selection().size();
    for (QAction* a : m_needSelection) {
        a->setEnabled(n > 0);
    }
    for (QAction* a : m_needSeveral) {
        a->setEnabled(n > 1);
    }
    if (n == 0) {
        m_selectionInfo->setText(
            tr("Click an object to select it; drag fields from the data panel onto a band."));
    } else if (n == 1) {
        // With one object selected, the status line gives its name, size and position, for example
        // "Text1: 40.0 x 10.0 mm at 5.0, 2.0 mm".
        const report::ReportObject* o = m_doc->object(m_doc->selection().first());
        m_selectionInfo->setText(tr("%1: %2 x %3 mm at %4, %5 mm")
                                     .arg(o->name)
                                     .arg(o->boxMm.width(), 0, 'f', 1)
                                     .arg(o->boxMm.height(), 0, 'f', 1)
                                     .arg(o->boxMm.left(), 0, 'f', 1)
                                     .arg(o->boxMm.top(), 0, 'f', 1));
    } else {
        m_selectionInfo->setText(tr("%1 objects selected").arg(n));
    }
    updateTitle();
    updateChecks();
}

void Designer::updateChecks()
{
    if (m_checks == nullptr) {
        return;
    }
    // Rebuilds the whole list from the canvas's current issues on each call; nothing is kept
    // between calls.
    const QVector<DesignIssue> issues = m_canvas->issues();
    m_checks->clear();
    for (const DesignIssue& issue : issues) {
        auto* item = new QListWidgetItem(style()->standardIcon(QStyle::SP_MessageBoxWarning), issue.text);
        // The object ref is stored as (band, object) so the itemActivated handler in buildUi() can
        // select it.
        item->setData(Qt::UserRole, QPoint(int(issue.ref.band), int(issue.ref.object)));
        m_checks->addItem(item);
    }
    // For example, "Checks: 3" with a warning icon, or "No checks" with no icon.
    m_checksButton->setText(issues.isEmpty() ? tr("No checks") : tr("Checks: %1").arg(issues.size()));
    m_checksButton->setIcon(issues.isEmpty() ? QIcon() : style()->standardIcon(QStyle::SP_MessageBoxWarning));
}

void Designer::updateTitle()
{
    // For example, "Label designer - shelf.lbt *". The star appears while isModified() is true; a
    // template with no file name is shown as "Untitled".
    const QString name =
        m_report.fileName.isEmpty() ? tr("Untitled") : QFileInfo(m_report.fileName).fileName();
    setWindowTitle(
        tr("Label designer - %1%2").arg(name, m_doc->isModified() ? QStringLiteral(" *") : QString()));
}

void Designer::updateRecordLabel()
{
    const data::RecordSet* set = recordSet();
    if (set == nullptr) {
        m_record->setText(tr(" No data "));
    } else {
        // recNo() counts from 0, so it is shown plus one. std::min keeps a cursor past the last
        // record from showing more than the count: with 5 records, recNo() 5 still reads "Record 5
        // of 5".
        const qsizetype count = set->recordCount();
        m_record->setText(count == 0
                              ? tr(" No records ")
                              : tr(" Record %1 of %2 ").arg(std::min(set->recNo() + 1, count)).arg(count));
    }
}

void Designer::moveRecord(qsizetype index)
{
    data::RecordSet* set = recordSet();
    if (set == nullptr || set->recordCount() == 0) {
        return;
    }
    // The index is clamped to the records there are: with 5 records, 7 becomes 4 and -1 becomes 0.
    // The canvas and property panel then redraw from the newly current record.
    set->moveTo(std::clamp<qsizetype>(index, 0, set->recordCount() - 1));
    updateRecordLabel();
    m_canvas->refresh();
    // The display format's sample is the shown record's value.
    m_properties->reload();
}

void Designer::reportErrors(const report::ErrorList& errors)
{
    if (errors.isEmpty()) {
        return;
    }
    // A registered errors handler takes the place of the message box; an empty list reaches
    // neither.
    if (m_errorsHandler) {
        m_errorsHandler(errors);
    } else {
        m_boxes.showEngineErrors(boxes::applicationTitle(), errors.lines());
    }
}

QByteArray Designer::loadImage()
{
    // An empty result means no picture, whether the dialog was cancelled, the file could not be
    // read, or it is not an image; callers test for emptiness.
    const QString path = m_dialogs.openFile(this, tr("Load picture"), m_lastFolder,
                                            tr("Pictures (*.png *.jpg *.jpeg);;All files (*)"));
    if (path.isEmpty()) {
        return {};
    }
    // The folder is remembered as soon as a file is chosen, even if the file then proves to be no
    // picture.
    m_lastFolder = QFileInfo(path).absolutePath();
    QFile file(path);
    QByteArray bytes;
    if (file.open(QIODevice::ReadOnly)) {
        bytes = file.readAll();
    }
    // An unreadable file leaves `bytes` empty, so QImage::fromData() fails and this error box
    // covers that case too.
    if (QImage::fromData(bytes).isNull()) {
        m_boxes.showError(boxes::applicationTitle(),
                          tr("\"%1\" is not a PNG or JPEG picture").arg(QDir::toNativeSeparators(path)));
        return {};
    }
    return bytes;
}

bool Designer::newReport()
{
    // A text edit still open on the canvas is committed first, so it counts toward isModified()
    // when confirmClose() asks.
    m_canvas->commitTextEdit();
    if (!confirmClose()) {
        return false;
    }
    // If the user cancels, confirmClose() returns false and the report is not cleared.
    m_report.clear();
    // New is the designer's own A4 page; only a page-less report takes the printer's paper.
    m_doc->ensurePage();
    // resetHistory() drops every undo step of the old template, and markSaved() makes the fresh
    // blank page count as unmodified.
    m_doc->resetHistory();
    m_doc->markSaved();
    // A new template has one page, so the page choice is hidden; its stale entries stay but cannot
    // be reached.
    m_pageChoice->setVisible(false);
    updateActions();
    return true;
}

bool Designer::openReport()
{
    m_canvas->commitTextEdit();
    if (!confirmClose()) {
        return false;
    }
    // An empty path means the dialog was cancelled; the current design stays open and unchanged.
    const QString path = m_dialogs.openFile(this, tr("Open label template"), m_lastFolder, templateFilter());
    if (path.isEmpty()) {
        return false;
    }
    m_lastFolder = QFileInfo(path).absolutePath();
    // Read into a copy first, so a file that cannot be opened leaves the design as it was.
    report::Report loaded;
    report::ErrorList errors;
    // A TemplateError means the file could not be read, and the design stays as it was. Problems
    // found while reading go into `errors` and are shown after the template opens.
    try {
        loaded.loadFromFile(path, errors);
    } catch (const report::TemplateError& e) {
        m_boxes.showError(boxes::applicationTitle(), QString::fromUtf8(e.what()));
        return false;
    }
    // The document, canvas and panels all use this same report object, so assigning into it gives
    // them the loaded template without rebinding any of them.
    m_report = loaded;
    // The page index is reset first, because the loaded report may have fewer pages than the
    // previous one.
    m_doc->setPageIndex(0);
    m_doc->ensurePage(m_printerPaperMm);
    m_doc->resetHistory();
    m_doc->markSaved();
    // The page list is rebuilt for the loaded report, following the same naming and visibility
    // rules as buildActions().
    m_pageChoice->clear();
    for (qsizetype i = 0; i < m_report.pages.size(); ++i) {
        m_pageChoice->addItem(m_report.pages[i].name.isEmpty() ? tr("Page %1").arg(i + 1)
                                                               : m_report.pages[i].name);
    }
    m_pageChoice->setVisible(m_report.pages.size() > 1);
    updateActions();
    reportErrors(errors);
    return true;
}

bool Designer::save()
{
    m_canvas->commitTextEdit();
    // A missing or all-blank file name sends Save to Save As.
    if (m_report.fileName.trimmed().isEmpty()) {
        return saveAs();
    }
    return saveTo(m_report.fileName);
}

bool Designer::saveAs()
{
    m_canvas->commitTextEdit();
    // The suggestion is the current file name; for an untitled template it is "label.lbt" in the
    // last folder, or in the home folder if there is none.
    QString suggested = m_report.fileName;
    if (suggested.isEmpty()) {
        suggested = QDir(m_lastFolder.isEmpty() ? QDir::homePath() : m_lastFolder)
                        .filePath(tr("label") + QLatin1Char('.') + kExtension);
    }
    QString path = m_dialogs.saveFile(this, tr("Save label template as"), suggested, templateFilter());
    if (path.isEmpty()) {
        return false;
    }
    // Only a path without any suffix gets the template extension: "shelf" becomes "shelf.lbt",
    // while "shelf.txt" is kept as typed.
    if (QFileInfo(path).suffix().isEmpty()) {
        path += QLatin1Char('.') + kExtension;
    }
    m_lastFolder = QFileInfo(path).absolutePath();
    return saveTo(path);
}

bool Designer::saveTo(const QString& path)
{
    try {
        // On a TemplateError the message is shown and false is returned. The document keeps its
        // modified state, so a later close still asks to save.
        m_report.saveToFile(path);
    } catch (const report::TemplateError& e) {
        m_boxes.showError(boxes::applicationTitle(), QString::fromUtf8(e.what()));
        return false;
    }
    // The document now counts as unmodified, and updateActions() refreshes the title so the star
    // goes away.
    m_doc->markSaved();
    updateActions();
    return true;
}

bool Designer::confirmClose()
{
    m_canvas->commitTextEdit();
    // An unmodified document needs no question.
    if (!m_doc->isModified()) {
        return true;
    }
    const QString name = m_report.fileName.isEmpty() ? tr("the new label template")
                                                     : QDir::toNativeSeparators(m_report.fileName);
    // The result is true when work may go on: the answer was No, or Yes and the save succeeded.
    // Cancel, or a failed or cancelled save, gives false. New, Open and Close all stop on false.
    switch (m_boxes.ask(boxes::applicationTitle(), tr("Save changes to %1?").arg(name))) {
    case boxes::MessageBoxes::Answer::Yes:
        return save();
    case boxes::MessageBoxes::Answer::No:
        return true;
    case boxes::MessageBoxes::Answer::Cancel:
        break;
    }
    return false;
}

void Designer::reject()
{
    bool close = false;
    // Also reached by the Escape key and the window's close button. If confirmClose() throws, the
    // exception becomes an error box, `close` stays false and the dialog stays open.
    guarded([&] { close = confirmClose(); });
    if (!close) {
        return;
    }
    // Window and view settings are written only when the dialog really closes.
    saveState();
    QDialog::reject();
}

void Designer::showPreview()
{
    m_canvas->commitTextEdit();
    report::ErrorList errors;
    // Preparing walks the records to their end; the canvas keeps showing the record it showed.
    data::RecordSet* set = recordSet();
    // The cursor position is noted as -1 when there is no record set; it is moved back only when a
    // set exists.
    const qsizetype shown = set != nullptr ? set->recNo() : -1;
    // The labels a print run makes: its records, copies and first position.
    const report::PreparedReport prepared =
        report::prepare(m_report, m_links, errors, report::runOptions(m_report));
    // Preparing walked the records to their end; moving back keeps the canvas on the record it was
    // showing.
    if (set != nullptr) {
        set->moveTo(shown);
    }
    // The preview tab and the pages handler receive the same prepared pages; the errors are
    // reported after both.
    m_pages->setPages(prepared);
    if (m_pagesHandler) {
        m_pagesHandler(prepared);
    }
    reportErrors(errors);
}

void Designer::editPageSetup()
{
    // The dialog starts from the current page and print options.
    PageSetupDialog dialog(m_doc->page(), m_doc->report().printOptions, this);
    // Only an accepted dialog calls setPageSetup(), which applies the page and print settings as
    // one undo step.
    if (dialog.exec() == QDialog::Accepted) {
        m_doc->setPageSetup(dialog.page(), dialog.printOptions());
    }
}

void Designer::setPrinterDpi(int dpi)
{
    // The canvas, the preview and the property panel are all given the same resolution, so
    // barcodes are drawn alike in all three.
    m_canvas->setPrinterDpi(dpi);
    m_pages->setPrinterDpi(dpi);
    m_properties->setPrinterDpi(dpi);
}

} // namespace lbl::designer
