// The preview beside the picture open and save dialogs: the picture file the dialog points at,
// scaled into a small box, with its size underneath.
#pragma once

#include <QString>
#include <QWidget>

class QLabel;

namespace poku::ui {

class PicturePreview : public QWidget {
    Q_OBJECT
  public:
    explicit PicturePreview(QWidget* parent = nullptr);

    // Show the picture in `path`, read with the converter's own loader; a folder, a missing
    // file or one that is no picture shows an empty box.
    void showFile(const QString& path);
    // The file shown, empty when the box is empty.
    const QString& shownFile() const { return shown_; }

  private:
    QLabel* picture_;
    QLabel* caption_;
    QString shown_;
};

} // namespace poku::ui
