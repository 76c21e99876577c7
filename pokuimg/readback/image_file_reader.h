// Reading a binary image file back: the "OKUM20" header, its directory of ImageHeader records and
// each record's data block (RLE expanded), every count and offset checked against the file's
// length.
#pragma once

#include "pokuimg/readback/stored_file.h"

namespace poku::readback {

// True when `content` starts with the binary image file's magic.
bool isImageFile(const Bytes& content);

// The records of a binary image file, each checked: geometry consistent with its sizes, data
// block inside the file, the block (RLE expanded) exactly the image, font and animation blocks
// its flags announce.
Result<std::vector<StoredRecord>> readImageFile(const Bytes& content);

// The whole data block of a checked record, RLE expanded.
Result<Bytes> imageFileData(const Bytes& content, const StoredRecord& record, size_t index);

} // namespace poku::readback
