// The clipboard's picture <-> Picture. Needs a running QGuiApplication; without one the
// clipboard counts as empty.
#pragma once

#include <cstddef>

#include "base/picture.h"
#include "base/result.h"

namespace poku::io {

// `loadclipboard`: the picture on the clipboard, refused with
// "Clipboad data not found or invalid format!" when there is none or it exceeds the size limits.
Result<Picture> loadClipboardPicture();

// "Copy Dst": put `picture` on the clipboard as a picture. False without a QGuiApplication.
bool storeClipboardPicture(const Picture& picture);

} // namespace poku::io
