// The program under a Chinese locale: every window and dialog speaks Chinese, the fixed texts stay as
// written, and the language follows the locale environment.
#include "app/Tfrm_barcode.h"
#include "boxes/BoxTexts.h"
#include "common/RecordingMessageBoxes.h"
#include "data/RecordSet.h"
#include "data/WorkbookImport.h"
#include "designer/Designer.h"
#include "designer/DesignerLauncher.h"
#include "designer/FileDialogs.h"
#include "designer/PageSetupDialog.h"
#include "i18n/Translations.h"
#include "preview/PreviewPane.h"
#include "preview/PrinterSettingsDialog.h"
#include "preview/ProgressWindow.h"
#include "preview/ReportEngine.h"
#include "report/DataLink.h"
#include "report/Report.h"
#include "settings/Settings.h"
#include "sheet/Workbook.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFontComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMap>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using lbl::test::RecordingMessageBoxes;

namespace {

// Texts the program shows exactly as written in every language.
const QStringList kFixedTexts = {
    QStringLiteral("标签设计打印"),
    QStringLiteral("第二步 打印条码"),
    QStringLiteral("打印机："),
    QStringLiteral("操作方式："),
    QStringLiteral("打印"),
    QStringLiteral("设计"),
    QStringLiteral("标签打印"),
    QStringLiteral("Printer selected is not valid"),
    QStringLiteral("There is no default printer currently selected"),
    QStringLiteral("Spreadsheet server not found"),
    QStringLiteral("LAB_BQTM01"),
    QStringLiteral("LAB_BQTM02"),
    QStringLiteral("LAB_BQTM03"),
    QStringLiteral("LAB_BQTM04"),
    QStringLiteral("LAB_BQTM05"),
    QStringLiteral("LAB_BQTM06"),
    QStringLiteral("LAB_BQTM07"),
    QStringLiteral("LAB_BQTM08"),
    QStringLiteral("LAB_BQTM09"),
    QStringLiteral("LAB_BQTM10"),
    QStringLiteral("LAB_BQTM11"),
    QStringLiteral("LAB_BQTM12"),
};

// Latin words Chinese label software shows as they are: units, file types, barcode and printer-language
// names, key names and the codes of display formats (yyyy-MM-dd HH:mm).
const QStringList kKeptWords = {
    QStringLiteral("mm"),     QStringLiteral("dpi"),   QStringLiteral("PNG"),    QStringLiteral("JPEG"),
    QStringLiteral("png"),    QStringLiteral("jpg"),   QStringLiteral("jpeg"),   QStringLiteral("lbt"),
    QStringLiteral("PDF"),    QStringLiteral("TSPL"),  QStringLiteral("ZPL"),    QStringLiteral("II"),
    QStringLiteral("EPL"),    QStringLiteral("Code"),  QStringLiteral("EAN"),    QStringLiteral("UPC"),
    QStringLiteral("ITF"),    QStringLiteral("GS"),    QStringLiteral("QR"),     QStringLiteral("Data"),
    QStringLiteral("Matrix"), QStringLiteral("Aztec"), QStringLiteral("Ctrl"),   QStringLiteral("Shift"),
    QStringLiteral("Alt"),    QStringLiteral("Del"),   QStringLiteral("Esc"),    QStringLiteral("Enter"),
    QStringLiteral("Ins"),    QStringLiteral("PgUp"),  QStringLiteral("PgDown"), QStringLiteral("Backspace"),
    QStringLiteral("yyyy"),   QStringLiteral("MM"),    QStringLiteral("dd"),     QStringLiteral("HH"),
};

// The English words left in `text`: markup, accelerators and template expressions ("[Date]") are
// not words the user reads as prose.
QStringList englishWords(QString text)
{
    // Tags are stripped first, so tag and attribute names in rich text never count as words:
    // "<b>打印</b>" leaves "打印".
    static const QRegularExpression markup(QStringLiteral("<[^>]*>"));
    // A bracketed template expression goes whole, field names inside included, so
    // "[rptDBDataset1.\"品名\"]" leaves nothing behind.
    static const QRegularExpression expression(QStringLiteral("\\[[^\\]]*\\]"));
    // Only runs of two or more ASCII letters count, so a lone letter such as the X in "55X30" or
    // an accelerator letter never does.
    static const QRegularExpression word(QStringLiteral("[A-Za-z]{2,}"));
    // The '&' is dropped only after tags and expressions are gone, so "(&F)" becomes "(F)", a
    // one-letter run the word pattern skips, while "&Open" becomes "Open" and is reported.
    text.remove(markup).remove(expression).remove(QLatin1Char('&'));
    QStringList words;
    for (auto it = word.globalMatch(text); it.hasNext();) {
        const QString w = it.next().captured();
        // The match is exact and case-sensitive: "60mm" yields the kept "mm", and "Png" would be
        // reported although "PNG" and "png" are kept.
        if (!kKeptWords.contains(w)) {
            words << w;
        }
    }
    // An empty list means the text reads as Chinese apart from the kept words.
    return words;
}

// A menu or action text's accelerator: an ASCII letter or digit after the '&', so it is typed on any
// keyboard ("文件(&F)"). Empty when fine.
QString acceleratorFault(const QString& text)
{
    // "&&" is replaced by two spaces rather than removed so the index found still points into the
    // original text: "A&&B&C" becomes "A  B&C", at is 4, and text.at(5) is 'C'.
    const qsizetype at = QString(text).replace(QLatin1String("&&"), QLatin1String("  ")).indexOf(u'&');
    if (at < 0) {
        return QString();
    }
    // An '&' at the very end gives a null QChar, which fails the letter test and is reported.
    const QChar key = at + 1 < text.size() ? text.at(at + 1) : QChar();
    // Only the first single '&' is judged: "(&F)" and "(&1)" pass, while "(&文)" or "(&-)" give
    // "accelerator".
    return key.unicode() < 128 && key.isLetterOrNumber() ? QString() : QStringLiteral("accelerator");
}

// Gathers every problem into faults instead of failing at the first, so one test row reports all
// bad texts of a window at once.
class TextCollector
{
public:
    void check(const QString& where, const QString& text)
    {
        // Empty texts and exact entries of kFixedTexts are skipped; anything else can add up to
        // two lines, one naming the leftover English words and one for a bad accelerator.
        if (text.isEmpty() || kFixedTexts.contains(text)) {
            return;
        }
        const QStringList words = englishWords(text);
        if (!words.isEmpty()) {
            faults << QStringLiteral("%1: \"%2\" (%3)").arg(where, text, words.join(u' '));
        }
        const QString accelerator = acceleratorFault(text);
        if (!accelerator.isEmpty()) {
            faults << QStringLiteral("%1: \"%2\" (%3)").arg(where, text, accelerator);
        }
    }

