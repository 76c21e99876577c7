// CAT text read back. A file is a run of records (an export appends its text after what the file
// holds); each is parsed on its own, its data lines checked for hex digits and against the
// record's first line and first tile before their bytes are kept.
#include "pokuimg/readback/cat_reader.h"

#include <algorithm>
#include <charconv>
#include <map>
#include <string_view>

namespace poku::readback {
namespace {

// Turns the text into lines that keep their numbers, then walks them record by record: header
// lines become a key and value map, the lines between the data marker and the end marker form the
// body, and the "Format" value picks the body parser. Both body parsers append the decoded bytes
// to one image and work out planes, layer size and line size from how many lines there are and how
// long they are. The first fault ends the whole read with a message naming its place, so a caller
// gets the complete list of records or none.
constexpr std::string_view kHeaderLine = "%Header Record";
constexpr std::string_view kDataLine = "%Data Record";
constexpr std::string_view kEndLine = "%End";
// Four characters once the escape is resolved: a backslash, "@00".
constexpr std::string_view kProgramEnd = "\\@00";
// Matched as a prefix, because a name and a size code follow on the same line.
constexpr std::string_view kBitmap = "#BITM";
// Larger pictures than any loader takes are refused before their lines are looked at.
constexpr int kMaxSide = 65531;

// The text is a view into the file content, so a Line must not outlive those bytes.
struct Line {
    std::string_view text;
    size_t number; // from 1
};

std::vector<Line> splitLines(const Bytes& content) {
    std::vector<Line> lines;
    const std::string_view all(reinterpret_cast<const char*>(content.data()), content.size());
    size_t start = 0;
    while (start < all.size()) {
        size_t end = all.find('\n', start);
        if (end == std::string_view::npos) end = all.size();
        std::string_view text = all.substr(start, end - start);
        if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
        lines.push_back({text, lines.size() + 1});
        start = end + 1;
    }
    return lines;
}

// substr stops at the end of a shorter text, which then simply compares unequal.
bool startsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// The bytes of a line of hex digit pairs; false when it holds anything else.
bool appendHex(std::string_view text, Bytes& out) {
    // On a bad pair the bytes before it stay in `out`, so the parsers test a line with isHex first
    // and can then ignore the result here.
    if (text.size() % 2 != 0) return false;
    for (size_t i = 0; i < text.size(); i += 2) {
        const int hi = hexDigit(text[i]), lo = hexDigit(text[i + 1]);
        if (hi < 0 || lo < 0) return false;
        // "4" and "1" give 4 << 4 | 1 = 0x41.
        out.push_back(static_cast<uint8_t>(hi << 4 | lo));
    }
    return true;
}

// Unlike appendHex this refuses an empty line, so an accepted line holds at least one byte.
bool isHex(std::string_view text) {
    if (text.empty() || text.size() % 2 != 0) return false;
    for (char c : text)
        if (hexDigit(c) < 0) return false;
    return true;
}

// The number must fill the whole text: "64" is read, while "", " 64", "64 " and a value too big
// for int give nothing.
std::optional<int> parseNumber(std::string_view text) {
    int v = 0;
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || ptr != text.data() + text.size()) return std::nullopt;
    return v;
}

using Refusal = Result<StoredRecord>;

// Holds only the record's name for messages; what is parsed lives in a local StoredRecord, so a
// refusal leaves nothing half done behind.
class RecordParser {
  public:
    RecordParser(size_t number) : name_("record " + std::to_string(number)) {}

    Refusal refuse(const Line& at, const std::string& what) const {
        return Refusal::failure(name_ + ", line " + std::to_string(at.number) + ": " + what);
    }
    Refusal refuse(const std::string& what) const { return Refusal::failure(name_ + ": " + what); }

