// The designer under test: scripted file dialogs, a small data set, and mouse and drop gestures on the
// canvas.
#pragma once

#include "data/RecordSet.h"
#include "designer/DesignCanvas.h"
#include "designer/DesignDocument.h"
#include "designer/FileDialogs.h"
#include "report/DataLink.h"
#include "report/Report.h"

#include <QFile>
#include <QMimeData>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace lbl::test {

class ScriptedDialogs : public designer::FileDialogs
{
public:
    QString openFile(QWidget*, const QString&, const QString&, const QString&) override
    {
        ++opens;
        return openAnswer;
    }
    QString saveFile(QWidget*, const QString&, const QString& suggested, const QString&) override
    {
        ++saves;
        lastSuggested = suggested;
        return saveAnswer;
    }

    QString openAnswer;
    QString saveAnswer;
    QString lastSuggested;
    int opens = 0;
    int saves = 0;
};

/// The first `records` (at most two) records of a label's data set, reached under "rptDBDataset1".
struct Data
{
    data::RecordSet set{"cdsMain"};
    data::DataSource source{&set};
    report::DataLink link{report::defaultDataSetAlias, &source};

    explicit Data(bool created = true, int records = 2)
    {
        set.addFieldDef({"SPMC00"});
        set.addFieldDef({"TXM000"});
        if (!created) {
            return;
        }
        set.createDataSet();
        const QStringList rows[] = {{"苹果 Apple", "6901234567892"}, {"Pear", "6909876543210"}};
        for (const QStringList& row : rows) {
            if (set.recordCount() >= records) {
                break;
            }
            set.append();
            set.setField(0, row[0]);
            set.setField(1, row[1]);
        }
        set.first();
    }
    report::DataLinks links() { return report::DataLinks{&link}; }
};

/// Points the user's configuration into `home`, so the designer's preferences never touch the real
/// user's; call from initTestCase.
inline void isolatePreferences(const QTemporaryDir& home)
{
    qputenv("HOME", QFile::encodeName(home.path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath("config")));
    QStandardPaths::setTestModeEnabled(true);
}

/// Presses at `fromMm` (page mm), moves in two steps and releases at `toMm`.
inline void drag(designer::DesignCanvas* canvas, QPointF fromMm, QPointF toMm,
                 Qt::KeyboardModifiers modifiers = {})
{
    QTest::mousePress(canvas, Qt::LeftButton, modifiers, canvas->toWidget(fromMm).toPoint());
    QTest::mouseMove(canvas, canvas->toWidget((fromMm + toMm) / 2).toPoint());
    QTest::mouseMove(canvas, canvas->toWidget(toMm).toPoint());
    QTest::mouseRelease(canvas, Qt::LeftButton, modifiers, canvas->toWidget(toMm).toPoint());
}

/// Drops `field` at `pageMm` as the data panel's drag would, offering Copy and Move; the drop event.
inline Qt::DropAction dropOn(designer::DesignCanvas* canvas, const QString& field, QPointF pageMm,
                             Qt::KeyboardModifiers modifiers = {})
{
    QMimeData mime;
    mime.setData(designer::kFieldMimeType, field.toUtf8());
    const QPointF at = canvas->toWidget(pageMm);
    const Qt::DropActions offered = Qt::CopyAction | Qt::MoveAction;
    QDragEnterEvent enter(at.toPoint(), offered, &mime, Qt::LeftButton, modifiers);
    QCoreApplication::sendEvent(canvas, &enter);
    if (!enter.isAccepted()) {
        return Qt::IgnoreAction;
    }
    QDropEvent drop(at, offered, &mime, Qt::LeftButton, modifiers);
    QCoreApplication::sendEvent(canvas, &drop);
    return drop.isAccepted() ? drop.dropAction() : Qt::IgnoreAction;
}

/// A blank page whose band holds one text at (2, 2) 10 x 5 mm and one at (20, 2) 10 x 5 mm.
inline report::Report twoTexts()
{
    report::Report r;
    r.dataSets = QStringList{report::defaultDataSetAlias};
    r.pages = {designer::blankPage()};
    report::TextObject a;
    a.text = "[rptDBDataset1.\"SPMC00\"]";
    r.pages[0].bands[0].objects = {{"Memo1", {2, 2, 10, 5}, a},
                                   {"Memo2", {20, 2, 10, 5}, report::TextObject{}}};
    return r;
}

/// The text of the first band's object `index`.
inline QString objectText(const report::Report& r, qsizetype index)
{
    return std::get<report::TextObject>(r.pages[0].bands[0].objects[index].content).text;
}

/// An auto-sized Code 128 barcode at (2, 10) in the band whose 40 x 15 mm box is not its symbol's size.
inline report::ReportObject autoSizedBarcode()
{
    report::BarcodeObject barcode;
    barcode.data = "6901234567892";
    barcode.style.symbology = report::Symbology::Code128;
    barcode.style.autoSize = true;
    return {"Barcode1", {2, 10, 40, 15}, barcode};
}

} // namespace lbl::test