    // A tip is read, never typed: an accelerator mark in it shows as a stray '&'.
    void tip(const QString& where, const QString& text)
    {
        // The full check runs first, so a tip whose '&' is followed by a non-ASCII character is
        // reported twice, once as "accelerator" and once as "accelerator mark".
        check(where, text);
        // An escaped "&&" shows as a literal '&' and is allowed; any single '&' left over is a
        // fault.
        if (QString(text).remove(QLatin1String("&&")).contains(u'&')) {
            faults << QStringLiteral("%1: \"%2\" (accelerator mark)").arg(where, text);
        }
    }

    void action(const QString& where, QAction* a)
    {
        // Of the three action texts only the tool tip goes through tip(), as only it is never
        // typed.
        check(where + QStringLiteral(" action"), a->text());
        tip(where + QStringLiteral(" action tip"), a->toolTip());
        check(where + QStringLiteral(" action status"), a->statusTip());
    }

    // Every text a widget shows or can show: hidden ones too, as they show once their part is used.
    void widgetTree(QWidget* top)
    {
        // findChildren searches recursively by default, so nested and hidden widgets are all
        // included; prepending top covers the window's own title and tips.
        QList<QWidget*> widgets = top->findChildren<QWidget*>();
        widgets.prepend(top);
        for (QWidget* w : widgets) {
            // The place names the class and object name, for example "QPushButton okButton"; an
            // unnamed widget leaves a trailing space.
            const QString where =
                QStringLiteral("%1 %2").arg(QLatin1String(w->metaObject()->className()), w->objectName());
            check(where + QStringLiteral(" title"), w->windowTitle());
            tip(where + QStringLiteral(" tip"), w->toolTip());
            check(where + QStringLiteral(" status"), w->statusTip());
            check(where + QStringLiteral(" what's this"), w->whatsThis());
            // Actions reachable only through a context menu or a shortcut are checked here too.
            for (QAction* a : w->actions()) {
                action(where, a);
            }
            // Each widget is checked by the first kind in this chain that matches; combo boxes are
            // handled after the chain.
            if (auto* label = qobject_cast<QLabel*>(w)) {
                check(where, label->text());
            } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
                check(where, button->text());
            } else if (auto* group = qobject_cast<QGroupBox*>(w)) {
                check(where, group->title());
            } else if (auto* menu = qobject_cast<QMenu*>(w)) {
                check(where, menu->title());
                // Two items with one key: the key only moves between them.
                QMap<QChar, QString> keys;
                for (QAction* a : menu->actions()) {
                    // Escaped "&&" is removed before the marker is looked for, and the key is
                    // lower-cased so "&F" and "&f" collide.
                    const QString text = QString(a->text()).remove(QLatin1String("&&"));
                    const qsizetype at = text.indexOf(u'&');
                    // Items without a marker, or with '&' as the last character, are skipped; the
                    // second case is already reported through check() by the action loop above.
                    if (at < 0 || at + 1 >= text.size()) {
                        continue;
                    }
                    const QChar key = text.at(at + 1).toLower();
                    // keys.insert below keeps the latest item, so "&File", "&Format", "&Find" give
                    // two faults, File with Format and Format with Find.
                    if (keys.contains(key)) {
                        faults << QStringLiteral("%1: \"%2\" and \"%3\" share a key")
                                      .arg(where, keys[key], a->text());
                    }
                    keys.insert(key, a->text());
                }
            } else if (auto* bar = qobject_cast<QMenuBar*>(w)) {
                // Every top-level menu title must hold an '&'; whether its key is ASCII is judged
                // through the action loop above.
                for (QAction* a : bar->actions()) {
                    if (a->text().indexOf(u'&') < 0) {
                        faults << QStringLiteral("%1: menu \"%2\" without accelerator").arg(where, a->text());
                    }
                }
            } else if (auto* line = qobject_cast<QLineEdit*>(w)) {
                check(where + QStringLiteral(" placeholder"), line->placeholderText());
            } else if (auto* spin = qobject_cast<QSpinBox*>(w)) {
                // Prefix and suffix are judged as one text, so a suffix " mm" passes through
                // kKeptWords.
                check(where, spin->prefix() + spin->suffix());
                check(where, spin->specialValueText());
            } else if (auto* real = qobject_cast<QDoubleSpinBox*>(w)) {
                check(where, real->prefix() + real->suffix());
                check(where, real->specialValueText());
            } else if (auto* tabs = qobject_cast<QTabBar*>(w)) {
                // Each tab's text and tip are checked by index.
                for (int i = 0; i < tabs->count(); ++i) {
                    check(where, tabs->tabText(i));
                    tip(where + QStringLiteral(" tip"), tabs->tabToolTip(i));
                }
            } else if (auto* list = qobject_cast<QListWidget*>(w)) {
                for (int i = 0; i < list->count(); ++i) {
                    check(where, list->item(i)->text());
                }
            } else if (auto* header = qobject_cast<QHeaderView*>(w); header && header->model()) {
                for (int i = 0; i < header->count(); ++i) {
                    check(where, header->model()->headerData(i, header->orientation()).toString());
                }
            }
            // Font names are the system's.
            auto* combo = qobject_cast<QComboBox*>(w);
            // QFontComboBox is itself a QComboBox, so it must be excluded by name; combo boxes sit
            // outside the else-if chain, so a combo is checked here whatever matched above.
            if (combo != nullptr && qobject_cast<QFontComboBox*>(w) == nullptr) {
                for (int i = 0; i < combo->count(); ++i) {
                    check(where, combo->itemText(i));
                }
            }
        }
    }

