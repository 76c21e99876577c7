// The table from error codes to the messages both programs show for them.
#include "base/result.h"

namespace poku {
namespace {

struct CodeText {
    ErrorCode code;
    std::string_view text;
};

// A file that is missing or too large is one that could not be read; each reader that shows
// something else for them maps the code itself.
constexpr CodeText kTexts[] = {
    {ErrorCode::WriteFailed, kUnableToWrite},   {ErrorCode::ReadFailed, kUnableToRead},
    {ErrorCode::NotFound, kUnableToRead},       {ErrorCode::TooLarge, kUnableToRead},
    {ErrorCode::InvalidFormat, kInvalidFormat}, {ErrorCode::Truncated, kInvalidFormat},
};

} // namespace

std::string_view errorText(ErrorCode code) {
    for (const CodeText& entry : kTexts)
        if (entry.code == code) return entry.text;
    return {};
}

ErrorCode errorCodeOf(std::string_view text) {
    // The first entry with the text: "Unable to read file!" reads back as ReadFailed.
    for (const CodeText& entry : kTexts)
        if (entry.text == text) return entry.code;
    return ErrorCode::Refused;
}

} // namespace poku
