#include "TarvoCore/file/ElementTree.hpp"

#include "TarvoCore/file/AttributeData.hpp"
#include "TarvoCore/file/AttributeName.hpp"
#include "TarvoCore/file/KnownElementNames.hpp"

#include <libxml/tree.h>

#include <cstring>
#include <limits>

namespace TarvoCore::Action::File::Tarvo {

namespace {
constexpr std::size_t kMaxHeld = std::numeric_limits<std::uint32_t>::max();
} // namespace

bool ElementTree::open(std::uint16_t name) {
    if (count_ >= kMaxHeld - 1) {
        return false;
    }
    const std::uint32_t index = count_;
    if ((index >> kBlockShift) == blocks_.size()) {
        blocks_.push_back(std::make_unique<Record[]>(std::size_t{kBlockMask} + 1));
    }
    ++count_;
    Record& added = record(index);
    added = Record{};
    added.name = name;
    added.contentBegin = static_cast<std::uint32_t>(text_.size());
    added.contentEnd = added.contentBegin;
    if (!open_.empty()) {
        Open& parent = open_.back();
        if (parent.lastChild == kNone) {
            record(parent.index).firstChild = index;
        } else {
            record(parent.lastChild).next = index;
        }
        parent.lastChild = index;
    }
    open_.push_back(Open{index, kNone});
    return true;
}

std::uint32_t ElementTree::keep(std::string_view value) {
    if (attributes_.size() + value.size() > kMaxHeld) {
        return static_cast<std::uint32_t>(attributes_.size());
    }
    const auto begin = static_cast<std::uint32_t>(attributes_.size());
    attributes_.append(value);
    return begin;
}

void ElementTree::setID(std::string_view value) {
    if (open_.empty()) {
        return;
    }
    const std::uint32_t begin = keep(value);
    Record& element = record(open_.back().index);
    element.idBegin = begin;
    element.idEnd = static_cast<std::uint32_t>(attributes_.size());
    element.hasID = true;
}

void ElementTree::setType(std::string_view value) {
    if (open_.empty()) {
        return;
    }
    const std::uint32_t begin = keep(value);
    Record& element = record(open_.back().index);
    element.typeBegin = begin;
    element.typeEnd = static_cast<std::uint32_t>(attributes_.size());
}

bool ElementTree::text(std::string_view characters) {
    if (text_.size() + characters.size() > kMaxHeld) {
        return false;
    }
    text_.append(characters);
    return true;
}

void ElementTree::close() noexcept {
    if (open_.empty()) {
        return;
    }
    record(open_.back().index).contentEnd = static_cast<std::uint32_t>(text_.size());
    open_.pop_back();
}

void ElementTree::clear() noexcept {
    count_ = 0;
    open_.clear();
    text_.clear();
    attributes_.clear();
}

std::size_t ElementTree::heldBytes() const noexcept {
    return blocks_.size() * (std::size_t{kBlockMask} + 1) * sizeof(Record) + open_.capacity() * sizeof(Open) + text_.capacity() +
           attributes_.capacity();
}

ElementTree ElementTree::fromNode(const _xmlNode* element) {
    ElementTree tree;
    if (element == nullptr || element->type != XML_ELEMENT_NODE) {
        return tree;
    }
    const auto* xsi = reinterpret_cast<const xmlChar*>(Common::AttributeData::XSI::nameSpaceURI);
    const auto* idName = reinterpret_cast<const xmlChar*>(Common::AttributeName::Common::key);
    const auto* typeName = reinterpret_cast<const xmlChar*>(Common::AttributeName::XSI::type);
    const auto nameOf = [](const xmlNode* node) {
        return KnownElementNames::find(reinterpret_cast<const char*>(node->name));
    };
    const auto openElement = [&](const xmlNode* node, std::uint16_t name) {
        (void)tree.open(name);
        for (const xmlAttr* attribute = node->properties; attribute != nullptr; attribute = attribute->next) {
            std::string value;
            for (const xmlNode* part = attribute->children; part != nullptr; part = part->next) {
                if (part->type == XML_TEXT_NODE && part->content != nullptr) {
                    value += reinterpret_cast<const char*>(part->content);
                }
            }
            if (attribute->ns == nullptr && xmlStrEqual(attribute->name, idName) && !tree.record(tree.count_ - 1).hasID) {
                tree.setID(value);
            } else if (attribute->ns != nullptr && xmlStrEqual(attribute->name, typeName) &&
                       xmlStrEqual(attribute->ns->href, xsi)) {
                tree.setType(value);
            }
        }
    };
    // Depth first, without recursion; `kept` tells which open elements are in the tree.
    std::vector<bool> kept;
    openElement(element, nameOf(element));
    kept.push_back(true);
    const xmlNode* node = element->children;
    while (node != nullptr) {
        bool descend = false;
        if ((node->type == XML_TEXT_NODE || node->type == XML_CDATA_SECTION_NODE) && node->content != nullptr) {
            (void)tree.text(reinterpret_cast<const char*>(node->content));
        } else if (node->type == XML_ELEMENT_NODE) {
            const std::uint16_t name = nameOf(node);
            const bool keep = kept.back() && name != KnownElementNames::unknown;
            if (keep) {
                openElement(node, name);
            }
            kept.push_back(keep);
            descend = true;
            if (node->children != nullptr) {
                node = node->children;
                continue;
            }
        }
        // Close what ends here, then go on with the next sibling.
        if (descend) {
            if (kept.back()) {
                tree.close();
            }
            kept.pop_back();
        }
        while (node != nullptr && node->next == nullptr) {
            node = node->parent;
            if (node == element) {
                tree.close();
                return tree;
            }
            if (node != nullptr) {
                if (kept.back()) {
                    tree.close();
                }
                kept.pop_back();
            }
        }
        if (node != nullptr) {
            node = node->next;
        }
    }
    tree.close();
    return tree;
}

} // namespace TarvoCore::Action::File::Tarvo