    // One line per problem; windows() joins them with newlines into its failure message.
    QStringList faults;
};

// File dialogs that return an empty path at once, so no modal dialog waits for a user.
class NoDialogs : public lbl::designer::FileDialogs
{
public:
    QString openFile(QWidget*, const QString&, const QString&, const QString&) override { return {}; }
    QString saveFile(QWidget*, const QString&, const QString&, const QString&) override { return {}; }
};

// A designer launcher whose design() does nothing.
class NoDesigner : public lbl::designer::DesignerLauncher
{
public:
    void design(lbl::preview::ReportEngine&, QWidget*) override {}
};

// A label with one object of each kind; its names are the user's, so they are Chinese here.
lbl::report::Report everyObject()
{
    using namespace lbl::report;
    // One 60 by 40 custom portrait page with one 30 mm band bound to defaultDataSetAlias, the
    // alias under which windows() links its record set.
    Report r;
    r.dataSets = QStringList{defaultDataSetAlias};
    Page page;
    page.name = QStringLiteral("第一页");
    page.setPaper(PaperSize::Custom, Orientation::Portrait, QSizeF(60, 40));
    Band band;
    band.name = QStringLiteral("主数据");
    band.dataSet = defaultDataSetAlias;
    band.heightMm = 30;
    TextObject text;
    // The field names in these expressions are the two fields windows() defines.
    text.text = QStringLiteral("[rptDBDataset1.\"品名\"]");
    BarcodeObject barcode;
    barcode.data = QStringLiteral("[rptDBDataset1.\"条码\"]");
    // EAN-13, matching the 13-digit value windows() stores in the second field.
    barcode.style.symbology = Symbology::Ean13;
    // Text, barcode, line, rectangle and picture in this order; "designer after selecting each
    // object" selects them by these indexes.
    band.objects = {{QStringLiteral("文本1"), {2, 2, 30, 5}, text},
                    {QStringLiteral("条码1"), {2, 8, 40, 15}, barcode},
                    {QStringLiteral("线条1"), {2, 25, 40, 1}, LineObject{}},
                    {QStringLiteral("矩形1"), {45, 2, 10, 10}, RectObject{}},
                    {QStringLiteral("图片1"), {45, 14, 10, 10}, PictureObject{}}};
    page.bands = {band};
    r.pages = {page};
    return r;
}

} // namespace

