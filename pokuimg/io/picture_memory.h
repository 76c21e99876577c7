// Memory for big pictures and files. Fresh memory costs most when it is first touched (the
// system finds, zeroes and maps every page), so a big picture's pages are faulted in by several
// threads at once before its pixels are written, on large pages where the caller asks for them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

#include "base/atomic_file.h"
#include "base/large_pages.h"
#include "base/picture.h"

namespace poku::io {

// Whether a fresh picture asks for large pages. They pay in short processes run one after the
// other, which find the large pages the runs before them freed (pokuimg-cli); in the window a
// picture's large pages come fresh and their first touch costs far more than small pages'.
enum class PageSize { Large, Small };

// The threads worth giving work on `bytes` bytes of fresh memory: one per usable processor, at
// most 8, and none beyond one per MiB (starting a thread costs more than faulting in less).
int memoryThreads(size_t bytes);

// Runs band(0) ... band(bands - 1) at once, each on a thread of its own (band 0 on the calling
// thread), and returns when all are done; where no more threads can start, the calling thread
// runs the remaining bands itself.
void runBands(int bands, const std::function<void(int)>& band);

// The pages of [data, data + size) faulted in for writing by `threads` threads at once (at most
// 4), each a slice. Only a head start: pages it leaves out are faulted in when first written.
void prefault(void* data, size_t size, int threads);

// A width x height picture filled with `fill` (the same as Picture(width, height, fill)), its
// memory on pages of `pages` and faulted in by up to `threads` threads first. Throws
// std::bad_alloc as the vector does.
Picture allocatePicture(int width, int height, uint32_t fill, int threads, PageSize pages);

// `picture` set to width x height with no pixels yet but room for all of them, asked to use
// large pages; the caller appends the rows in order, top first, so that the memory is written
// only once.
void reservePixels(Picture& picture, int width, int height);

// `bytes` empty with room for `capacity` bytes, asked to use large pages.
void reserveBytes(Bytes& bytes, size_t capacity);

} // namespace poku::io
