#pragma once
// The element children of a node, skipping text, CDATA, comments and
// processing instructions.
//
//   for (const xmlNode* child : ChildElementRange(element)) { ... }
//   ChildElementRange(element, "https://...")  // only children in that namespace (any letter case)
//
// The readers of the document file pass no namespace filter.

#include "TarvoCore/file/XMLPointers.hpp"

#include <cstddef>
#include <iterator>
#include <string>
#include <string_view>

namespace TarvoCore::Action::File::Tarvo::Common {

class ElementIterator {
public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = const xmlNode*;
    using difference_type = std::ptrdiff_t;
    using pointer = const xmlNode* const*;
    using reference = const xmlNode*;

    ElementIterator() noexcept = default;
    ElementIterator(const xmlNode* node, const std::string* nameSpace) noexcept;

    [[nodiscard]] const xmlNode* operator*() const noexcept { return node_; }
    ElementIterator& operator++() noexcept;
    ElementIterator operator++(int) noexcept {
        ElementIterator copy = *this;
        ++*this;
        return copy;
    }
    [[nodiscard]] friend bool operator==(const ElementIterator& a, const ElementIterator& b) noexcept {
        return a.node_ == b.node_;
    }

private:
    void skip() noexcept;

    const xmlNode* node_ = nullptr;
    const std::string* nameSpace_ = nullptr;
};

class ChildElementRange {
public:
    explicit ChildElementRange(const xmlNode* parent) noexcept : parent_(parent) {}
    ChildElementRange(const xmlNode* parent, std::string_view nameSpace)
        : parent_(parent), nameSpace_(nameSpace), filtered_(true) {}

    [[nodiscard]] ElementIterator begin() const noexcept {
        return ElementIterator(parent_ != nullptr ? parent_->children : nullptr, filtered_ ? &nameSpace_ : nullptr);
    }
    [[nodiscard]] ElementIterator end() const noexcept { return ElementIterator(); }

private:
    const xmlNode* parent_ = nullptr;
    std::string nameSpace_{};
    bool filtered_ = false;
};

// ASCII case-insensitive equality of an XML name and a text.
[[nodiscard]] bool nameEquals(const xmlChar* name, std::string_view text) noexcept;

} // namespace TarvoCore::Action::File::Tarvo::Common