class TstChinese : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void wantsChinese_data();
    void wantsChinese();
    void windows_data();
    void windows();
    void fixedTextsStay();
    void fileMessages_data();
    void fileMessages();

private:
    // The temporary folder serves as home and configuration folder, holds the scheduler socket
    // path, and receives the files fileMessages writes.
    QTemporaryDir m_home;
};

void TstChinese::initTestCase()
{
    // A failure here fails initTestCase, and QtTest then runs none of the other test functions.
    QVERIFY(m_home.isValid());
    // No scheduler and no user preferences of the machine's reach the windows.
    qputenv("CUPS_SERVER", QFile::encodeName(m_home.filePath("no-scheduler.sock")));
    qputenv("HOME", QFile::encodeName(m_home.path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_home.filePath("config")));
    // The environment handed over holds only LANG, so the machine's own locale variables are not
    // part of it.
    QProcessEnvironment chinese;
    chinese.insert(QStringLiteral("LANG"), QStringLiteral("zh_CN.UTF-8"));
    QVERIFY(lbl::i18n::installTranslations(*QCoreApplication::instance(), chinese));
}

void TstChinese::wantsChinese_data()
{
    // Each pair is split at its first '=' in wantsChinese().
    QTest::addColumn<QStringList>("environment"); ///< NAME=value pairs
    QTest::addColumn<bool>("chinese");
    QTest::newRow("LANG zh_CN") << QStringList{"LANG=zh_CN.UTF-8"} << true;
    QTest::newRow("LANG zh_TW") << QStringList{"LANG=zh_TW.UTF-8"} << true;
    QTest::newRow("LANG en_US") << QStringList{"LANG=en_US.UTF-8"} << false;
    QTest::newRow("nothing set") << QStringList() << false;
    // The rows fix the order of precedence: LC_ALL over LC_MESSAGES over LANG, with an empty
    // LC_ALL counting as unset.
    QTest::newRow("LC_ALL C wins over LANG") << QStringList{"LC_ALL=C", "LANG=zh_CN.UTF-8"} << false;
    QTest::newRow("LC_ALL zh wins over LANG")
        << QStringList{"LC_ALL=zh_CN.GB18030", "LANG=en_GB.UTF-8"} << true;
    QTest::newRow("LC_MESSAGES wins over LANG")
        << QStringList{"LC_MESSAGES=zh_CN.UTF-8", "LANG=C.UTF-8"} << true;
    QTest::newRow("LC_MESSAGES C wins over LANG")
        << QStringList{"LC_MESSAGES=C", "LANG=zh_CN.UTF-8"} << false;
    QTest::newRow("empty LC_ALL is not set") << QStringList{"LC_ALL=", "LANG=zh_CN.UTF-8"} << true;
}

