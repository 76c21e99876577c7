// The 32-bit Windows bitmap the converter writes: BITMAPFILEHEADER, BITMAPINFOHEADER, BI_RGB,
// 32 bits per pixel, rows bottom-up.
#pragma once

#include "pokuimg/core/filestore.h"
#include "pokuimg/core/picture.h"

#include <optional>

namespace poku::io {

// The complete file content, or nothing for an empty picture or one whose file would not fit
// the header's 32-bit size fields.
std::optional<Bytes> encodeBmp32(const Picture& picture);

} // namespace poku::io
