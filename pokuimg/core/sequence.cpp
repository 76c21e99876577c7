/*
 * Turns the text lines of a buffer sequence into the layers and colour indices it can produce.
 * Each line is parsed into a 16-bit step, the steps are added up to see how often each $400-sized
 * buffer slot is displayed, and each slot displayed becomes a layer weighted by that count. Every
 * combination of layers is then offered as a mask for the sum of its weights, and the table is
 * reversed so that the heaviest comes first. The order is fixed, because masks need finished layer
 * weights and the reversal needs all masks in place. A refusal ends the run early but keeps what
 * was gathered so far.
 */
#include "pokuimg/core/sequence.h"

#include <bit>
#include <cstdio>

namespace poku {
namespace {

constexpr const char* kInvalidSequence = "Invalid buffer sequence!";

int hexDigit(char ch) {
    if (ch >= '0' && ch <= '9') return ch - '0';
    if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
    if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
    return -1;
}

// Layer 0 comes first, the reverse of usual binary notation: mask 1 with three layers gives "100".
std::string bitString(uint8_t mask, int layerCount) {
    std::string s;
    for (int i = 0; i < layerCount; ++i)
        s += (mask >> i) & 1 ? '1' : '0';
    return s;
}

int bitCount(unsigned v) {
    return std::popcount(static_cast<uint8_t>(v));
}

// One step of the mask assignment: offer mask j to the tables at its weight.
bool offerMask(SequenceAnalysis& a, unsigned j, std::string& refusal) {
    unsigned w = 0;
    for (int i = 0; i < 20; ++i)
        if ((j >> i) & 1) w += a.layerTable[i].value;
    if (w > 63) {
        refusal = "Invalid buffer sequence, too high color index: " + std::to_string(w + 1) + "!" +
                  "(64 allowed at most)";
        return false;
    }
    uint8_t& primary = a.colorMask[w];
    uint8_t& alternative = a.altMask[w];
    const uint8_t mask = static_cast<uint8_t>(j);
    if (primary == 255) {
        primary = mask;
    } else if (bitCount(j) < bitCount(primary)) {
        alternative = primary;
        primary = mask;
    } else if (alternative == 255) {
        alternative = mask;
    } else if (bitCount(j) < bitCount(alternative)) {
        alternative = mask;
    }
    return true;
}

} // namespace

// Accepts leading spaces, then hex after $, x or 0x, or decimal with an optional sign. A sign
// before a hex prefix, trailing spaces and a prefix or sign without digits all give nullopt.
std::optional<int64_t> parseSequenceNumber(const std::string& line) {
    size_t i = 0;
    while (i < line.size() && line[i] == ' ')
        ++i;
    if (i == line.size()) return std::nullopt;
    bool hex = false;
    if (line[i] == '$' || line[i] == 'x' || line[i] == 'X') {
        hex = true;
        ++i;
    } else if (line[i] == '0' && i + 1 < line.size() &&
               (line[i + 1] == 'x' || line[i + 1] == 'X')) {
        hex = true;
        i += 2;
    }
    if (hex) {
        if (i == line.size()) return std::nullopt;
        uint64_t v = 0;
        for (; i < line.size(); ++i) {
            int d = hexDigit(line[i]);
            if (d < 0) return std::nullopt;
            v = v * 16 + static_cast<uint64_t>(d);
            // Checked after each digit, so v cannot overflow however long the line is.
            if (v > 0xFFFFFFFFull) return std::nullopt; // beyond 32 bits
        }
        return static_cast<int64_t>(v);
    }
    bool negative = false;
    if (line[i] == '+' || line[i] == '-') {
        negative = line[i] == '-';
        ++i;
    }
    if (i == line.size()) return std::nullopt;
    int64_t v = 0;
    for (; i < line.size(); ++i) {
        char ch = line[i];
        if (ch < '0' || ch > '9') return std::nullopt;
        v = v * 10 + (ch - '0');
        // Lets the magnitude 2147483648 through because it is valid when negative; the check after
        // the sign is applied rejects it when positive.
        if (v > 2147483648LL) return std::nullopt; // beyond 32 bits
    }
    if (negative) v = -v;
    if (v > 2147483647LL) return std::nullopt;
    return v;
}

std::string hexWord(uint16_t value) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "$%04X", static_cast<unsigned>(value));
    return buf;
}

