// Fuzz target: any text through the JSON reader; what it accepts must write and read back to the
// same value.
#include "base/json.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto value = poku::json::parse(text);
    if (value) {
        const auto again = poku::json::parse(poku::json::write(*value));
        if (!again || !(*again == *value)) __builtin_trap();
    }
    return 0;
}
