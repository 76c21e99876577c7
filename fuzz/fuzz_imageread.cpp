// Fuzz target: the binary image file reader and the decoder. Whatever the file holds, it is
// refused or every record it accepts gives its image bytes and decodes, in each mode the record
// names, to a picture of the record's tiles.
#include "fuzz/readback_check.h"

#include "pokuimg/readback/image_file_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    poku::readback::StoredFile file;
    file.content.assign(data, data + size);
    auto records = poku::readback::readImageFile(file.content);
    if (!records) return 0;
    file.records = std::move(*records);
    poku::fuzz::checkRecords(file);
    return 0;
}
