// DestinationImage built straight from a bitmap file: the rows are read and rendered a band at a
// time on several threads, and the preview rows are dropped, so the picture is never held whole.
#pragma once

#include "base/result.h"
#include "pokuimg/core/render.h"
#include "pokuimg/io/picture_file.h"

namespace poku::cli {

// Threads of a render: one per processor, at most 8 (the render is bound by memory long before).
int renderThreads();

// Every row of `file` through `render` (prepared for the file's size with an image output), in
// bands on up to `threads` threads. Refused with the loader's message when the file ends early.
Status renderFileBands(const io::DirectBmpFile& file, BandRender& render, int threads);

} // namespace poku::cli
