// JSON reading (recursive descent over bounded depth and size) and writing.
#include "base/json.h"

#include <charconv>
#include <cmath>

namespace poku::json {

// Turns JSON text into a tree of Value and a tree back into text. parse() refuses oversized text,
// then hands the rest to a Parser, whose methods call each other by the first character of each
// value and move one shared position forward; the first refusal ends the whole parse, so no
// partial tree comes out. write() walks a tree recursively and appends to a single string. The
// Value members defined here look up and replace object members by linear scan, since objects are
// plain vectors that keep insertion order.
std::optional<int64_t> Value::asInteger() const {
    // A fraction fails the floor test, so 2.5 gives nothing while 3.0 gives 3. The bound is 2^53:
    // beyond it a double no longer holds each whole number exactly, so a result could differ from
    // the number that was written.
    if (kind_ != Kind::Number || !std::isfinite(number_) || std::floor(number_) != number_ ||
        std::fabs(number_) > 9007199254740992.0)
        return std::nullopt;
    return static_cast<int64_t>(number_);
}

// The returned pointer points into this object's vector, so a later set() that appends a member
// may reallocate and leave it dangling.
const Value* Value::find(std::string_view key) const {
    if (kind_ != Kind::Object) return nullptr;
    for (const Member& m : object_)
        if (m.first == key) return &m.second;
    return nullptr;
}

void Value::set(std::string key, Value value) {
    // A value of another kind is replaced by an empty object first, so whatever it held is lost.
    if (kind_ != Kind::Object) *this = Value(Object{});
    for (Member& m : object_)
        if (m.first == key) {
            // Replacing in place keeps the member's position; only a new key goes to the end.
            m.second = std::move(value);
            return;
        }
    object_.emplace_back(std::move(key), std::move(value));
}

namespace {

// One parser serves one text. The bool methods return false after recording a message and leave
// pos_ where they stopped, which failure() turns into line and column; on success pos_ stands just
// past what they consumed.
class Parser {
  public:
    explicit Parser(std::string_view text) : text_(text) {}

    Result<Value> document() {
        skipSpace();
        Value v;
        if (!value(v, 0)) return failure();
        skipSpace();
        // The comma operator records the message before failure() builds the result from it.
        if (pos_ != text_.size()) return fail("text after the value"), failure();
        return Result<Value>::of(std::move(v));
    }

  private:
    std::string_view text_;
    size_t pos_ = 0;
    std::string error_;

    Result<Value> failure() const {
        size_t line = 1, column = 1;
        for (size_t i = 0; i < pos_ && i < text_.size(); ++i) {
            if (text_[i] == '\n') {
                ++line;
                column = 1;
            } else {
                ++column;
            }
        }
        return Result<Value>::failure(ErrorCode::InvalidFormat,
                                      error_ + " at line " + std::to_string(line) + ", column " +
                                          std::to_string(column));
    }
    bool fail(const char* what) {
        // The first message wins, so the innermost and most precise reason survives when a caller
        // adds its own; string() relies on this after hex4() fails.
        if (error_.empty()) error_ = what;
        return false;
    }
    // Exactly the four white space characters of JSON; std::isspace would accept more, such as a
    // vertical tab.
    void skipSpace() {
        while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\t' ||
                                       text_[pos_] == '\n' || text_[pos_] == '\r'))
            ++pos_;
    }
    bool literal(std::string_view word) {
        // substr() stops at the end of the text, so a cut-off word such as "tr" simply compares
        // unequal. What follows the word is left to the caller: "truex" passes here and is refused
        // in document() as text after the value.
        if (text_.substr(pos_, word.size()) != word) return fail("unknown word");
        pos_ += word.size();
        return true;
    }

    bool value(Value& out, int depth) {
        // The outermost value has depth 0 and each object or array adds one, so depth 64 is still
        // accepted and 65 refused. This bounds the recursion, and with it the stack that a text of
        // many opening brackets can use.
        if (depth > kMaxDepth) return fail("too deeply nested");
        if (pos_ >= text_.size()) return fail("a value expected");
        switch (text_[pos_]) {
        case '{':
            return object(out, depth);
        case '[':
            return array(out, depth);
        case '"': {
            std::string s;
            if (!string(s)) return false;
            out = Value(std::move(s));
            return true;
        }
        case 't':
            // The value is set before the word is checked; that does no harm, as a false return
            // discards the tree.
            out = Value(true);
            return literal("true");
        case 'f':
            out = Value(false);
            return literal("false");
        case 'n':
            out = Value();
            return literal("null");
        default:
            // Any other character lands here, so number() also reports stray ones such as ']' or
            // '+' as "a value expected".
            return number(out);
        }
    }

