// The four writers of the export: binary image file, Pascal/C/assembler source, CAT text.
#pragma once

#include "base/result.h"
#include "pokuimg/export/export_job.h"
#include "pokuimg/export/prompts.h"

#include <string>

namespace poku {

// The message of an append to a file that is no binary image file.
inline constexpr const char* kInvalidImageFile =
    "You try to append an ivalid OKU Image file. Uncheck \"Write Header\"!";

// Writers: each turns job.file.content into the file's new content. A refusal leaves it as it
// was and carries the message to show.
Status writeBinaryImage(ExportJob& job);
enum class SourceLanguage : uint8_t { Pascal, C, Assembler };
Status writeSource(ExportJob& job, SourceLanguage language, ExportPrompts& prompts);
Status writeMlc(ExportJob& job, ExportPrompts& prompts);
Status writeCatPicture(ExportJob& job, ExportPrompts& prompts);

// Value in upper-case hex, at least `digits` digits, in the number form of language 0 (Pascal),
// 1 (C) or 2 (assembler).
std::string hexNumber(uint32_t value, int digits, int language);

} // namespace poku
