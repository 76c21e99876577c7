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

std::string bitString(uint8_t mask, int layercount) {
    std::string s;
    for (int i = 0; i < layercount; ++i)
        s += (mask >> i) & 1 ? '1' : '0';
    return s;
}

int bitCount(unsigned v) {
    return std::popcount(static_cast<uint8_t>(v));
}

// One step of the mask assignment: offer mask j to the tables at its weight.
bool getcol(SequenceAnalysis& a, unsigned j, std::string& refusal) {
    unsigned w = 0;
    for (int i = 0; i < 20; ++i)
        if ((j >> i) & 1) w += a.layertable[i].value;
    if (w > 63) {
        refusal = "Invalid buffer sequence, too high color index: " + std::to_string(w + 1) + "!" +
                  "(64 allowed at most)";
        return false;
    }
    uint8_t& primary = a.colormask[w];
    uint8_t& alternative = a.altmask[w];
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
        if (v > 2147483648LL) return std::nullopt; // beyond 32 bits
    }
    if (negative) v = -v;
    if (v > 2147483647LL) return std::nullopt;
    return v;
}

std::string hex16(uint16_t value) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "$%04X", static_cast<unsigned>(value));
    return buf;
}

std::vector<std::string> sequenceLines(const uint16_t* values, int count) {
    std::vector<std::string> lines;
    lines.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        lines.push_back(hex16(values[i]));
    return lines;
}

EmulationDescriptor SequenceAnalysis::descriptor() const {
    EmulationDescriptor d;
    d.steps = static_cast<uint8_t>(steps);
    d.layercount = static_cast<uint8_t>(layercount);
    d.colorcount = static_cast<uint8_t>(colorcount);
    d.mode = mode;
    for (int i = 0; i < steps && i < kMaxSequence; ++i)
        d.sequence[i] = sequence[i];
    for (int i = 0; i < layercount && i < kMaxLayers; ++i)
        d.layertable[i] = layertable[i];
    for (int i = 0; i < colorcount && i < kMaxColors; ++i) {
        d.colormask[i] = colormask[i];
        d.altmask[i] = altmask[i];
    }
    return d;
}

SequenceRun processsequence(const std::vector<std::string>& lines, int mode) {
    SequenceRun run;
    SequenceAnalysis& a = run.analysis;
    a.mode = mode ? 1 : 0;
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
        const uint16_t value = static_cast<uint16_t>(static_cast<uint64_t>(*number) & 0xFFFF);
        a.sequence[a.steps] = value;
        if (value & 0x3FF)
            return refuse("Invalid buffer sequence, sequence values must be multiples of $400!");
        ++a.steps;
    }
    if (a.steps == 0) return refuse(kInvalidSequence);

    // Walk the cycle, counting display phases per buffer slot.
    uint16_t offset = 0, highest = 0;
    std::array<uint16_t, 66> counter{};
    std::array<bool, 64> visited{};
    for (int s = 0; s < a.steps; ++s) {
        offset = static_cast<uint16_t>(offset + a.sequence[s]);
        if (offset > highest) highest = offset;
        const int n = offset / 0x400;
        ++counter[n];
        if (a.mode == 1) ++counter[n + 2];
        if (!visited[n]) {
            visited[n] = true;
            ++a.buffers;
        }
    }
    a.buffersize = static_cast<uint16_t>(
        (static_cast<unsigned>(highest) + 0x400 + (a.mode == 1 ? 0x800 : 0)) / 0x400);
    if (offset != 0) return refuse("Invalid buffer sequence, cecksum must be 0!");

    a.layertable.fill(LayerInfo{});
    a.colormask.fill(255);
    a.altmask.fill(255);
    for (int n = 0; n < 64; ++n)
        if (counter[n] != 0) ++a.layercount;
    if (a.layercount > 8)
        return refuse("Invalid buffer sequence, too much layers: " + std::to_string(a.layercount) +
                      "!" + "(8 allowed at most)");

    // Layers, with the Subdivision and Layer values lists.
    std::vector<std::string> subdivision, layervalues;
    int k = 0;
    for (int n = 0; n < 64; ++n) {
        std::string line = "[" + hex16(static_cast<uint16_t>(n * 0x400)) + "]: ";
        if (counter[n] != 0) {
            a.layertable[k] = LayerInfo{counter[n], static_cast<uint16_t>(n * 0x400)};
            a.maxindex = static_cast<uint16_t>(a.maxindex + counter[n]);
            line += "Layer #" + std::to_string(k);
            layervalues.push_back("Layer #" + std::to_string(k) + ": " +
                                  std::to_string(counter[n]));
            ++k;
        } else {
            line += "<empty>";
        }
        subdivision.push_back(std::move(line));
        if (k == a.layercount) break;
    }
    run.subdivision = std::move(subdivision);
    run.layervalues = std::move(layervalues);

    // Masks, lightest weight first.
    const unsigned maskCount = 1u << a.layercount;
    for (unsigned j = 0; j < maskCount; ++j) {
        std::string refusal;
        if (!getcol(a, j, refusal)) return refuse(std::move(refusal));
    }
    for (unsigned j = 0; j < maskCount; ++j)
        if (a.colormask[j] != 255) ++a.colorcount;
    a.continuum = a.maxindex + 1 == a.colorcount;

    // Colour index 0 is the darkest: reverse so that index c holds the weight maxindex - c.
    if (a.maxindex > 0) {
        for (int i = 0; i < (a.maxindex + 1) / 2; ++i) {
            std::swap(a.colormask[i], a.colormask[a.maxindex - i]);
            std::swap(a.altmask[i], a.altmask[a.maxindex - i]);
        }
    }

    std::vector<std::string> colors;
    for (int c = 0; c <= a.maxindex; ++c) {
        std::string line = std::to_string(c) + ": ";
        if (a.colormask[c] == 255) {
            line += "IMPOSSIBLE!";
        } else {
            line += bitString(a.colormask[c], a.layercount) + " (" +
                    std::to_string(a.colormask[c]) + ")";
        }
        if (a.altmask[c] != 255)
            line += ", " + bitString(a.altmask[c], a.layercount) + " (" +
                    std::to_string(a.altmask[c]) + ")";
        colors.push_back(std::move(line));
    }
    run.colors = std::move(colors);

    a.sparesize = static_cast<uint16_t>(a.buffersize - a.layercount);
    run.overview = std::vector<std::string>{
        "Colors   : " + std::to_string(a.colorcount),
        std::string("Continuum: ") + (a.continuum ? "Yes" : "!NO!"),
        "----------",
        "Buffers: " + std::to_string(a.buffers),
        "Layers : " + std::to_string(a.layercount),
        "Time   : " + std::to_string(a.steps),
        "---------------",
        "Buffersize    : " + std::to_string(a.buffersize) + " KB",
        "Thereby unused: " + std::to_string(a.sparesize) + " KB",
    };
    a.processed = true;
    return run;
}

} // namespace poku