void TstChinese::wantsChinese()
{
    QFETCH(QStringList, environment);
    QFETCH(bool, chinese);
    QProcessEnvironment env;
    for (const QString& pair : environment) {
        // section(u'=', 1) keeps everything after the first '=', so "LC_ALL=" gives an empty
        // value, which the last row expects to be ignored.
        env.insert(pair.section(u'=', 0, 0), pair.section(u'=', 1));
    }
    QCOMPARE(lbl::i18n::wantsChinese(env), chinese);
}

void TstChinese::windows_data()
{
    QTest::addColumn<QString>("window");
    // The row names double as the selectors windows() compares against.
    for (const char* name : {"main window", "designer", "designer after selecting each object", "page setup",
                             "printer settings", "progress window", "preview pane"}) {
        QTest::newRow(name) << QString::fromLatin1(name);
    }
}

void TstChinese::windows()
{
    QFETCH(QString, window);
    // Message boxes are recorded instead of shown; the last check requires that none came up.
    RecordingMessageBoxes boxes;
    NoDialogs dialogs;
    NoDesigner noDesigner;
    // One record with the two fields everyObject's expressions name.
    lbl::data::RecordSet set(QStringLiteral("cdsMain"));
    set.addFieldDef({QStringLiteral("品名")});
    set.addFieldDef({QStringLiteral("条码")});
    set.createDataSet();
    set.append();
    set.setField(0, QStringLiteral("苹果"));
    set.setField(1, QStringLiteral("6901234567892"));
    lbl::data::DataSource source(&set);
    // The link binds the source under defaultDataSetAlias, the alias the report's data sets and
    // band use.
    lbl::report::DataLink link(lbl::report::defaultDataSetAlias, &source);
    lbl::report::Report report = everyObject();
    TextCollector texts;

    // Owns whichever window this row builds; it is destroyed when the function ends.
    std::unique_ptr<QWidget> shown;
    if (window == QLatin1String("main window")) {
        WindowContext context;
        context.boxes = &boxes;
        const QString program = m_home.filePath("labelprint");
        // The program path lies inside the temporary folder.
        context.programFile = [program] { return program; };
        context.designer = &noDesigner;
        auto main = std::make_unique<Tfrm_barcode>(context);
        // The printer list's menu is made when asked for.
        emit main->cbb_print->customContextMenuRequested(QPoint(5, 5));
        shown = std::move(main);
    } else if (window.startsWith(QLatin1String("designer"))) {
        auto designer =
            std::make_unique<lbl::designer::Designer>(report, lbl::report::DataLinks{&link}, boxes, dialogs);
        // Only the "designer after selecting each object" row ends with "object"; the plain
        // "designer" row is checked with nothing selected.
        if (window.endsWith(QLatin1String("object"))) {
            designer->show();
            for (qsizetype i = 0; i < report.pages[0].bands[0].objects.size(); ++i) {
                // Selects only the i-th object of the first band, then walks every text the window
                // shows for that selection.
                designer->document().setSelection({{0, i}});
                texts.widgetTree(designer.get());
            }
            // Text and barcode together cover a selection of mixed kinds.
            designer->document().setSelection({{0, 0}, {0, 1}});
            texts.widgetTree(designer.get());
            designer->document().clearSelection();
            // The window is left unselected with its preview shown for the final walk below.
            designer->showPreview();
        }
        shown = std::move(designer);
    } else if (window == QLatin1String("page setup")) {
        shown = std::make_unique<lbl::designer::PageSetupDialog>(report.pages[0], report.printOptions);
    } else if (window == QLatin1String("printer settings")) {
        shown = std::make_unique<lbl::preview::PrinterSettingsDialog>(QStringLiteral("仓库标签机"),
                                                                      lbl::print::PrinterSettings());
    } else if (window == QLatin1String("progress window")) {
        auto progress = std::make_unique<lbl::preview::ProgressWindow>(20);
        progress->setDone(3);
        shown = std::move(progress);
    } else {
        shown = std::make_unique<lbl::preview::PreviewPane>();
    }
    // Every window is shown and exposed before the final walk; faults from the walks during
    // selection are already in the same collector.
    shown->show();
    QVERIFY(QTest::qWaitForWindowExposed(shown.get()));
    texts.widgetTree(shown.get());
    QVERIFY2(texts.faults.isEmpty(), qPrintable(texts.faults.join(u'\n')));
    // On failure the recorded message box texts are printed.
    QVERIFY2(boxes.shown.isEmpty(), qPrintable(boxes.texts().join(u'\n')));
}

