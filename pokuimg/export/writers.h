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
Status writebinary(ExportJob& job);
Status writesource(ExportJob& job, int language, ExportPrompts& prompts); // 0 Pascal, 1 C, 2 asm
Status writemlc(ExportJob& job, ExportPrompts& prompts);
Status writepicture(ExportJob& job, ExportPrompts& prompts);

// `hexnum`: value in upper-case hex, at least `digits` digits, in the language's number form.
std::string hexnum(uint32_t value, int digits, int language);

} // namespace poku