    bool object(Value& out, int depth) {
        ++pos_;
        Value::Object members;
        skipSpace();
        // Only here, before the first member, may '}' follow directly. After a comma the loop
        // insists on a key, so {"a":1,} is refused.
        if (pos_ < text_.size() && text_[pos_] == '}') {
            ++pos_;
            out = Value(std::move(members));
            return true;
        }
        while (true) {
            skipSpace();
            std::string key;
            if (pos_ >= text_.size() || text_[pos_] != '"') return fail("a key expected");
            if (!string(key)) return false;
            for (const auto& m : members)
                if (m.first == key) return fail("a key given twice");
            skipSpace();
            if (pos_ >= text_.size() || text_[pos_] != ':') return fail("':' expected");
            ++pos_;
            skipSpace();
            Value v;
            if (!value(v, depth + 1)) return false;
            members.emplace_back(std::move(key), std::move(v));
            skipSpace();
            if (pos_ < text_.size() && text_[pos_] == ',') {
                ++pos_;
                continue;
            }
            if (pos_ < text_.size() && text_[pos_] == '}') {
                ++pos_;
                out = Value(std::move(members));
                return true;
            }
            return fail("',' or '}' expected");
        }
    }

    bool array(Value& out, int depth) {
        ++pos_;
        Value::Array items;
        skipSpace();
        // As with objects, the closing bracket is accepted without an item only here; in [1,] the
        // value after the comma is missing and the parse fails.
        if (pos_ < text_.size() && text_[pos_] == ']') {
            ++pos_;
            out = Value(std::move(items));
            return true;
        }
        while (true) {
            skipSpace();
            Value v;
            if (!value(v, depth + 1)) return false;
            items.push_back(std::move(v));
            skipSpace();
            if (pos_ < text_.size() && text_[pos_] == ',') {
                ++pos_;
                continue;
            }
            if (pos_ < text_.size() && text_[pos_] == ']') {
                ++pos_;
                out = Value(std::move(items));
                return true;
            }
            return fail("',' or ']' expected");
        }
    }

    // Checks the JSON grammar by hand before converting, because std::from_chars alone is more
    // lenient: it would take "01", "1." or "inf".
    bool number(Value& out) {
        const size_t start = pos_;
        if (pos_ < text_.size() && text_[pos_] == '-') ++pos_;
        auto digits = [&] {
            const size_t from = pos_;
            while (pos_ < text_.size() && text_[pos_] >= '0' && text_[pos_] <= '9')
                ++pos_;
            return pos_ - from;
        };
        const size_t intStart = pos_;
        if (digits() == 0) return fail("a value expected");
        // The digit count is at least 1 here, so reading text_[intStart] is within bounds. "0" and
        // "0.5" pass, "007" does not.
        if (text_[intStart] == '0' && pos_ - intStart > 1) return fail("a number with a leading 0");
        if (pos_ < text_.size() && text_[pos_] == '.') {
            ++pos_;
            if (digits() == 0) return fail("digits expected after '.'");
        }
        if (pos_ < text_.size() && (text_[pos_] == 'e' || text_[pos_] == 'E')) {
            ++pos_;
            if (pos_ < text_.size() && (text_[pos_] == '+' || text_[pos_] == '-')) ++pos_;
            if (digits() == 0) return fail("digits expected in the exponent");
        }
        double d = 0;
        // The conversion ignores the locale, so '.' is the decimal point everywhere. It must
        // consume exactly the span scanned above; 1e999 fits no double and is refused.
        const auto [ptr, ec] = std::from_chars(text_.data() + start, text_.data() + pos_, d);
        if (ec != std::errc() || ptr != text_.data() + pos_ || !std::isfinite(d))
            return fail("a number out of range");
        out = Value(d);
        return true;
    }

