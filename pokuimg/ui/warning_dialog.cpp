// The "Attention!" window: a group box with the warning lines and the two closing buttons.
#include "pokuimg/ui/warning_dialog.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace poku::ui {

// Builds a window with a read-only warnings box inside a titled group, above a row with the two
// answer buttons. `setWarnings` fills the title and the text and should run before the window is
// shown, while `showEvent` puts the default mark and the focus back on the abort button. A click
// ends the dialog through `accept` or `reject`. The widgets are the only store: `groupCaption` and
// `warningLines` read back what is on screen.
WarningDialog::WarningDialog(QWidget* parent) : SideDialog(parent) {
    setObjectName("warningDialog");
    setWindowTitle("Attention!");
    warningsGroup_ = new QGroupBox(this);
    warningsGroup_->setObjectName("warningsGroup");
    warningsText_ = new QPlainTextEdit(warningsGroup_);
    warningsText_->setObjectName("warningsText");
    warningsText_->setReadOnly(true);
    warningsText_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    warningsText_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    warningsText_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QFont f("MS Sans Serif");
    f.setPixelSize(13);
    warningsText_->setFont(f);
    QPalette p = warningsText_->palette();
    p.setColor(QPalette::Text, Qt::black);
    warningsText_->setPalette(p);
    auto* inner = new QVBoxLayout(warningsGroup_);
    inner->addWidget(warningsText_);

    exportButton_ = new QPushButton("Export image -->", this);
    exportButton_->setObjectName("exportButton");
    abortButton_ = new QPushButton("!-- Abort", this);
    abortButton_->setObjectName("abortButton");
    abortButton_->setDefault(true);
    // The keyboard meets the buttons as the eye does: "!-- Abort" first.
    setTabOrder(abortButton_, exportButton_);
    connect(exportButton_, &QPushButton::clicked, this, &QDialog::accept);
    connect(abortButton_, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(abortButton_);
    buttons->addStretch();
    buttons->addWidget(exportButton_);
    auto* outer = new QVBoxLayout(this);
    outer->addWidget(warningsGroup_);
    outer->addLayout(buttons);
    // Starts at 420 x 300 at least, and larger in either direction where the layout's own minimum
    // asks for more.
    resize(minimumSizeHint().expandedTo(QSize(420, 300)));
}

void WarningDialog::showEvent(QShowEvent* event) {
    SideDialog::showEvent(event);
    // Every showing starts on the safe answer, whichever button the last one ended with.
    exportButton_->setDefault(false);
    abortButton_->setDefault(true);
    // In a dialog a focused push button takes over the default role, so without this Enter could
    // press the button that kept the focus from the last showing.
    abortButton_->setFocus();
}

void WarningDialog::setWarnings(const WarningList& list) {
    warningsGroup_->setTitle(QString::fromStdString(list.caption));
    QStringList text;
    for (const auto& line : list.lines)
        text << QString::fromStdString(line);
    warningsText_->setPlainText(text.join('\n'));
}

QString WarningDialog::groupCaption() const {
    return warningsGroup_->title();
}

QStringList WarningDialog::warningLines() const {
    // Undoes the join in `setWarnings`. An empty text splits into one empty string, not an empty
    // list, and a warning that itself holds a line break comes back as two lines.
    return warningsText_->toPlainText().split('\n');
}

} // namespace poku::ui
