// Memory for big pictures and files: a fresh buffer is asked to use large pages before it is
// first written, which saves most page faults on pictures of many megapixels.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/atomic_file.h"
#include "base/large_pages.h"
#include "base/picture.h"

namespace poku::io {

// A width x height picture filled with `fill` (the same as Picture(width, height, fill)).
Picture allocatePicture(int width, int height, uint32_t fill = 0);

// `picture` set to width x height with no pixels yet but room for all of them; the caller
// appends the rows in order, top first, so that the memory is written only once.
void reservePixels(Picture& picture, int width, int height);

// `bytes` empty with room for `capacity` bytes.
void reserveBytes(Bytes& bytes, size_t capacity);

} // namespace poku::io
