// A small JSON document model with a bounded reader and a stable writer, for files people read
// and keep under version control (project files): object keys keep their order, numbers are
// written in their shortest round-trip form.
#pragma once

#include "base/result.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace poku::json {

class Value {
  public:
    enum class Kind { Null, Bool, Number, String, Array, Object };
    using Array = std::vector<Value>;
    using Member = std::pair<std::string, Value>;
    using Object = std::vector<Member>;

    Value() = default;
    Value(std::nullptr_t) {}
    Value(bool b) : kind_(Kind::Bool), bool_(b) {}
    Value(double d) : kind_(Kind::Number), number_(d) {}
    Value(int i) : kind_(Kind::Number), number_(i) {}
    Value(int64_t i) : kind_(Kind::Number), number_(static_cast<double>(i)) {}
    Value(std::string s) : kind_(Kind::String), string_(std::move(s)) {}
    Value(const char* s) : kind_(Kind::String), string_(s) {}
    Value(Array a) : kind_(Kind::Array), array_(std::move(a)) {}
    Value(Object o) : kind_(Kind::Object), object_(std::move(o)) {}

    Kind kind() const { return kind_; }
    bool isNull() const { return kind_ == Kind::Null; }
    bool isBool() const { return kind_ == Kind::Bool; }
    bool isNumber() const { return kind_ == Kind::Number; }
    bool isString() const { return kind_ == Kind::String; }
    bool isArray() const { return kind_ == Kind::Array; }
    bool isObject() const { return kind_ == Kind::Object; }

    bool asBool() const { return bool_; }
    double asNumber() const { return number_; }
    // The number as a whole number when it is one within the 64-bit range.
    std::optional<int64_t> asInteger() const;
    const std::string& asString() const { return string_; }
    const Array& asArray() const { return array_; }
    Array& asArray() { return array_; }
    const Object& asObject() const { return object_; }
    Object& asObject() { return object_; }

    // The member named `key` of an object, or null when there is none (or this is no object).
    const Value* find(std::string_view key) const;
    // Adds or replaces the member `key` of an object, keeping the order of first insertion.
    void set(std::string key, Value value);

    bool operator==(const Value& other) const = default;

  private:
    Kind kind_ = Kind::Null;
    bool bool_ = false;
    double number_ = 0;
    std::string string_;
    Array array_;
    Object object_;
};

// Nesting and size bounds of the reader.
inline constexpr int kMaxDepth = 64;
inline constexpr size_t kMaxTextBytes = size_t{16} << 20;

// Parses a whole JSON text (RFC 8259; UTF-8; nothing but white space after the value). A refusal
// carries a message with the line and column where the text stops making sense.
Result<Value> parse(std::string_view text);

// The text of `value`: two-space indentation, one member or element per line, a final newline.
std::string write(const Value& value);

} // namespace poku::json
