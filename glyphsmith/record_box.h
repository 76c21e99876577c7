// `RecordBox`: the read-only box that shows the record text. Whatever is copied from it keeps the
// record's CR LF line ends, and Ctrl+C in it copies even where a window shortcut uses those keys.
#pragma once

#include <QPlainTextEdit>

namespace glyphsmith {

class RecordBox : public QPlainTextEdit {
    Q_OBJECT
  public:
    explicit RecordBox(QWidget* parent = nullptr);

    // The text as it would be copied: the selection, or all of it when nothing is selected, each
    // line break written CR LF.
    QString copiedText() const;

  protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    QMimeData* createMimeDataFromSelection() const override;
};

} // namespace glyphsmith
