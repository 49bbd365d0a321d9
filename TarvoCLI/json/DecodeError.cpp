#include "TarvoCLI/json/DecodeError.hpp"

#include <utility>

namespace TarvoCLI::JSON {

DecodeError::DecodeError(std::string path, std::string message, std::vector<std::string> allowed)
    : path_(std::move(path)), message_(std::move(message)), allowed_(std::move(allowed)) {
    if (!path_.empty()) {
        description_ = path_ + ": ";
    }
    description_ += message_;
    if (!allowed_.empty()) {
        description_ += ". Allowed values: ";
        for (std::size_t i = 0; i < allowed_.size(); ++i) {
            if (i > 0) {
                description_ += ", ";
            }
            description_ += allowed_[i];
        }
    }
}

std::string memberPath(std::string_view path, std::string_view member) {
    if (path.empty()) {
        return std::string(member);
    }
    std::string result;
    result.reserve(path.size() + 1 + member.size());
    result.append(path).append(".").append(member);
    return result;
}

std::string elementPath(std::string_view path, std::size_t index) {
    std::string result(path);
    result.append("[").append(std::to_string(index)).append("]");
    return result;
}

} // namespace TarvoCLI::JSON
