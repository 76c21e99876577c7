// Outcome values shared by both programs: success, or an error code with the message the user is
// shown. Codes with a shared text take it from one table; a refusal with a text of its own
// carries the code Refused and that text.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace poku {

enum class ErrorCode {
    None,
    WriteFailed,   // a file could not be saved
    ReadFailed,    // a file could not be read to its end
    NotFound,      // no regular file at the path (missing, a folder, a device, a FIFO)
    TooLarge,      // a file larger than its reader accepts
    InvalidFormat, // a file whose content its reader does not accept
    Truncated,     // content that ends before a part it states
    Refused,       // any other refusal; the message says which
};

// The message shown for a code (for Refused and None: empty, the refusal has its own).
std::string_view errorText(ErrorCode code);

// The code whose shared text is `text`, else Refused.
ErrorCode errorCodeOf(std::string_view text);

// Success, or a failure with its code and message. `ok` is code == ErrorCode::None.
struct Status {
    bool ok = true;
    ErrorCode code = ErrorCode::None;
    std::string message;

    static Status success() { return {}; }
    static Status failure(ErrorCode code) { return {false, code, std::string(errorText(code))}; }
    static Status failure(ErrorCode code, std::string text) {
        return {false, code, std::move(text)};
    }
    // A failure known by its text: a shared text gives its code, any other is Refused.
    static Status failure(std::string text) {
        const ErrorCode code = errorCodeOf(text);
        return {false, code, std::move(text)};
    }
    explicit operator bool() const { return ok; }
};

// A value, or a failure with its code and message.
template <class T> struct Result {
    std::optional<T> value;
    ErrorCode code = ErrorCode::None;
    std::string message;

    static Result of(T v) { return {std::move(v), ErrorCode::None, {}}; }
    static Result failure(ErrorCode code) {
        return {std::nullopt, code, std::string(errorText(code))};
    }
    static Result failure(ErrorCode code, std::string text) {
        return {std::nullopt, code, std::move(text)};
    }
    static Result failure(std::string text) {
        const ErrorCode code = errorCodeOf(text);
        return {std::nullopt, code, std::move(text)};
    }
    static Result failure(const Status& status) {
        return {std::nullopt, status.code, status.message};
    }
    explicit operator bool() const { return value.has_value(); }
    T& operator*() { return *value; }
    const T& operator*() const { return *value; }
    T* operator->() { return &*value; }
    const T* operator->() const { return &*value; }
    // The outcome without the value.
    Status status() const { return value ? Status::success() : Status{false, code, message}; }
};

// The shared texts, for callers that compose or compare messages.
inline constexpr const char* kUnableToWrite = "Unable to write file!";
inline constexpr const char* kUnableToRead = "Unable to read file!";
inline constexpr const char* kInvalidFormat = "Invalid file format!";

} // namespace poku
