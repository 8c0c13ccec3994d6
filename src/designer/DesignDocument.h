// The designer's editing model: the live report, the selection, the clipboard and undo by snapshots.
#pragma once

#include "report/Report.h"

#include <QObject>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QStringList>
#include <QVector>

#include <functional>

namespace lbl::designer {

/// An object on the current page: its band's index and its index within the band.
struct ObjectRef
{
    qsizetype band = -1;
    qsizetype object = -1;

    bool operator==(const ObjectRef& other) const { return band == other.band && object == other.object; }
    bool operator!=(const ObjectRef& other) const { return !(*this == other); }
    bool operator<(const ObjectRef& other) const
    {
        return band != other.band ? band < other.band : object < other.object;
    }
};

enum class Alignment { Left, Right, Top, Bottom, HCentre, VCentre };

/// Defaults for the New command and for new objects.
struct DesignDefaults
{
    static constexpr qreal kMarginMm = 10;
    static constexpr qreal kFontPt = 10;
    /// The font height of new texts in pixels of a 96 dpi screen (10 pt).
    static constexpr int kFontPx = 13;
    static constexpr qreal kBandHeightMm = 30;
    static constexpr qreal kGridMm = 1;
    /// The printer resolution barcodes are drawn for when the printer does not say.
    static constexpr int kPrinterDpi = 300;
};

/// The page the designer gives a report without pages: `paperMm` portrait (A4 when empty or A4's
/// size), 10 mm margins, one master-data band over "rptDBDataset1".
report::Page blankPage(QSizeF paperMm = {});

/// True for an object whose size follows its content (an auto-sized barcode): it moves but is not
/// resized by hand.
bool isAutoSized(const report::ReportObject& object);

/// Edits one page of a report it does not own. Each band's stored top follows where preparing places
/// it (report::layoutPage), from the start and after every edit. Every edit goes through here so it can be
/// undone: each edit keeps a snapshot of the whole report from before it (at most kUndoLimit), and a redo
/// stack that any new edit clears. The file name is not part of what undo restores.
class DesignDocument : public QObject
{
    Q_OBJECT

public:
    static constexpr qsizetype kUndoLimit = 200;

    explicit DesignDocument(report::Report& report, QObject* parent = nullptr);

    report::Report& report() { return m_report; }
    const report::Report& report() const { return m_report; }

    /// Gives a report without pages one blank page; the result counts as unmodified.
    void ensurePage(QSizeF paperMm = {});
    qsizetype pageIndex() const { return m_page; }
    void setPageIndex(qsizetype index);
    report::Page& page();
    const report::Page& page() const;

    /// The object `ref` names; nullptr when there is none.
    report::ReportObject* object(const ObjectRef& ref);
    const report::ReportObject* object(const ObjectRef& ref) const;
    /// Band `band` where preparing places it (report::layoutPage), in mm from the page's top-left
    /// corner; empty when there is no such band.
    QRectF bandRectMm(qsizetype band) const;
    /// The box of `ref` in page mm.
    QRectF objectPageRectMm(const ObjectRef& ref) const;

    const QVector<ObjectRef>& selection() const { return m_selection; }
    void setSelection(const QVector<ObjectRef>& refs);
    void clearSelection() { setSelection({}); }
    bool isSelected(const ObjectRef& ref) const { return m_selection.contains(ref); }
    /// The band new objects and pasted ones go to: the selection's first band, else the current band.
    qsizetype currentBand() const;
    void setCurrentBand(qsizetype band);

    // Undo.
    bool canUndo() const { return !m_undo.isEmpty(); }
    bool canRedo() const { return !m_redo.isEmpty(); }
    qsizetype undoCount() const { return m_undo.size(); }
    void undo();
    void redo();
    /// Starts an edit made of many steps (a mouse drag); endEdit() makes it one undo step when it
    /// changed anything. Changes made in between go straight into the report.
    void beginEdit();
    void endEdit();
    bool isEditing() const { return m_editing; }
    /// Forgets every undo step (after New or Open).
    void resetHistory();
    /// Changed since markSaved() (the file name not counted).
    bool isModified() const;
    void markSaved();
    /// Announces changes made straight into the report during beginEdit()/endEdit().
    void touch();

