// Reading CAT text back: each "%Header Record" ... "%End" block is a record, either an MLC
// program of "#BITM" tiles or a CFX picture of sheets; every line's length is checked against the
// record's first before its bytes are kept.
#pragma once

#include "pokuimg/readback/stored_file.h"

namespace poku::readback {

// True when `content` starts as CAT text does.
bool isCatFile(const Bytes& content);

// Every record of a CAT file, with its image bytes.
Result<std::vector<StoredRecord>> readCatFile(const Bytes& content);

} // namespace poku::readback