    // The program body of a CAT/MLC record: "#BITM" tiles up to the "\@00" line.
    Refusal mlc(const std::vector<Line>& data, const Line& end) const {
        StoredRecord r;
        r.kind = StoredKind::CatMlc;
        r.rows = true;
        r.mlcOrder = true;
        // Lines ahead of the first bitmap or the end line are skipped unchecked.
        size_t i = 0;
        while (i < data.size() && !startsWith(data[i].text, kBitmap) && data[i].text != kProgramEnd)
            ++i;
        // 0 means no data line seen yet; the first one sets the length for the entire record.
        size_t lineBytes = 0;
        // Holds until one tile's second plane differs from its first, or a tile has no second
        // plane.
        bool repeated = true;
        // Each round starts on a "#BITM" line, on the end line or past the data, because the loops
        // before it stop nowhere else. Whatever follows the end line is not looked at.
        for (;;) {
            if (i == data.size()) return refuse(end, "the program has no \"\\@00\" end line");
            const Line& head = data[i];
            if (head.text == kProgramEnd) break;
            const std::string_view t = head.text;
            // The last blank separates the code, so the name may contain blanks itself. In "#BITM
            // [A8" the last blank is the one at index 5, before the bracket, and the test for less
            // than 6 refuses it.
            const size_t blank = t.rfind(' ');
            if (t.substr(0, 7) != "#BITM [" || blank == std::string_view::npos || blank < 6)
                return refuse(head, "a \"#BITM [NAME 8\" line belongs here");
            const std::string_view code = t.substr(blank + 1);
            if (code != "8" && code != "6")
                return refuse(head,
                              "the bitmap size code is \"" + std::string(code) + "\", not 8 or 6");
            const int side = code == "8" ? 8 : 16;
            if (r.tiles > 0 && side != r.tileWidth)
                return refuse(head, "a bitmap of " + std::to_string(side) +
                                        " pixels among bitmaps of " + std::to_string(r.tileWidth));
            r.tileWidth = r.tileHeight = side;
            // An offset rather than an iterator, since appending the tile's bytes may move the
            // buffer.
            const size_t tileStart = r.catImage.size();
            int planes = 0;
            // One data line is one plane of the tile.
            for (++i; i < data.size() && !startsWith(data[i].text, kBitmap) &&
                      data[i].text != kProgramEnd;
                 ++i) {
                const Line& l = data[i];
                // A line that is just the end mark has already stopped the loop. This catches
                // digits with the mark behind them, such as "00FF\@00", which would otherwise be
                // reported only as bad hex.
                if (l.text.size() > kProgramEnd.size() &&
                    l.text.substr(l.text.size() - kProgramEnd.size()) == kProgramEnd)
                    return refuse(l, "the program ends inside a data line (the record is cut "
                                     "short)");
                if (!isHex(l.text)) return refuse(l, "a data line holds other than hex digits");
                const size_t bytes = l.text.size() / 2;
                if (lineBytes == 0) lineBytes = bytes;
                if (bytes != lineBytes)
                    return refuse(l, "a data line of " + std::to_string(bytes) +
                                         " bytes where the first holds " +
                                         std::to_string(lineBytes));
                appendHex(l.text, r.catImage);
                ++planes;
            }
            if (planes == 0) return refuse(head, "a bitmap without data lines");
            if (r.tiles > 0 && planes != r.planes)
                return refuse(head, "a bitmap of " + std::to_string(planes) +
                                        " data lines where the first has " +
                                        std::to_string(r.planes));
            r.planes = planes;
            // Taken only now that the tile is complete. With two or more planes, both compared
            // ranges lie inside the image; the count is tested first for that reason.
            const auto first = r.catImage.begin() + static_cast<ptrdiff_t>(tileStart);
            const auto second = first + static_cast<ptrdiff_t>(lineBytes);
            if (planes < 2 || !std::equal(first, second, second)) repeated = false;
            ++r.tiles;
        }
        if (r.tiles == 0) return refuse(end, "the program holds no \"#BITM\" bitmap");
        // A plane must split evenly into the tile's lines, each wide enough for one bit per pixel.
        // For 16 pixels, 32 bytes give 2 per line and pass; 16 bytes give 1 and are refused.
        // Longer lines are accepted: 16 bytes for 8 pixels give a line size of 2.
        if (lineBytes % static_cast<size_t>(r.tileHeight) != 0 ||
            lineBytes / r.tileHeight < static_cast<size_t>(r.tileWidth / 8))
            return refuse("data lines of " + std::to_string(lineBytes) + " bytes do not hold " +
                          std::to_string(r.tileHeight) + " lines of a bitmap " +
                          std::to_string(r.tileWidth) + " pixels wide");
        r.layersize = static_cast<int>(lineBytes);
        r.linesize = static_cast<int>(lineBytes / r.tileHeight);
        r.firstPlaneRepeated = repeated;
        // Other plane counts leave the mode items as they were.
        if (r.planes == 2 || r.planes == 3)
            r.modeItems =
                repeated ? std::vector<int>{kItemBw} : std::vector<int>{kItemGrey, kItemFourColors};
        r.storedBytes = r.imageBytes = r.catImage.size();
        return Refusal::of(std::move(r));
    }

