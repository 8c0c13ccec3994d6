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
    /// The print options as given, with the copies and the page range set in the dialog. OK stays off
    /// while the range is not one a template can hold.
    report::PrintOptions printOptions() const;

private:
    void paperChanged();
    void stockChosen();
    void keepSize();
    void fillStock();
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
    QDialogButtonBox* m_buttons = nullptr;
};

} // namespace lbl::designer