    // Encodes one code point by its size, six bits per continuation byte. U+20AC takes the
    // three-byte branch: 0xE0|2, 0x80|2, 0x80|0x2C, giving E2 82 AC. Surrogates are refused by
    // string() before the call.
    static void appendUtf8(std::string& s, uint32_t cp) {
        if (cp < 0x80) {
            s += static_cast<char>(cp);
        } else if (cp < 0x800) {
            s += static_cast<char>(0xC0 | (cp >> 6));
            s += static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            s += static_cast<char>(0xE0 | (cp >> 12));
            s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            s += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            s += static_cast<char>(0xF0 | (cp >> 18));
            s += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            s += static_cast<char>(0x80 | (cp & 0x3F));
        }
    }

    bool hex4(uint32_t& v) {
        // pos_ stands just past the 'u'; checking all four characters at once lets the loop read
        // without further bounds tests.
        if (pos_ + 4 > text_.size()) return fail("four hex digits expected after \\u");
        v = 0;
        for (int i = 0; i < 4; ++i) {
            const char c = text_[pos_++];
            v <<= 4;
            if (c >= '0' && c <= '9')
                v |= static_cast<uint32_t>(c - '0');
            else if (c >= 'a' && c <= 'f')
                v |= static_cast<uint32_t>(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F')
                v |= static_cast<uint32_t>(c - 'A' + 10);
            else
                return fail("four hex digits expected after \\u");
        }
        return true;
    }

    // A UTF-8 sequence starting at pos_, checked for shape (no overlong or surrogate forms).
    bool utf8(std::string& s) {
        const auto b0 = static_cast<uint8_t>(text_[pos_]);
        int extra = b0 >= 0xF0 && b0 <= 0xF4  ? 3
                    : b0 >= 0xE0              ? 2
                    : b0 >= 0xC2 && b0 < 0xE0 ? 1
                                              : -1;
        // pos_ + extra is the index of the last byte of the sequence, so it must lie below the
        // text size for the loop to index freely.
        if (extra < 0 || pos_ + static_cast<size_t>(extra) >= text_.size())
            return fail("text that is not UTF-8");
        // The mask keeps the payload bits of the lead byte: 0x1F, 0x0F or 0x07 for one, two or
        // three continuation bytes. For C3 A9 that is 3, then (3 << 6) | 0x29 = 0xE9.
        uint32_t cp = b0 & (0x3F >> extra);
        for (int i = 1; i <= extra; ++i) {
            const auto b = static_cast<uint8_t>(text_[pos_ + static_cast<size_t>(i)]);
            if ((b & 0xC0) != 0x80) return fail("text that is not UTF-8");
            cp = (cp << 6) | (b & 0x3F);
        }
        // Catches code points that a shorter sequence could hold, such as E0 80 AF for 0x2F, and
        // surrogates such as ED A0 80 for 0xD800. Two-byte forms need no such test, as a lead byte
        // from C2 up already means at least 0x80.
        if ((extra == 2 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))) ||
            (extra == 3 && (cp < 0x10000 || cp > 0x10FFFF)))
            return fail("text that is not UTF-8");
        s.append(text_.substr(pos_, static_cast<size_t>(extra) + 1));
        pos_ += static_cast<size_t>(extra) + 1;
        return true;
    }

    // Enters with pos_ on the opening quote, which both callers have checked, and appends the
    // decoded text to s.
    bool string(std::string& s) {
        ++pos_;
        while (true) {
            if (pos_ >= text_.size()) return fail("a string that does not end");
            const char c = text_[pos_];
            if (c == '"') {
                ++pos_;
                return true;
            }
            // The cast matters where char is signed: bytes from 0x80 up would be negative and be
            // taken for control characters.
            if (static_cast<unsigned char>(c) < 0x20)
                return fail("a control character in a string");
            if (c == '\\') {
                if (++pos_ >= text_.size()) return fail("a string that does not end");
                const char e = text_[pos_++];
                switch (e) {
                case '"':
                    s += '"';
                    break;
                case '\\':
                    s += '\\';
                    break;
                case '/':
                    s += '/';
                    break;
                case 'b':
                    s += '\b';
                    break;
                case 'f':
                    s += '\f';
                    break;
                case 'n':
                    s += '\n';
                    break;
                case 'r':
                    s += '\r';
                    break;
                case 't':
                    s += '\t';
                    break;
                case 'u': {
                    uint32_t cp = 0;
                    if (!hex4(cp)) return false;
                    if (cp >= 0xD800 && cp <= 0xDBFF) {
                        uint32_t low = 0;
                        if (text_.substr(pos_, 2) != "\\u") return fail("a lone surrogate");
                        pos_ += 2;
                        if (!hex4(low) || low < 0xDC00 || low > 0xDFFF)
                            return fail("a lone surrogate");
                        cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                    } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
                        return fail("a lone surrogate");
                    }
                    appendUtf8(s, cp);
                    break;
                }
                default:
                    return fail("an unknown escape");
                }
            } else if (static_cast<unsigned char>(c) < 0x80) {
                s += c;
                ++pos_;
            } else if (!utf8(s)) {
                return false;
            }
        }
    }
};

