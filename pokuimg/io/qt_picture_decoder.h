// Every picture type Qt reads, decoded within the loader's limits; linked into a program, it is
// the picture loader's decoder for everything that is no direct bitmap.
#pragma once

#include "base/picture.h"
#include "base/result.h"

#include <cstddef>
#include <cstdint>

namespace poku::io {

// The picture in `size` bytes of file content, or the loader's refusal.
Result<Picture> decodeWithQt(const uint8_t* data, size_t size);

} // namespace poku::io
