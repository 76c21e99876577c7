// Picture files <-> Picture: bounded, validated loading (uncompressed 24/32-bit bitmaps directly,
// every other type Qt reads through QImageReader) and saving as a 32-bit BMP or as PNG.
#pragma once

#include "pokuimg/core/filestore.h"
#include "pokuimg/core/picture.h"
#include "pokuimg/core/status.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace poku::io {

// `loadfile`: the picture in the file at `path`. Missing or unreadable files, files larger than
// kMaxPictureFileBytes, pictures beyond the size limits, bitmaps cut short and anything Qt cannot
// decode are refused with "File not found or invalid format!".
Result<Picture> loadPictureFile(const std::string& path);

// The same for file content already in memory.
Result<Picture> decodePicture(const uint8_t* data, size_t size);
Result<Picture> decodePicture(const Bytes& content);

// Save as a 32-bit BMP, or as PNG when the name ends in ".png" (any letter case). Written through
// saveFileAtomic: "Unable to write file!" on any failure, the old file left as it was.
Status savePictureFile(const std::string& path, const Picture& picture);
Status saveBmpFile(const std::string& path, const Picture& picture);
Status savePngFile(const std::string& path, const Picture& picture);

} // namespace poku::io
