// The record choice: a list of the file's records (shown only when there are several), the tile
// grid (started at the record's tiles in one row; OK only while it holds them all) and, where the
// record leaves its colour mode open, the modes it can hold.
#include "pokuimg/ui/record_choice_dialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace poku::ui {

// Builds the widgets, connects them and then selects the first record, which fills the fields
// through showRecord. The records are kept, since both showRecord and updateOk look them up by
// row.
RecordChoiceDialog::RecordChoiceDialog(QWidget* parent, std::vector<Record> records)
    : SideDialog(parent), records_(std::move(records)) {
    setObjectName("recordChoiceDialog");
    setWindowTitle("Load Src");
    recordList_ = new QListWidget(this);
    recordList_->setObjectName("recordList");
    for (size_t i = 0; i < records_.size(); ++i)
        recordList_->addItem(QString::number(i + 1) + ": " + records_[i].summary);
    // A single record is shown in the label instead, but the hidden list is filled all the same
    // because record() reads its current row.
    recordList_->setVisible(records_.size() > 1);
    summary_ = new QLabel(this);
    summary_->setObjectName("recordSummary");
    summary_->setWordWrap(true);
    summary_->setVisible(records_.size() == 1);

    colsBox_ = new QSpinBox(this);
    colsBox_->setObjectName("tileColsBox");
    rowsBox_ = new QSpinBox(this);
    rowsBox_->setObjectName("tileRowsBox");
    modeLabel_ = new QLabel("Colors", this);
    modeList_ = new QComboBox(this);
    modeList_->setObjectName("modeList");
    buttons_ = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons_->setObjectName("recordButtons");

    auto* form = new QFormLayout;
    form->addRow("Tile cols", colsBox_);
    form->addRow("Tile rows", rowsBox_);
    form->addRow(modeLabel_, modeList_);
    auto* outer = new QVBoxLayout(this);
    outer->addWidget(recordList_);
    outer->addWidget(summary_);
    outer->addLayout(form);
    outer->addWidget(buttons_);

    connect(recordList_, &QListWidget::currentRowChanged, this,
            [this](int row) { showRecord(row); });
    connect(colsBox_, &QSpinBox::valueChanged, this, [this] { updateOk(); });
    connect(rowsBox_, &QSpinBox::valueChanged, this, [this] { updateOk(); });
    connect(buttons_, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons_, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Must come after the connections: choosing the row sends the signal that runs showRecord.
    // Without records no row is chosen and record() gives -1.
    if (!records_.empty()) recordList_->setCurrentRow(0);
    resize(minimumSizeHint().expandedTo(QSize(480, records_.size() > 1 ? 300 : 160)));
}

// The list reports -1 when no row is current, so the index is checked before use.
void RecordChoiceDialog::showRecord(int index) {
    if (index < 0 || static_cast<size_t>(index) >= records_.size()) return;
    const Record& r = records_[static_cast<size_t>(index)];
    summary_->setText(r.summary);
    // The range is set before the value, because a spin box clamps its value to the range. The
    // upper end is at least 1, so the range stays valid for a record without tiles.
    for (QSpinBox* box : {colsBox_, rowsBox_})
        box->setRange(1, std::max(r.tiles, 1));
    colsBox_->setValue(r.tiles);
    rowsBox_->setValue(1);
    modeList_->clear();
    modeList_->addItems(r.modes);
    // Label and list are hidden together when the record leaves no mode to choose.
    modeLabel_->setVisible(!r.modes.isEmpty());
    modeList_->setVisible(!r.modes.isEmpty());
    // The changes above may already have run updateOk with a half-set grid; this call settles the
    // button on the final one.
    updateOk();
}

void RecordChoiceDialog::updateOk() {
    const int index = record();
    // The product must match exactly. For 12 tiles, 12 x 1 and 4 x 3 enable OK, while 5 x 2 (10)
    // and 5 x 3 (15) do not.
    const bool fits = index >= 0 && colsBox_->value() * rowsBox_->value() ==
                                        records_[static_cast<size_t>(index)].tiles;
    buttons_->button(QDialogButtonBox::Ok)->setEnabled(fits);
}

int RecordChoiceDialog::record() const {
    return recordList_->currentRow();
}

int RecordChoiceDialog::tileCols() const {
    return colsBox_->value();
}

int RecordChoiceDialog::tileRows() const {
    return rowsBox_->value();
}

int RecordChoiceDialog::mode() const {
    // An empty list means that the record offered no modes.
    return modeList_->count() > 0 ? modeList_->currentIndex() : -1;
}

} // namespace poku::ui
