// Clipboard access through QGuiApplication::clipboard(), with the loaders' size limits.
#include "pokuimg/io/clipboard.h"

#include "pokuimg/io/limits.h"
#include "pokuimg/io/qimage_convert.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>

namespace poku::io {

// Carries a picture between the clipboard and a Picture by way of QImage, keeping no state of its
// own. Each failed step of loading ends in the same refusal, while storing reports failure as
// false.
Result<Picture> loadClipboardPicture() {
    const auto refused = [] { return Result<Picture>::failure(kLoadClipboardMessage); };
    if (qGuiApp == nullptr) return refused();
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (clipboard == nullptr) return refused();
    const QImage image = clipboard->image();
    // Judged before the conversion, so an oversized image is refused without being converted.
    if (image.isNull() || !pictureSizeAllowed(image.width(), image.height())) return refused();
    Picture picture = pictureFromImage(image);
    if (picture.empty()) return refused();
    return Result<Picture>::of(std::move(picture));
}

bool storeClipboardPicture(const Picture& picture) {
    // An empty picture stops here, leaving the clipboard's content untouched.
    if (qGuiApp == nullptr || picture.empty()) return false;
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (clipboard == nullptr) return false;
    clipboard->setImage(imageFromPicture(picture));
    return true;
}

} // namespace poku::io
