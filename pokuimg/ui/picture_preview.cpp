// The picture preview of the file dialogs.
#include "pokuimg/ui/picture_preview.h"

#include "pokuimg/io/picture_file.h"
#include "pokuimg/io/qimage_convert.h"
#include "pokuimg/ui/paths.h"

#include <QFileInfo>
#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>

namespace poku::ui {

namespace {
constexpr int kBox = 160; // the picture's box, square
} // namespace

PicturePreview::PicturePreview(QWidget* parent) : QWidget(parent) {
    setObjectName("picturePreview");
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(4, 0, 0, 0);
    picture_ = new QLabel(this);
    picture_->setObjectName("previewPicture");
    // The fixed size keeps the layout still while pictures of different sizes come and go.
    picture_->setFixedSize(kBox, kBox);
    picture_->setAlignment(Qt::AlignCenter);
    picture_->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    caption_ = new QLabel(this);
    caption_->setObjectName("previewCaption");
    caption_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    column->addWidget(new QLabel("Preview", this));
    column->addWidget(picture_);
    column->addWidget(caption_);
    column->addStretch(1);
}

void PicturePreview::showFile(const QString& path) {
    // The file already shown is not decoded again. A file that failed is not remembered in shown_,
    // so asking for it again makes a new attempt.
    if (path == shown_) return;
    // Everything is emptied first, so that the early returns below leave an empty box and an empty
    // shown_.
    picture_->clear();
    caption_->clear();
    shown_.clear();
    if (path.isEmpty() || !QFileInfo(path).isFile()) return;
    const Result<Picture> loaded = io::loadPictureFile(localPath(path), io::PageSize::Small);
    if (!loaded) return;
    const Picture& p = *loaded;
    const QImage image = io::imageFromPicture(p);
    // Small pictures are shown at their size, larger ones scaled down into the box.
    const QImage shown =
        p.width <= kBox - 4 && p.height <= kBox - 4
            ? image
            : image.scaled(kBox - 4, kBox - 4, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    // The 4 pixels taken off the box leave room for the frame. A 156 x 156 picture is shown as it
    // is; one of 312 x 156 shrinks to 156 x 78.
    picture_->setPixmap(QPixmap::fromImage(shown));
    // The caption gives the size in the file, not the scaled one.
    caption_->setText(QString("%1 x %2").arg(p.width).arg(p.height));
    shown_ = path;
}

} // namespace poku::ui