    // The sheets of a CAT/Picture record, one per layer.
    Refusal picture(const std::map<std::string, std::string, std::less<>>& header,
                    const std::vector<Line>& data, const Line& end) const {
        StoredRecord r;
        r.kind = StoredKind::CatPicture;
        r.rows = false;
        // A missing key, text that is no number and a value outside 1 to kMaxSide all give nothing
        // and so share one refusal. The lower bound also keeps the height from being a zero
        // divisor below.
        const auto number = [&](const char* key) -> std::optional<int> {
            const auto it = header.find(key);
            if (it == header.end()) return std::nullopt;
            const auto v = parseNumber(it->second);
            if (!v || *v < 1 || *v > kMaxSide) return std::nullopt;
            return v;
        };
        const auto width = number("Width"), height = number("Height");
        if (!width || !height)
            return refuse("its header gives no picture size (\"Width:\" and \"Height:\")");
        r.tileWidth = *width;
        r.tileHeight = *height;
        // The picture is stored as a single tile of its full size.
        r.tiles = 1;
        size_t linesPerSheet = 0;
        size_t i = 0;
        while (i < data.size()) {
            const Line& sheet = data[i];
            if (!startsWith(sheet.text, "Sheet:"))
                return refuse(sheet, "a \"Sheet:\" line belongs here");
            // Sheets must come in order: planes counts those finished, so the first needs
            // "Color:1" and the next "Color:2".
            const std::string colour = "Color:" + std::to_string(r.planes + 1);
            if (i + 1 == data.size() || data[i + 1].text != colour)
                return refuse(sheet, "the sheet's \"" + colour + "\" line is missing");
            size_t lines = 0;
            // Steps over the "Sheet:" and "Color:" lines, both known to exist by now, and counts
            // data lines up to the next sheet.
            for (i += 2; i < data.size() && !startsWith(data[i].text, "Sheet:"); ++i, ++lines) {
                if (data[i].text.size() != 32 || !isHex(data[i].text))
                    return refuse(data[i], "a data line of other than 32 hex digits");
                appendHex(data[i].text, r.catImage);
            }
            if (r.planes > 0 && lines != linesPerSheet)
                return refuse(sheet, "a sheet of " + std::to_string(lines) +
                                         " lines where the first has " +
                                         std::to_string(linesPerSheet));
            // Reached by an empty first sheet; a later empty one already differs from the first in
            // the test above.
            if (lines == 0) return refuse(sheet, "a sheet without data lines");
            linesPerSheet = lines;
            ++r.planes;
        }
        if (r.planes == 0) return refuse(end, "the picture holds no sheet");
        // 32 hex digits make 16 bytes a line. A picture 100 wide and 50 high needs 13 bytes a row;
        // 50 lines give 800 bytes, 16 a row, so rows may carry padding.
        const size_t layer = linesPerSheet * 16;
        if (layer % static_cast<size_t>(r.tileHeight) != 0 ||
            layer / static_cast<size_t>(r.tileHeight) < static_cast<size_t>((r.tileWidth + 7) / 8))
            return refuse("sheets of " + std::to_string(layer) + " bytes do not hold " +
                          std::to_string(r.tileHeight) + " rows of a picture " +
                          std::to_string(r.tileWidth) + " pixels wide");
        r.layersize = static_cast<int>(layer);
        r.linesize = static_cast<int>(layer / static_cast<size_t>(r.tileHeight));
        // Only the exact value "1" counts; a missing key is treated like any other value.
        const auto sw = header.find("Communication SW");
        const bool bw = sw != header.end() && sw->second == "1";
        // Combinations not named here keep the mode items empty-handed of any choice made by this
        // function.
        if (bw && (r.planes == 1 || r.planes == 2)) r.modeItems = {kItemBw};
        if (!bw && r.planes == 4) r.modeItems = {kItemRgbCfx, kItemGreyCfx};
        r.storedBytes = r.imageBytes = r.catImage.size();
        return Refusal::of(std::move(r));
    }

