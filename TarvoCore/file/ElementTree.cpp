/*
 * Builds a compact element tree in document order and can undo its most recent part. Opening an
 * element appends a record and links it to its parent or to the sibling before it. Character data
 * goes into one shared run of bytes, and closing an element fixes the end of its range there.
 * Attribute values go into a second run, so they have to be set before any child's values follow.
 * Records hold 32-bit offsets into both runs, hence the size checks. fromNode drives the same
 * calls from a libxml2 subtree.
 */
#include "TarvoCore/file/ElementTree.hpp"

#include "TarvoCore/file/AttributeData.hpp"
#include "TarvoCore/file/AttributeName.hpp"
#include "TarvoCore/file/KnownElementNames.hpp"

#include <libxml/tree.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>

namespace TarvoCore::Action::File::Tarvo {

namespace {
constexpr std::size_t kMaxHeld = std::numeric_limits<std::uint32_t>::max();
} // namespace

ElementTree::Bytes& ElementTree::Bytes::operator=(Bytes&& other) noexcept {
    // Without this check a self-move would free the block and then keep the freed pointer.
    if (this != &other) {
        std::free(data_);
        data_ = std::exchange(other.data_, nullptr);
        size_ = std::exchange(other.size_, 0);
        capacity_ = std::exchange(other.capacity_, 0);
    }
    return *this;
}

ElementTree::Bytes::~Bytes() { std::free(data_); }

void ElementTree::Bytes::append(const char* bytes, std::size_t count) {
    if (count == 0) {
        return;
    }
    if (capacity_ - size_ < count) {
        // Doubling keeps repeated appends cheap, but a larger request gets just what it needs:
        // with 256 bytes full, adding 10 asks for 512 and adding 1,000 asks for 1,256.
        const std::size_t wanted = std::max({size_ + count, 2 * capacity_, std::size_t{256}});
        void* grown = std::realloc(data_, wanted);
        // On failure realloc leaves the old block alone, so data_ still owns it and is replaced
        // only after this check.
        if (grown == nullptr) {
            throw std::bad_alloc();
        }
        data_ = static_cast<char*>(grown);
        capacity_ = wanted;
    }
    std::memcpy(data_ + size_, bytes, count);
    size_ += count;
}

bool ElementTree::open(std::uint16_t name) {
    // Keeps every element number below kNone, which marks a missing link.
    if (count_ >= kMaxHeld - 1) {
        return false;
    }
    const std::uint32_t index = count_;
    if ((index >> kBlockShift) == blocks_.size()) {
        blocks_.push_back(std::make_unique<Record[]>(std::size_t{kBlockMask} + 1));
    }
    ++count_;
    Record& added = record(index);
    // Blocks outlive clear and dropSince, so a reused record may still hold an older element's
    // links and flags.
    added = Record{};
    added.name = name;
    added.contentBegin = static_cast<std::uint32_t>(text_.size());
    added.contentEnd = added.contentBegin;
    if (!open_.empty()) {
        Open& parent = open_.back();
        if (parent.lastChild == kNone) {
            // Nothing was opened since the parent: this is the element after it.
            record(parent.index).flags |= kHasChild;
        } else {
            record(parent.lastChild).next = index;
        }
        parent.lastChild = index;
    }
    open_.push_back(Open{index, kNone});
    return true;
}

// Stores a value as a 4-byte length and its bytes. An id of "1F" followed by a type of "T" takes 4
// + 2 + 4 + 1 = 11 bytes, and the element records only where the first entry begins, so nothing
// may be appended between the two.
void ElementTree::keep(std::string_view value, std::uint8_t flag) {
    if (open_.empty()) {
        return;
    }
    Record& element = record(open_.back().index);
    if ((element.flags & flag) != 0) {
        return;
    }
    if (attributes_.size() + 4 > kMaxHeld) {
        return;
    }
    // A value that would pass the limit is kept empty.
    const std::uint32_t length =
        attributes_.size() + 4 + value.size() > kMaxHeld ? 0 : static_cast<std::uint32_t>(value.size());
    if ((element.flags & (kHasID | kHasType)) == 0) {
        element.attributes = static_cast<std::uint32_t>(attributes_.size());
    } else if (flag == kHasID) {
        // An id that finds a flag already set comes after the type; id() and type() need this to
        // pick the right entry.
        element.flags |= kTypeFirst;
    }
    char prefix[4];
    std::memcpy(prefix, &length, sizeof prefix);
    attributes_.append(prefix, sizeof prefix);
    attributes_.append(value.data(), length);
    element.flags |= flag;
}

// The second entry is found by skipping the first: for "1F" and "T" it starts 4 + 2 = 6 bytes in.
// Entries have no alignment, so lengths are copied out with memcpy.
std::string_view ElementTree::attribute(const Record& element, bool second) const noexcept {
    std::size_t at = element.attributes;
    std::uint32_t length = 0;
    std::memcpy(&length, attributes_.data() + at, sizeof length);
    if (second) {
        at += 4 + length;
        std::memcpy(&length, attributes_.data() + at, sizeof length);
    }
    return std::string_view(attributes_.data() + at + 4, length);
}

void ElementTree::setID(std::string_view value) { keep(value, kHasID); }

void ElementTree::setType(std::string_view value) { keep(value, kHasType); }

bool ElementTree::text(std::string_view characters) {
    if (text_.size() + characters.size() > kMaxHeld) {
        return false;
    }
    text_.append(characters.data(), characters.size());
    return true;
}

void ElementTree::close() noexcept {
    if (open_.empty()) {
        return;
    }
    // The range takes in the children's text too: for "1", a child holding "2", then "3", the
    // child gets 1 to 2 and the parent 0 to 3. Until an element is closed its content() is empty.
    record(open_.back().index).contentEnd = static_cast<std::uint32_t>(text_.size());
    open_.pop_back();
}

void ElementTree::clear() noexcept {
    count_ = 0;
    open_.clear();
    text_.clear();
    attributes_.clear();
}

ElementTree::Mark ElementTree::mark() const noexcept {
    return Mark{count_, open_.empty() ? kNone : open_.back().lastChild, text_.size(), attributes_.size()};
}

void ElementTree::dropSince(const Mark& mark) noexcept {
    // Does nothing when the mark lies past the current end or an element opened since the mark is
    // still open, as open_ would then name a forgotten record.
    if (mark.count > count_ || open_.empty() || open_.back().index >= mark.count) {
        return;
    }
    count_ = mark.count;
    text_.shrink(mark.text);
    attributes_.shrink(mark.attributes);
    Open& innermost = open_.back();
    innermost.lastChild = mark.lastChild;
    // The last child at the mark must lose its link to what was dropped. If there was none, the
    // parent's flag goes instead, because firstChild() would otherwise return the next number
    // whatever it holds.
    if (mark.lastChild == kNone) {
        record(innermost.index).flags &= static_cast<std::uint8_t>(~kHasChild);
    } else {
        record(mark.lastChild).next = kNone;
    }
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
            if (attribute->ns == nullptr && xmlStrEqual(attribute->name, idName)) {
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
            // Below an unknown element nothing is kept, not even known names, but the text there
            // still joins the innermost kept element.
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
        // A node without a next sibling ends its parent, so climb until a sibling is found. kept
        // has one entry for each element on the path and must be popped at each step up.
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
    // Reached only when the root has no children; otherwise the climb above returns.
    tree.close();
    return tree;
}

} // namespace TarvoCore::Action::File::Tarvo
