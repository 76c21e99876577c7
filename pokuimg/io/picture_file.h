// Picture files <-> Picture: bounded, validated loading (uncompressed 24/32-bit bitmaps directly,
// every other type Qt reads through QImageReader) and saving as a 32-bit BMP or as PNG.
#pragma once

#include "base/atomic_file.h"
#include "base/picture.h"
#include "base/result.h"
#include "base/unique_fd.h"
#include "pokuimg/io/bmp_reader.h"
#include "pokuimg/io/picture_memory.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace poku::io {

// `loadfile`: the picture in the file at `path`. Missing or unreadable files, files larger than
// kMaxPictureFileBytes, pictures beyond the size limits, bitmaps cut short and anything Qt cannot
// decode are refused with "File not found or invalid format!". The picture and the file content
// go on pages of `pages`.
Result<Picture> loadPictureFile(const std::string& path, PageSize pages = PageSize::Large);

// The same for file content already in memory.
Result<Picture> decodePicture(const uint8_t* data, size_t size);
Result<Picture> decodePicture(const Bytes& content);

// The decoder of every picture that is no direct bitmap (Qt's readers, in pokuimg_io: linking it
// installs them); without one such pictures are refused. Set before loading starts.
using OtherPictureDecoder = Result<Picture> (*)(const uint8_t* data, size_t size);
void setOtherPictureDecoder(OtherPictureDecoder decoder);

// Save as a 32-bit BMP, or as PNG when the name ends in ".png" (any letter case). Written through
// saveFileAtomic: "Unable to write file!" on any failure, the old file left as it was.
Status savePictureFile(const std::string& path, const Picture& picture);
Status saveBmpFile(const std::string& path, const Picture& picture);
Status savePngFile(const std::string& path, const Picture& picture);
// Whether savePictureFile writes PNG for `path`.
bool pngFileName(const std::string& path);

// A bitmap that loadPictureFile decodes straight from the file (uncompressed 24 or 32 bits, the
// header checked as the loader checks it), open for reading any of its rows, in any order and from
// several threads at once, so that a picture can be worked on a band at a time.
class DirectBmpFile {
  public:
    explicit DirectBmpFile(const std::string& path);

    // False for every other file: loadPictureFile judges those.
    bool ok() const { return ok_; }
    int width() const { return static_cast<int>(header_.width); }
    int height() const { return static_cast<int>(header_.height); }

    // Picture rows [first, first + count) as loadPictureFile gives them: row first + i goes to
    // out + i * stride words (a negative stride stores the rows bottom-up). `buffer` holds the
    // stored rows meanwhile. False when the rows lie outside the picture or the file ends early
    // (the loader refuses such a file).
    bool readRows(int first, int count, uint32_t* out, ptrdiff_t stride,
                  std::vector<uint8_t>& buffer) const;
    // The same with the stored rows held in `scratch`, at least count * rowBytes() bytes.
    bool readRows(int first, int count, uint32_t* out, ptrdiff_t stride, uint8_t* scratch) const;
    // The length of one stored row, padding included.
    size_t rowBytes() const;

  private:
    UniqueFd fd_;
    bool ok_ = false;
    BmpHeader header_;
};

} // namespace poku::io