  private:
    std::string name_;
};

} // namespace

// Looks at the first line alone, which must start at the very first byte, whereas readCatFile
// skips blank lines ahead of a record. The size is compared before the next character is read, so
// content ending right after the marker is fine.
bool isCatFile(const Bytes& content) {
    const std::string_view all(reinterpret_cast<const char*>(content.data()), content.size());
    return startsWith(all, kHeaderLine) &&
           (all.size() == kHeaderLine.size() || all[kHeaderLine.size()] == '\r' ||
            all[kHeaderLine.size()] == '\n');
}

Result<std::vector<StoredRecord>> readCatFile(const Bytes& content) {
    using Out = Result<std::vector<StoredRecord>>;
    const std::vector<Line> lines = splitLines(content);
    std::vector<StoredRecord> records;
    size_t i = 0;
    while (i < lines.size()) {
        if (lines[i].text.empty()) {
            ++i;
            continue;
        }
        // Numbered from 1 by the records already accepted.
        const RecordParser parser(records.size() + 1);
        // The message quotes at most 40 characters of the offending line.
        if (lines[i].text != kHeaderLine)
            return Out::failure("line " + std::to_string(lines[i].number) + ": \"" +
                                std::string(lines[i].text.substr(0, 40)) +
                                "\" where a \"%Header Record\" line belongs");
        // Faults about a missing marker are reported at the record's first line, as there is no
        // better line to point to.
        const Line& start = lines[i];
        std::map<std::string, std::string, std::less<>> header;
        for (++i; i < lines.size() && lines[i].text != kDataLine; ++i) {
            const std::string_view t = lines[i].text;
            // Stopping here makes the check below refuse a record without data, instead of running
            // on into the next record's data.
            if (t == kEndLine || t == kHeaderLine) break;
            // Splits at the first colon without trimming: "Width:128" gives "Width" and "128".
            // Lines without a colon are ignored, and emplace keeps the first value of a repeated
            // key.
            const size_t colon = t.find(':');
            if (colon != std::string_view::npos)
                header.emplace(std::string(t.substr(0, colon)), std::string(t.substr(colon + 1)));
        }
        if (i == lines.size() || lines[i].text != kDataLine)
            return Out::failure(parser.refuse(start, "no \"%Data Record\" line follows").message);
        // From here i is the first body line and end the "%End" line, which the body excludes.
        size_t end = ++i;
        while (end < lines.size() && lines[end].text != kEndLine)
            ++end;
        if (end == lines.size())
            return Out::failure(parser.refuse(start, "no \"%End\" line ends the record").message);
        // Copies the views and line numbers, not the text.
        const std::vector<Line> data(lines.begin() + static_cast<ptrdiff_t>(i),
                                     lines.begin() + static_cast<ptrdiff_t>(end));
        const auto format = header.find("Format");
        // A placeholder that each branch below replaces.
        Result<StoredRecord> r = Result<StoredRecord>::failure("");
        if (format != header.end() && format->second == "MCS1")
            r = parser.mlc(data, lines[end]);
        else if (format != header.end() && format->second == "IMG")
            r = parser.picture(header, data, lines[end]);
        else
            r = parser.refuse(start, "the record's format is neither an MLC program "
                                     "(\"Format:MCS1\") nor a picture (\"Format:IMG\")");
        // Drops the records read so far as well.
        if (!r) return Out::failure(r.message);
        records.push_back(std::move(*r));
        i = end + 1;
    }
    // Reached for an empty file or one of blank lines only.
    if (records.empty()) return Out::failure("the file holds no CAT record");
    return Out::of(std::move(records));
}

} // namespace poku::readback