void writeString(std::string& out, const std::string& s) {
    out += '"';
    for (const char c : s) {
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (static_cast<unsigned char>(c) < 0x20) {
                static const char* const hex = "0123456789abcdef";
                out += "\\u00";
                out += hex[(c >> 4) & 0xF];
                out += hex[c & 0xF];
            } else {
                out += c;
            }
        }
    }
    out += '"';
}

void writeNumber(std::string& out, double d) {
    char buffer[32];
    // Without a precision argument to_chars writes the shortest text that reads back as the same
    // double, 0.1 as "0.1" and 3.0 as "3". The longest takes 24 characters, so the buffer
    // suffices.
    const auto [ptr, ec] = std::to_chars(buffer, buffer + sizeof buffer, d);
    out.append(buffer, ec == std::errc() ? ptr : buffer);
}

// `indent` is a nesting level, not a count of spaces. The value starts where the caller left off,
// after a key or after the indentation; `pad` only serves the closing bracket and `inner` the
// children.
void writeValue(std::string& out, const Value& v, int indent) {
    const std::string pad(static_cast<size_t>(indent) * 2, ' ');
    const std::string inner(static_cast<size_t>(indent + 1) * 2, ' ');
    switch (v.kind()) {
    case Value::Kind::Null:
        out += "null";
        break;
    case Value::Kind::Bool:
        out += v.asBool() ? "true" : "false";
        break;
    case Value::Kind::Number:
        writeNumber(out, v.asNumber());
        break;
    case Value::Kind::String:
        writeString(out, v.asString());
        break;
    case Value::Kind::Array: {
        if (v.asArray().empty()) {
            out += "[]";
            break;
        }
        // Arrays of numbers (a curve's values) stay on one line each; others one item a line.
        bool numbers = true;
        for (const Value& item : v.asArray())
            numbers = numbers && item.isNumber();
        out += '[';
        bool first = true;
        for (const Value& item : v.asArray()) {
            // Numbers are joined as [1, 2, 3]. In an array of such arrays the outer one is not all
            // numbers, so each inner array gets its own line.
            out += first ? "" : ",";
            if (numbers) {
                out += first ? "" : " ";
            } else {
                out += "\n" + inner;
            }
            writeValue(out, item, indent + 1);
            first = false;
        }
        if (!numbers) out += "\n" + pad;
        out += ']';
        break;
    }
    case Value::Kind::Object: {
        if (v.asObject().empty()) {
            out += "{}";
            break;
        }
        out += '{';
        bool first = true;
        for (const auto& [key, item] : v.asObject()) {
            out += first ? "\n" : ",\n";
            out += inner;
            writeString(out, key);
            out += ": ";
            writeValue(out, item, indent + 1);
            first = false;
        }
        out += "\n" + pad + "}";
        break;
    }
    }
}

} // namespace

Result<Value> parse(std::string_view text) {
    // Checked before any parsing, which bounds the work and memory a text can cost; a text of
    // exactly the limit is accepted.
    if (text.size() > kMaxTextBytes)
        return Result<Value>::failure(ErrorCode::TooLarge, "a text larger than 16 MiB");
    return Parser(text).document();
}

std::string write(const Value& value) {
    std::string out;
    writeValue(out, value, 0);
    // The final newline does not disturb reading back, as document() skips white space after the
    // value.
    out += '\n';
    return out;
}

} // namespace poku::json
