// The "Attention!" window: a group box with the warning lines and the two closing buttons.
#include "pokuimg/ui/warning_dialog.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace poku::ui {

WarningDialog::WarningDialog(QWidget* parent) : QDialog(parent) {
    setWindowTitle("Attention!");
    setFixedSize(420, 300);
    GroupBox1 = new QGroupBox(this);
    Memo1 = new QPlainTextEdit(GroupBox1);
    Memo1->setReadOnly(true);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QFont f("MS Sans Serif");
    f.setPixelSize(13);
    Memo1->setFont(f);
    QPalette p = Memo1->palette();
    p.setColor(QPalette::Text, Qt::black);
    Memo1->setPalette(p);
    auto* inner = new QVBoxLayout(GroupBox1);
    inner->addWidget(Memo1);

    Button1 = new QPushButton("Export image -->", this);
    Button2 = new QPushButton("!-- Abort", this);
    Button2->setDefault(true);
    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(Button2);
    buttons->addStretch();
    buttons->addWidget(Button1);
    auto* outer = new QVBoxLayout(this);
    outer->addWidget(GroupBox1);
    outer->addLayout(buttons);
}

void WarningDialog::setwarnings(const WarningList& list) {
    GroupBox1->setTitle(QString::fromStdString(list.caption));
    QStringList text;
    for (const auto& line : list.lines)
        text << QString::fromStdString(line);
    Memo1->setPlainText(text.join('\n'));
}

QString WarningDialog::caption() const {
    return GroupBox1->title();
}

QStringList WarningDialog::lines() const {
    return Memo1->toPlainText().split('\n');
}

} // namespace poku::ui
