// Outcome values of core and export operations: a refusal carries the system's own message text.
#pragma once

#include <optional>
#include <string>
#include <utility>

namespace poku {

// Success, or a refusal with the message the user is shown.
struct Status {
    bool ok = true;
    std::string message;

    static Status success() { return {}; }
    static Status failure(std::string text) { return {false, std::move(text)}; }
    explicit operator bool() const { return ok; }
};

// A value, or a refusal with its message.
template <class T> struct Result {
    std::optional<T> value;
    std::string message;

    static Result of(T v) { return {std::move(v), {}}; }
    static Result failure(std::string text) { return {std::nullopt, std::move(text)}; }
    explicit operator bool() const { return value.has_value(); }
    T& operator*() { return *value; }
    const T& operator*() const { return *value; }
    T* operator->() { return &*value; }
    const T* operator->() const { return &*value; }
};

// The file messages shared by several windows.
inline constexpr const char* kUnableToWrite = "Unable to write file!";
inline constexpr const char* kUnableToRead = "Unable to read file!";
inline constexpr const char* kInvalidFormat = "Invalid file format!";

} // namespace poku