// What is fixed stays as written under the Chinese translation.
void TstChinese::fixedTextsStay()
{
    RecordingMessageBoxes boxes;
    NoDesigner noDesigner;
    WindowContext context;
    context.boxes = &boxes;
    const QString program = m_home.filePath("labelprint");
    context.programFile = [program] { return program; };
    context.designer = &noDesigner;
    Tfrm_barcode window(context);
    // The window title is an entry of kFixedTexts, so windows() skips it too.
    QCOMPARE(window.windowTitle(), QStringLiteral("标签设计打印"));
    // The slot button text is not in kFixedTexts; its "X" is a single letter, which englishWords()
    // never reports.
    QCOMPARE(window.slotButtons().at(1)->text(), QStringLiteral("标签套打样式（55X30）"));
    QCOMPARE(window.BitBtn1->text(), QStringLiteral("标签打印"));
    QCOMPARE(window.cbb_PVD->itemText(0), QStringLiteral("打印"));
    QCOMPARE(window.Label1->text(), QStringLiteral("打印机："));
    QCOMPARE(lbl::preview::ReportEngine::invalidPrinterText(),
             QStringLiteral("Printer selected is not valid"));
    QCOMPARE(lbl::data::serverNotFoundText(), QStringLiteral("Spreadsheet server not found"));
    // The message is built from the file name handed over and stays English.
    QCOMPARE(QString::fromUtf8(lbl::settings::SettingsError(QStringLiteral("a.ini")).what()),
             QStringLiteral("Unable to write to a.ini"));
    // While the program's own texts change.
    QCOMPARE(lbl::preview::PrinterSettingsDialog::titleText(), QStringLiteral("打印机设置"));
    QCOMPARE(lbl::boxes::engineErrorHeading(), QStringLiteral("出现了以下错误："));
}

void TstChinese::fileMessages_data()
{
    QTest::addColumn<QString>("kind"); ///< "template" or "workbook"
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("message"); ///< what the message holds
    // message is searched with contains(), so a path prefix or any surrounding wording in the real
    // output does not matter.
    QTest::newRow("template with an unknown element")
        << "template" << QByteArray("<label-template version=\"1\"><gadget/></label-template>")
        << QStringLiteral("未知元素 <gadget>");
    QTest::newRow("template with a bad number")
        << "template" << QByteArray("<label-template version=\"1\"><page width=\"wide\"/></label-template>")
        << QStringLiteral("的属性“width”：不是数字：“wide”");
    QTest::newRow("empty workbook") << "workbook" << QByteArray() << QStringLiteral("不是工作簿（文件为空）");
    QTest::newRow("picture as workbook")
        << "workbook" << QByteArray("\x89PNG\r\n\x1a\n0000", 12) << QStringLiteral("不是工作簿（PNG 图片）");
}

// The messages of reading files speak the user's language too.
void TstChinese::fileMessages()
{
    QFETCH(QString, kind);
    QFETCH(QByteArray, content);
    QFETCH(QString, message);
    // Rows of one kind reuse one path; opening WriteOnly truncates what the previous row wrote.
    const QString path = m_home.filePath(kind == QLatin1String("template") ? "bad.lbt" : "bad.xls");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
    file.close();
    QString shown;
    if (kind == QLatin1String("template")) {
        lbl::report::Report report;
        lbl::report::ErrorList errors;
        // Problems are collected in errors, and the test joins their lines into one text.
        report.loadFromFile(path, errors);
        shown = errors.lines().join(u'\n');
    } else {
        // If open() throws nothing, shown stays empty and the final check fails.
        try {
            lbl::sheet::Workbook::open(path);
        } catch (const lbl::sheet::ImportError& e) {
            shown = QString::fromUtf8(e.what());
        }
    }
    // On failure the text actually produced is printed.
    QVERIFY2(shown.contains(message), qPrintable(shown));
}

// QTEST_MAIN creates a QApplication here, which the widget tests need.
QTEST_MAIN(TstChinese)
#include "tst_chinese.moc"
