// Fuzz target: the CAT text reader and the decoder. Whatever the text holds, it is refused or
// every record it accepts decodes, in each mode it can hold, to a picture of the record's tiles.
#include "fuzz/readback_check.h"

#include "pokuimg/readback/cat_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    poku::readback::StoredFile file;
    file.content.assign(data, data + size);
    auto records = poku::readback::readCatFile(file.content);
    if (!records) return 0;
    file.records = std::move(*records);
    poku::fuzz::checkRecords(file);
    return 0;
}