std::vector<std::string> sequenceLines(const uint16_t* values, int count) {
    std::vector<std::string> lines;
    lines.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        lines.push_back(hexWord(values[i]));
    return lines;
}

// Copies just the entries in use, bounded by the array sizes; the rest keep the defaults of
// EmulationDescriptor.
EmulationDescriptor SequenceAnalysis::descriptor() const {
    EmulationDescriptor d;
    d.steps = static_cast<uint8_t>(steps);
    d.layerCount = static_cast<uint8_t>(layerCount);
    d.colorCount = static_cast<uint8_t>(colorCount);
    d.mode = mode;
    for (int i = 0; i < steps && i < kMaxSequence; ++i)
        d.sequence[i] = sequence[i];
    for (int i = 0; i < layerCount && i < kMaxLayers; ++i)
        d.layerTable[i] = layerTable[i];
    for (int i = 0; i < colorCount && i < kMaxColors; ++i) {
        d.colorMask[i] = colorMask[i];
        d.altMask[i] = altMask[i];
    }
    return d;
}

SequenceRun processSequence(const std::vector<std::string>& lines, int mode) {
    SequenceRun run;
    SequenceAnalysis& a = run.analysis;
    a.mode = mode ? 1 : 0;
    // Returns a copy of run, so the fields filled before the refusal reach the caller along with
    // the failure status.
    auto refuse = [&](std::string text) {
        run.status = Status::failure(ErrorCode::Refused, std::move(text));
        a.processed = false;
        return run;
    };

    // Parse: every line must be a number whose low 16 bits are a multiple of 0x400.
    for (const std::string& line : lines) {
        auto number = parseSequenceNumber(line);
        if (!number) return refuse(kInvalidSequence);
        if (a.steps >= kMaxSequence) return refuse(kInvalidSequence);
        // Negative steps wrap to 16 bits: -1024 becomes $FC00, the same step as $FFFFFC00.
        const uint16_t value = static_cast<uint16_t>(static_cast<uint64_t>(*number) & 0xFFFF);
        a.sequence[a.steps] = value;
        if (value & 0x3FF)
            return refuse("Invalid buffer sequence, sequence values must be multiples of $400!");
        ++a.steps;
    }
    if (a.steps == 0) return refuse(kInvalidSequence);

    // Walk the cycle, counting display phases per buffer slot.
    uint16_t offset = 0, highest = 0;
    // Two entries more than the 64 slots, because mode 1 also counts slot n + 2 and n can be 63.
    std::array<uint16_t, 66> counter{};
    std::array<bool, 64> visited{};
    for (int s = 0; s < a.steps; ++s) {
        // The sum wraps at 65536, which is how a step goes back: $0400 then $FC00 visits offsets
        // $0400 and 0.
        offset = static_cast<uint16_t>(offset + a.sequence[s]);
        if (offset > highest) highest = offset;
        const int n = offset / 0x400;
        ++counter[n];
        // In mode 1 each step displays two slots, so $0400, $FC00 fills slots 0 to 3 with one
        // phase each instead of just slots 0 and 1.
        if (a.mode == 1) ++counter[n + 2];
        if (!visited[n]) {
            visited[n] = true;
            ++a.buffers;
        }
    }
    // Added as unsigned, since $FC00 + $400 would already wrap to 0 in 16 bits.
    a.bufferSize = static_cast<uint16_t>(
        (static_cast<unsigned>(highest) + 0x400 + (a.mode == 1 ? 0x800 : 0)) / 0x400);
    // The cycle must end where it began, or a repeat would visit other slots than those counted.
    if (offset != 0) return refuse("Invalid buffer sequence, cecksum must be 0!");

    a.layerTable.fill(LayerInfo{});
    a.colorMask.fill(255);
    a.altMask.fill(255);
    for (int n = 0; n < 64; ++n)
        if (counter[n] != 0) ++a.layerCount;
    // A mask is stored in a uint8_t, one bit per layer.
    if (a.layerCount > 8)
        return refuse("Invalid buffer sequence, too much layers: " + std::to_string(a.layerCount) +
                      "!" + "(8 allowed at most)");

    // Layers, with the Subdivision and Layer values lists.
    std::vector<std::string> subdivision, layerValues;
    int k = 0;
    for (int n = 0; n < 64; ++n) {
        std::string line = "[" + hexWord(static_cast<uint16_t>(n * 0x400)) + "]: ";
        if (counter[n] != 0) {
            a.layerTable[k] = LayerInfo{counter[n], static_cast<uint16_t>(n * 0x400)};
            a.maxIndex = static_cast<uint16_t>(a.maxIndex + counter[n]);
            line += "Layer #" + std::to_string(k);
            layerValues.push_back("Layer #" + std::to_string(k) + ": " +
                                  std::to_string(counter[n]));
            ++k;
        } else {
            line += "<empty>";
        }
        subdivision.push_back(std::move(line));
        // Stops after the highest slot in use, so the list shows empty slots only below it.
        if (k == a.layerCount) break;
    }
    run.subdivision = std::move(subdivision);
    run.layerValues = std::move(layerValues);

    // Masks, lightest weight first.
    const unsigned maskCount = 1u << a.layerCount;
    for (unsigned j = 0; j < maskCount; ++j) {
        std::string refusal;
        if (!offerMask(a, j, refusal)) return refuse(std::move(refusal));
    }
    for (unsigned j = 0; j < maskCount; ++j)
        if (a.colorMask[j] != 255) ++a.colorCount;
    // True when no weight from 0 to maxIndex is missing: layers of 1, 2 and 4 reach 0 to 7, so 8
    // colours with maxIndex 7.
    a.continuum = a.maxIndex + 1 == a.colorCount;

    // Colour index 0 is the darkest: reverse so that index c holds the weight maxIndex - c.
    if (a.maxIndex > 0) {
        for (int i = 0; i < (a.maxIndex + 1) / 2; ++i) {
            std::swap(a.colorMask[i], a.colorMask[a.maxIndex - i]);
            std::swap(a.altMask[i], a.altMask[a.maxIndex - i]);
        }
    }

    std::vector<std::string> colors;
    for (int c = 0; c <= a.maxIndex; ++c) {
        std::string line = std::to_string(c) + ": ";
        if (a.colorMask[c] == 255) {
            line += "IMPOSSIBLE!";
        } else {
            line += bitString(a.colorMask[c], a.layerCount) + " (" +
                    std::to_string(a.colorMask[c]) + ")";
        }
        if (a.altMask[c] != 255)
            line += ", " + bitString(a.altMask[c], a.layerCount) + " (" +
                    std::to_string(a.altMask[c]) + ")";
        colors.push_back(std::move(line));
    }
    run.colors = std::move(colors);

    // Slots the buffer spans without a layer: $0800, $F800 uses slots 2 and 0, so 3 - 2 leaves 1.
    a.spareSize = static_cast<uint16_t>(a.bufferSize - a.layerCount);
    run.overview = std::vector<std::string>{
        "Colors   : " + std::to_string(a.colorCount),
        std::string("Continuum: ") + (a.continuum ? "Yes" : "!NO!"),
        "----------",
        "Buffers: " + std::to_string(a.buffers),
        "Layers : " + std::to_string(a.layerCount),
        "Time   : " + std::to_string(a.steps),
        "---------------",
        "Buffersize    : " + std::to_string(a.bufferSize) + " KB",
        "Thereby unused: " + std::to_string(a.spareSize) + " KB",
    };
    a.processed = true;
    return run;
}

} // namespace poku
