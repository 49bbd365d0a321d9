#include "TarvoCore/file/ChildElementRange.hpp"

#include <cstring>

namespace TarvoCore::Action::File::Tarvo::Common {

namespace {
[[nodiscard]] char lower(char c) noexcept {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}
} // namespace

bool nameEquals(const xmlChar* name, std::string_view text) noexcept {
    if (name == nullptr) {
        return false;
    }
    const char* n = reinterpret_cast<const char*>(name);
    const std::size_t length = std::strlen(n);
    if (length != text.size()) {
        return false;
    }
    for (std::size_t i = 0; i < length; ++i) {
        if (lower(n[i]) != lower(text[i])) {
            return false;
        }
    }
    return true;
}

ElementIterator::ElementIterator(const xmlNode* node, const std::string* nameSpace) noexcept
    : node_(node), nameSpace_(nameSpace) {
    skip();
}

ElementIterator& ElementIterator::operator++() noexcept {
    if (node_ != nullptr) {
        node_ = node_->next;
        skip();
    }
    return *this;
}

void ElementIterator::skip() noexcept {
    while (node_ != nullptr) {
        if (node_->type == XML_ELEMENT_NODE) {
            if (nameSpace_ == nullptr) {
                return;
            }
            if (node_->ns != nullptr && nameEquals(node_->ns->href, *nameSpace_)) {
                return;
            }
        }
        node_ = node_->next;
    }
}

} // namespace TarvoCore::Action::File::Tarvo::Common
