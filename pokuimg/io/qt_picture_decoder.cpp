// Qt's readers behind the picture loader: the announced size is checked before decoding and Qt's
// allocation limit bounds the decoder's memory. Linking this unit installs it as the loader's
// decoder (the library's users name pokuimgQtPictureDecoder to the linker, so that it is linked).
#include "pokuimg/io/qt_picture_decoder.h"

#include "pokuimg/io/limits.h"
#include "pokuimg/io/picture_file.h"
#include "pokuimg/io/qimage_convert.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>

#include <cstdint>

extern "C" const int pokuimgQtPictureDecoder = 1;

namespace poku::io {
namespace {

Result<Picture> refused() {
    return Result<Picture>::failure(kLoadFileMessage);
}

[[maybe_unused]] const bool installed = (setOtherPictureDecoder(&decodeWithQt), true);

} // namespace

Result<Picture> decodeWithQt(const uint8_t* data, size_t size) {
    if (size > static_cast<size_t>(INT32_MAX)) return refused();
    QImageReader::setAllocationLimit(kQtAllocationLimitMiB);
    const QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    QBuffer buffer;
    buffer.setData(bytes);
    if (!buffer.open(QIODevice::ReadOnly)) return refused();
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    const QSize announced = reader.size();
    if (announced.isValid() && !pictureSizeAllowed(announced.width(), announced.height()))
        return refused();
    const QImage image = reader.read();
    if (image.isNull() || !pictureSizeAllowed(image.width(), image.height())) return refused();
    Picture picture = pictureFromImage(image);
    if (picture.empty()) return refused();
    return Result<Picture>::of(std::move(picture));
}

} // namespace poku::io
