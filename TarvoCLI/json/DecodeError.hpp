#pragma once
// The error every decoding of agent JSON throws: where in the JSON the fault
// lies, what is wrong and, when known, the values that would have been
// accepted.
//
//   throw DecodeError("nameTransform", "Unknown value 7", {"None", "CamelCase"});
//   error.description();   // "nameTransform: Unknown value 7. Allowed values: None, CamelCase"
//   memberPath("", "tasks");  elementPath("tasks", 2);   // "tasks", "tasks[2]"
//
// Paths: the top level is empty; a member appends "." and its name (the
// name alone at the top); an array element appends "[", its index and "]".

#include <cstddef>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

namespace TarvoCLI::JSON {

class DecodeError : public std::exception {
public:
    DecodeError(std::string path, std::string message, std::vector<std::string> allowed = {});

    [[nodiscard]] const std::string& path() const noexcept { return path_; }
    [[nodiscard]] const std::string& message() const noexcept { return message_; }
    [[nodiscard]] const std::vector<std::string>& allowed() const noexcept { return allowed_; }

    // The path and ": " when there is a path, the message, and
    // ". Allowed values: " with the allowed values joined by ", " when any.
    [[nodiscard]] const std::string& description() const noexcept { return description_; }
    [[nodiscard]] const char* what() const noexcept override { return description_.c_str(); }

    [[nodiscard]] friend bool operator==(const DecodeError& a, const DecodeError& b) noexcept {
        return a.path_ == b.path_ && a.message_ == b.message_ && a.allowed_ == b.allowed_;
    }

private:
    std::string path_;
    std::string message_;
    std::vector<std::string> allowed_;
    std::string description_;
};

[[nodiscard]] std::string memberPath(std::string_view path, std::string_view member);
[[nodiscard]] std::string elementPath(std::string_view path, std::size_t index);

} // namespace TarvoCLI::JSON