    // Edits. Each is one undo step; one that changes nothing leaves no step.
    ObjectRef addObject(qsizetype band, report::ReportObject object);
    /// False when `more` objects would take the template past what a template file holds; adding
    /// and pasting then do nothing.
    bool roomForObjects(qsizetype more) const;
    /// A new object of the default kind and size for its content, at `posMm` within `band`.
    static report::ReportObject defaultObject(const report::ObjectContent& content, QPointF posMm,
                                              QSizeF sizeMm = {});
    /// `boxMm` (relative to `band`) moved, and shrunk where it must be, to lie within the band's column
    /// and on the paper.
    QRectF placedInBand(qsizetype band, const QRectF& boxMm) const;
    void moveSelection(QPointF deltaMm);
    void setObjectBox(const ObjectRef& ref, const QRectF& boxMm);
    void deleteSelection();
    void copySelection();
    void cutSelection();
    bool canPaste() const { return !m_clipboard.isEmpty(); }
    /// Pastes into `band` (the current band when -1), offset so the copies stay inside it.
    void paste(qsizetype band = -1);
    void align(Alignment how);
    /// Spaces three or more selected objects evenly between the outer two.
    void distribute(Qt::Orientation orientation);
    void bringToFront();
    void sendToBack();
    /// Adds a band of `type` below the last one; returns its index.
    qsizetype addBand(report::BandType type);
    /// Removes the band; the bands below it move up by its height.
    void removeBand(qsizetype band);
    /// Sets the band's height (at least 1 mm); the bands below it move with its bottom edge.
    void setBandHeight(qsizetype band, qreal heightMm);
    /// Moves band `from` to index `to` of the page's bands (preparing stacks bands of a kind in this
    /// order); the selection is cleared.
    void moveBand(qsizetype from, qsizetype to);
    /// Takes paper, size, orientation, margins, columns, growth and its bands' heights (by index) from
    /// `setup`, not its bands' objects, and the copies, page range, records and start position from
    /// `printing`, in one step.
    void setPageSetup(const report::Page& setup, const report::PrintOptions& printing);
    /// Applies `change` to every selected object. Consecutive changes with the same non-empty `key`
    /// make one undo step (typing into one field), as long as the selection stays the same.
    void editSelected(const std::function<void(report::ReportObject&)>& change, const QString& key = {});
    /// Applies `change` to the report as one undo step.
    void editReport(const std::function<void(report::Report&)>& change, const QString& key = {});

    /// A name not yet used on any page, "<prefix><n>".
    QString uniqueName(const QString& prefix) const;
    /// True when a band or an object other than `self`, on any page, is called `name` (without regard
    /// to case).
    bool nameTaken(const QString& name, const ObjectRef& self = {}) const;

signals:
    /// The report changed (any edit, undo or redo).
    void changed();
    void selectionChanged();

private:
    void pushUndo(const report::Report& before);
    void restore(const report::Report& state);
    void pruneSelection();
    report::Report withoutFileName(const report::Report& report) const;
    /// Every band and object name of every page, except that of `self`.
    QStringList usedNames(const ObjectRef& self = {}) const;

    report::Report& m_report;
    qsizetype m_page = 0;
    qsizetype m_currentBand = 0;
    QVector<ObjectRef> m_selection;
    QVector<report::Report> m_undo;
    QVector<report::Report> m_redo;
    report::Report m_editStart;
    bool m_editing = false;
    QString m_lastKey;
    report::Report m_saved;
    QVector<report::ReportObject> m_clipboard;
};

} // namespace lbl::designer
