// The page setup dialog: paper, orientation, margins, label columns, growth, copies and page range.
#pragma once

#include "designer/LabelStock.h"
#include "report/Report.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QDoubleSpinBox;
class QLineEdit;
class QSpinBox;

namespace lbl::designer {

class PageSetupDialog : public QDialog
{
    Q_OBJECT

public:
    PageSetupDialog(const report::Page& page, const report::PrintOptions& printing,
                    QWidget* parent = nullptr);

    /// The page as set in the dialog; label stock picked in it also sets its master-data bands' heights.
    report::Page page() const;
    /// The print options as given, with the copies, the page range, the records and the first label
    /// position set in the dialog. OK stays off while the range or the records are not ones a template
    /// can hold.
    report::PrintOptions printOptions() const;
    /// The labels one page of `page` holds: its label columns times the labels of its first
    /// master-data band that fit one column (one on a page that grows with its content).
    static int labelPositions(const report::Page& page);

private:
    void paperChanged();
    void stockChosen();
    void keepSize();
    void fillStock();
    /// Checks the page range and the records, and bounds the start position by the page as set.
    void rangeChanged();

    report::Page m_page;
    QComboBox* m_stock = nullptr;
    QVector<LabelStock> m_stockList;
    /// The bands' heights as the chosen stock sets them; empty: as they are.
    QVector<qreal> m_bandHeights;
    QComboBox* m_paper = nullptr;
    QComboBox* m_orientation = nullptr;
    QDoubleSpinBox* m_width = nullptr;
    QDoubleSpinBox* m_height = nullptr;
    QDoubleSpinBox* m_margins[4] = {};
    QSpinBox* m_columns = nullptr;
    QDoubleSpinBox* m_gap = nullptr;
    QCheckBox* m_grows = nullptr;
    report::PrintOptions m_printing;
    QSpinBox* m_copies = nullptr;
    QLineEdit* m_pages = nullptr;
    QLineEdit* m_records = nullptr;
    QSpinBox* m_startAt = nullptr;
    QDialogButtonBox* m_buttons = nullptr;
};

} // namespace lbl::designer
