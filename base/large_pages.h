// A hint for big fresh buffers: asked to use large pages before they are first written, they take
// most of their page faults away on pictures of many megapixels.
#pragma once

#include <cstddef>

namespace poku {

// Ask for large pages on [data, data + size) when it spans at least two; a hint only, nothing
// changes where the system offers none.
void adviseLargePages(void* data, size_t size);

} // namespace poku
