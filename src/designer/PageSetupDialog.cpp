// The page setup dialog.
#include "designer/PageSetupDialog.h"

#include "preview/EnginePreferences.h"
#include "report/Prepare.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <cmath>

namespace lbl::designer {

namespace {

constexpr qreal kMaxPaperMm = 2000;
const QString kStockKey = QStringLiteral("designer/ownLabelSizes");

QDoubleSpinBox* mmBox(qreal max)
{
    auto* box = new QDoubleSpinBox;
    box->setRange(0, max);
    box->setDecimals(1);
    box->setSingleStep(0.5);
    box->setSuffix(QObject::tr(" mm"));
    return box;
}

} // namespace

PageSetupDialog::PageSetupDialog(const report::Page& page, const report::PrintOptions& printing,
                                 QWidget* parent)
    : QDialog(parent)
    , m_page(page)
    , m_printing(printing)
{
    setWindowTitle(tr("Page setup"));
    auto* layout = new QVBoxLayout(this);

    auto* paperBox = new QGroupBox(tr("Paper"));
    auto* paperForm = new QFormLayout(paperBox);
    m_stock = new QComboBox;
    m_stock->setObjectName(QStringLiteral("stock"));
    auto* keep = new QPushButton(tr("Keep size"));
    keep->setObjectName(QStringLiteral("keepSize"));
    keep->setAutoDefault(false);
    keep->setToolTip(tr("Adds the width and height to the label stock list"));
    auto* stockRow = new QHBoxLayout;
    stockRow->addWidget(m_stock, 1);
    stockRow->addWidget(keep);
    paperForm->addRow(tr("Label stock"), stockRow);
    m_paper = new QComboBox;
    m_paper->addItem(tr("Custom size"), int(report::PaperSize::Custom));
    m_paper->addItem(tr("A4 (210 x 297 mm)"), int(report::PaperSize::A4));
    m_paper->addItem(tr("A5 (148 x 210 mm)"), int(report::PaperSize::A5));
    m_paper->addItem(tr("A6 (105 x 148 mm)"), int(report::PaperSize::A6));
    m_paper->addItem(tr("Letter (215.9 x 279.4 mm)"), int(report::PaperSize::Letter));
    m_paper->setCurrentIndex(m_paper->findData(int(page.paper)));
    m_orientation = new QComboBox;
    m_orientation->addItem(tr("Portrait"), int(report::Orientation::Portrait));
    m_orientation->addItem(tr("Landscape"), int(report::Orientation::Landscape));
    m_orientation->setCurrentIndex(page.orientation == report::Orientation::Landscape ? 1 : 0);
    m_width = mmBox(kMaxPaperMm);
    m_height = mmBox(kMaxPaperMm);
    m_width->setValue(page.widthMm);
    m_height->setValue(page.heightMm);
    paperForm->addRow(tr("Size"), m_paper);
    paperForm->addRow(tr("Orientation"), m_orientation);
    paperForm->addRow(tr("Width"), m_width);
    paperForm->addRow(tr("Height"), m_height);
    m_grows = new QCheckBox(tr("Each record starts a page that grows with its content"));
    m_grows->setChecked(page.growsWithContent);
    paperForm->addRow(m_grows);
    layout->addWidget(paperBox);

    auto* marginBox = new QGroupBox(tr("Margins"));
    auto* marginForm = new QFormLayout(marginBox);
    const QString names[] = {tr("Left"), tr("Top"), tr("Right"), tr("Bottom")};
    const qreal values[] = {page.margins.leftMm, page.margins.topMm, page.margins.rightMm,
                            page.margins.bottomMm};
    for (int i = 0; i < 4; ++i) {
        m_margins[i] = mmBox(kMaxPaperMm / 2);
        m_margins[i]->setValue(values[i]);
        marginForm->addRow(names[i], m_margins[i]);
    }
    layout->addWidget(marginBox);

    auto* columnBox = new QGroupBox(tr("Label columns"));
    auto* columnForm = new QFormLayout(columnBox);
    m_columns = new QSpinBox;
    m_columns->setRange(1, 50);
    m_columns->setValue(page.columns.count);
    m_gap = mmBox(kMaxPaperMm / 2);
    m_gap->setValue(page.columns.gapMm);
    columnForm->addRow(tr("Columns"), m_columns);
    columnForm->addRow(tr("Gap"), m_gap);
    layout->addWidget(columnBox);

    auto* printBox = new QGroupBox(tr("Printing"));
    auto* printForm = new QFormLayout(printBox);
    m_copies = new QSpinBox;
    m_copies->setObjectName(QStringLiteral("copies"));
    m_copies->setRange(1, 999);
    m_copies->setValue(std::max(printing.copies, 1));
    m_pages = new QLineEdit(printing.pages.text());
    m_pages->setObjectName(QStringLiteral("pageRange"));
    m_pages->setPlaceholderText(tr("All pages"));
    m_pages->setToolTip(tr("Pages of each run to print: 3, 2-5 or 4- (from page 4 on); empty for all"));
    printForm->addRow(tr("Copies"), m_copies);
    printForm->addRow(tr("Pages"), m_pages);
    m_records = new QLineEdit(printing.records);
    m_records->setObjectName(QStringLiteral("records"));
    m_records->setPlaceholderText(tr("All records, or e.g. 5-20,31"));
    m_records->setToolTip(tr("Records to print by their numbers: 5, 5-20, 7- (from 7 on), "
                             "joined by commas; empty for all"));
    printForm->addRow(tr("Records"), m_records);
    m_startAt = new QSpinBox;
    m_startAt->setObjectName(QStringLiteral("startAt"));
    m_startAt->setToolTip(tr("On a part-used sheet of labels, the position of the first label; "
                             "the positions before it stay blank"));
    m_startAt->setRange(1, std::max(1, printing.startAt));
    m_startAt->setValue(std::max(1, printing.startAt));
    printForm->addRow(tr("Start at label"), m_startAt);
    layout->addWidget(printBox);

    m_buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(m_buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(m_buttons);
    connect(m_pages, &QLineEdit::textChanged, this, &PageSetupDialog::rangeChanged);
    connect(m_records, &QLineEdit::textChanged, this, &PageSetupDialog::rangeChanged);
    for (QDoubleSpinBox* box : {m_height, m_margins[1], m_margins[3]}) {
        connect(box, &QDoubleSpinBox::valueChanged, this, &PageSetupDialog::rangeChanged);
    }
    connect(m_columns, &QSpinBox::valueChanged, this, &PageSetupDialog::rangeChanged);
    connect(m_grows, &QCheckBox::toggled, this, &PageSetupDialog::rangeChanged);

    fillStock();
    connect(m_stock, &QComboBox::activated, this, &PageSetupDialog::stockChosen);
    connect(keep, &QPushButton::clicked, this, &PageSetupDialog::keepSize);
    connect(m_paper, &QComboBox::currentIndexChanged, this, &PageSetupDialog::paperChanged);
    connect(m_orientation, &QComboBox::currentIndexChanged, this, &PageSetupDialog::paperChanged);
    paperChanged();
    rangeChanged();
}

void PageSetupDialog::paperChanged()
{
    const auto paper = report::PaperSize(m_paper->currentData().toInt());
    const bool custom = paper == report::PaperSize::Custom;
    m_width->setEnabled(custom);
    m_height->setEnabled(custom);
    if (!custom) {
        QSizeF size = report::paperSizeMm(paper);
        if (m_orientation->currentIndex() == 1) {
            size.transpose();
        }
        m_width->setValue(size.width());
        m_height->setValue(size.height());
    }
}

void PageSetupDialog::fillStock()
{
    const QSignalBlocker block(m_stock);
    m_stock->clear();
    m_stock->addItem(tr("This template (%1 x %2 mm)").arg(m_page.widthMm).arg(m_page.heightMm));
    m_stockList = stockPresets() + userStock(preview::enginePreferences().value(kStockKey).toStringList());
    for (const LabelStock& stock : m_stockList) {
        m_stock->addItem(stock.name);
    }
}

void PageSetupDialog::stockChosen()
{
    const qsizetype index = m_stock->currentIndex() - 1;
    const report::Page page =
        index >= 0 && index < m_stockList.size() ? pageOnStock(m_page, m_stockList[index]) : m_page;
    m_bandHeights.clear();
    for (const report::Band& band : page.bands) {
        m_bandHeights.append(band.heightMm);
    }
    m_paper->setCurrentIndex(m_paper->findData(int(page.paper)));
    m_orientation->setCurrentIndex(page.orientation == report::Orientation::Landscape ? 1 : 0);
    m_width->setValue(page.widthMm);
    m_height->setValue(page.heightMm);
    const qreal margins[] = {page.margins.leftMm, page.margins.topMm, page.margins.rightMm,
                             page.margins.bottomMm};
    for (int i = 0; i < 4; ++i) {
        m_margins[i]->setValue(margins[i]);
    }
    m_columns->setValue(page.columns.count);
    m_gap->setValue(page.columns.gapMm);
    m_grows->setChecked(page.growsWithContent);
}

void PageSetupDialog::keepSize()
{
    QSettings preferences = preview::enginePreferences();
    QStringList kept = preferences.value(kStockKey).toStringList();
    const QString entry = keptText({m_width->value(), m_height->value()});
    if (!kept.contains(entry)) {
        kept.append(entry);
        preferences.setValue(kStockKey, kept);
    }
    fillStock();
    const QVector<LabelStock> own = userStock({entry});
    if (!own.isEmpty()) {
        m_stock->setCurrentIndex(m_stock->findText(own.first().name));
    }
}

void PageSetupDialog::rangeChanged()
{
    const QString refused = QStringLiteral("QLineEdit { color: rgb(190,0,0); }");
    const bool pagesValid = report::PageRange::fromText(m_pages->text()).has_value();
    m_pages->setStyleSheet(pagesValid ? QString() : refused);
    const bool recordsValid = report::RecordSelection::fromText(m_records->text()).has_value();
    m_records->setStyleSheet(recordsValid ? QString() : refused);
    m_buttons->button(QDialogButtonBox::Ok)->setEnabled(pagesValid && recordsValid);
    const int positions = labelPositions(page());
    m_startAt->setMaximum(positions);
    m_startAt->setSuffix(tr(" of %1").arg(positions));
    m_startAt->setEnabled(positions > 1);
}

int PageSetupDialog::labelPositions(const report::Page& page)
{
    const report::PageFrame frame(page);
    if (page.growsWithContent) {
        return frame.columns;
    }
    // Preparing counts the positions of the first label's band: the first master-data band.
    qreal labelMm = 0;
    for (const report::Band& band : page.bands) {
        if (band.type == report::BandType::MasterData) {
            labelMm = band.heightMm;
            break;
        }
    }
    const qreal bodyMm = frame.footerTopMm(page.heightMm) - frame.bodyTopMm;
    // A label a little taller than its room through rounding still takes it.
    const int rows = labelMm > 0 ? int(std::floor(bodyMm / labelMm + 1e-6)) : 1;
    return frame.columns * std::max(1, rows);
}

report::PrintOptions PageSetupDialog::printOptions() const
{
    report::PrintOptions result = m_printing;
    result.copies = m_copies->value();
    result.pages = report::PageRange::fromText(m_pages->text()).value_or(m_printing.pages);
    if (report::RecordSelection::fromText(m_records->text()).has_value()) {
        result.records = m_records->text().trimmed();
    }
    result.startAt = m_startAt->value();
    return result;
}

report::Page PageSetupDialog::page() const
{
    report::Page result = m_page;
    const auto paper = report::PaperSize(m_paper->currentData().toInt());
    const auto orientation = report::Orientation(m_orientation->currentData().toInt());
    QSizeF portrait(m_width->value(), m_height->value());
    if (orientation == report::Orientation::Landscape) {
        portrait.transpose();
    }
    result.setPaper(paper, orientation, portrait);
    result.margins = {m_margins[0]->value(), m_margins[1]->value(), m_margins[2]->value(),
                      m_margins[3]->value()};
    result.columns = {m_columns->value(), m_gap->value()};
    result.growsWithContent = m_grows->isChecked();
    for (qsizetype i = 0; i < m_bandHeights.size() && i < result.bands.size(); ++i) {
        result.bands[i].heightMm = m_bandHeights[i];
    }
    return result;
}

} // namespace lbl::designer
