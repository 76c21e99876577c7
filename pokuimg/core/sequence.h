// Sequence processing: from a buffer sequence and display mode to layers, colour masks and the
// four result lists the sequence window shows. A pure function of the lines and the mode.
#pragma once

#include "base/result.h"
#include "pokuimg/core/emulation.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace poku {

// The result and working state of one processing run.
struct SequenceAnalysis {
    std::array<uint16_t, kMaxSequence> sequence{};
    uint16_t steps = 0;
    uint8_t mode = 0;
    uint16_t layerCount = 0;
    std::array<LayerInfo, 64> layerTable{};
    uint16_t maxIndex = 0;
    std::array<uint8_t, 1024> colorMask{};
    std::array<uint8_t, 1024> altMask{};
    uint16_t colorCount = 0;
    bool continuum = false;
    uint16_t buffers = 0;
    uint16_t bufferSize = 0;
    uint16_t spareSize = 0;
    bool processed = false;

    // The descriptor this run describes (meaningful once processed; used only when continuous).
    EmulationDescriptor descriptor() const;
};

// The outcome of `processSequence`. A list is set when the run rebuilt it; a refused run leaves
// the lists it did not reach unset, so a window keeps showing what it had there.
struct SequenceRun {
    SequenceAnalysis analysis;
    Status status; // a refusal carries its own text ("Invalid buffer sequence!", ...)
    std::optional<std::vector<std::string>> subdivision;
    std::optional<std::vector<std::string>> layerValues;
    std::optional<std::vector<std::string>> colors;
    std::optional<std::vector<std::string>> overview;

    bool ok() const { return status.ok; }
};

SequenceRun processSequence(const std::vector<std::string>& lines, int mode);

// Integer parsing of one sequence line: decimal with optional sign, or hexadecimal after
// "$", "x", "X", "0x", "0X"; leading spaces allowed, nothing after the digits.
std::optional<int64_t> parseSequenceNumber(const std::string& line);

// "$" and four upper-case hexadecimal digits.
std::string hexWord(uint16_t value);

// The editor lines of a sequence: one "$XXXX" line per entry.
std::vector<std::string> sequenceLines(const uint16_t* values, int count);

} // namespace poku
