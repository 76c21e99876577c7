// Several pictures converted into one OUTPUT, or one into a pipe: the pictures are built side by
// side on all cores, exported in their order into the output held in memory, and the final
// content saved once (or written to standard output), so that a refusal of any picture writes
// nothing.
#pragma once

#include "pokuimg/export/driver.h"

#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace poku::cli {

// Picture `index`'s whole conversion and export: its messages go to `err`, its export to
// `store`; the exit code of a run of that picture alone.
using PictureExport = std::function<int(size_t index, std::ostream& err, ExportFileStore& store)>;

// Runs the pictures of `inputs` into `output` ("-": standard output `out`); each picture's messages
// are printed on `err` in the pictures' order, up to the first that does not end done, whose exit
// code is returned and after which nothing is written.
int runPictureBatch(const std::vector<std::string>& inputs, const std::string& output,
                    const PictureExport& exportPicture, std::ostream& out, std::ostream& err);

// The folder `path`'s file would be written in, when that folder does not exist.
std::optional<std::string> missingFolderOf(const std::string& path);

} // namespace poku::cli
