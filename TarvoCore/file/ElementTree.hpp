#pragma once
// The elements of one document text as the reader keeps them: no tree of the
// XML library, only what the readers of the format look at. Per element its
// name's number (KnownElementNames), its first child and next sibling, the
// range of its content in one text of the whole document (all character data
// in document order, so the content of an element, the text and CDATA below
// it joined, is one piece of that text), and its `id` and `xsi:type` values.
//
//   ElementTree tree;                          // filled by the reader, in document order:
//   tree.open(name); tree.setID("1F"); tree.text("1.5"); tree.close();
//   for (Element child = tree.root().firstChild(); child; child = child.nextSibling()) { ... }
//   ElementTree copy = ElementTree::fromNode(node);   // a libxml2 subtree (for tests and tools)
//
// Element is a handle (a tree and a number), valid while its tree lives and
// is not changed; the default handle is "no element".
//
// Failure contract: building fails only for exhausted memory
// (std::bad_alloc); open() and text() return false once the kept text would
// pass 4 GiB, and the tree is then unchanged. Reading never fails.

#include <cstdint>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct _xmlNode;

namespace TarvoCore::Action::File::Tarvo {

class ElementTree;

class Element {
public:
    Element() noexcept = default;

    [[nodiscard]] explicit operator bool() const noexcept { return tree_ != nullptr; }
    [[nodiscard]] friend bool operator==(const Element& a, const Element& b) noexcept {
        return a.tree_ == b.tree_ && (a.tree_ == nullptr || a.index_ == b.index_);
    }

    // The name's number (KnownElementNames::unknown for the root of another name).
    [[nodiscard]] std::uint16_t name() const noexcept;
    [[nodiscard]] Element firstChild() const noexcept;
    [[nodiscard]] Element nextSibling() const noexcept;
    // The text and CDATA below the element, joined.
    [[nodiscard]] std::string_view content() const noexcept;
    // The `id` attribute (no namespace): present or not, and its value.
    [[nodiscard]] bool hasID() const noexcept;
    [[nodiscard]] std::string_view id() const noexcept;
    // The `type` attribute of the XML Schema instance namespace; empty when absent.
    [[nodiscard]] std::string_view type() const noexcept;

private:
    friend class ElementTree;
    Element(const ElementTree* tree, std::uint32_t index) noexcept : tree_(tree), index_(index) {}

    const ElementTree* tree_ = nullptr;
    std::uint32_t index_ = 0;
};

// The element children of an element, in document order.
class ElementRange {
public:
    class iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = Element;
        using difference_type = std::ptrdiff_t;
        using pointer = const Element*;
        using reference = Element;

        iterator() noexcept = default;
        explicit iterator(Element at) noexcept : at_(at) {}
        [[nodiscard]] Element operator*() const noexcept { return at_; }
        iterator& operator++() noexcept {
            at_ = at_.nextSibling();
            return *this;
        }
        iterator operator++(int) noexcept {
            iterator copy = *this;
            ++*this;
            return copy;
        }
        [[nodiscard]] friend bool operator==(const iterator& a, const iterator& b) noexcept { return a.at_ == b.at_; }

    private:
        Element at_{};
    };

    explicit ElementRange(Element parent) noexcept : parent_(parent) {}
    [[nodiscard]] iterator begin() const noexcept { return iterator(parent_ ? parent_.firstChild() : Element()); }
    [[nodiscard]] iterator end() const noexcept { return iterator(); }

private:
    Element parent_;
};

class ElementTree {
public:
    ElementTree() noexcept = default;
    ElementTree(ElementTree&&) noexcept = default;
    ElementTree& operator=(ElementTree&&) noexcept = default;
    ElementTree(const ElementTree&) = delete;
    ElementTree& operator=(const ElementTree&) = delete;

    // The first element opened, or none.
    [[nodiscard]] Element root() const noexcept { return count_ == 0 ? Element() : Element(this, 0); }

    // Building, in document order: an element under the innermost open one
    // (the first becomes the root; a second root is never opened by the
    // reader, the parser refuses it), its attributes, text, its end.
    [[nodiscard]] bool open(std::uint16_t name);
    void setID(std::string_view value);
    void setType(std::string_view value);
    [[nodiscard]] bool text(std::string_view characters);
    void close() noexcept;
    // How many elements are open, and the innermost of them (or none).
    [[nodiscard]] std::size_t depth() const noexcept { return open_.size(); }
    [[nodiscard]] Element innermost() const noexcept {
        return open_.empty() ? Element() : Element(this, open_.back().index);
    }
    // Forgets every element, text and attribute, keeping the memory for the
    // next elements: handles into the tree are no longer valid.
    void clear() noexcept;

    // The kept elements of a libxml2 subtree, as the reader keeps a text:
    // elements of unknown names are left out (their text still counts).
    [[nodiscard]] static ElementTree fromNode(const _xmlNode* element);

    // How many elements are kept.
    [[nodiscard]] std::size_t size() const noexcept { return count_; }
    // Bytes held (elements, text and attributes), for the benchmarks.
    [[nodiscard]] std::size_t heldBytes() const noexcept;

private:
    friend class Element;
    static constexpr std::uint32_t kNone = 0xFFFFFFFF;

    struct Record {
        std::uint32_t firstChild = kNone;
        std::uint32_t next = kNone;
        std::uint32_t contentBegin = 0;
        std::uint32_t contentEnd = 0;
        std::uint32_t idBegin = 0;
        std::uint32_t idEnd = 0;
        std::uint32_t typeBegin = 0;
        std::uint32_t typeEnd = 0;
        std::uint16_t name = 0;
        bool hasID = false;
    };
    struct Open {
        std::uint32_t index;
        std::uint32_t lastChild;
    };

    [[nodiscard]] std::uint32_t keep(std::string_view value);

    // Records live in blocks that never move: growing never copies them,
    // and never holds two copies at once. Blocks stay small (1,024 records,
    // 36 KiB), so a small document never pays for setting up records it
    // does not use: each fuzzing run starts from fresh pages.
    static constexpr unsigned kBlockShift = 10;
    static constexpr std::uint32_t kBlockMask = (std::uint32_t{1} << kBlockShift) - 1;
    [[nodiscard]] Record& record(std::uint32_t index) noexcept { return blocks_[index >> kBlockShift][index & kBlockMask]; }
    [[nodiscard]] const Record& record(std::uint32_t index) const noexcept {
        return blocks_[index >> kBlockShift][index & kBlockMask];
    }

    std::vector<std::unique_ptr<Record[]>> blocks_{};
    std::uint32_t count_ = 0;
    std::vector<Open> open_{};
    std::string text_{};
    std::string attributes_{};
};

inline std::uint16_t Element::name() const noexcept { return tree_->record(index_).name; }

inline Element Element::firstChild() const noexcept {
    const std::uint32_t child = tree_->record(index_).firstChild;
    return child == ElementTree::kNone ? Element() : Element(tree_, child);
}

inline Element Element::nextSibling() const noexcept {
    const std::uint32_t next = tree_->record(index_).next;
    return next == ElementTree::kNone ? Element() : Element(tree_, next);
}

inline std::string_view Element::content() const noexcept {
    const auto& record = tree_->record(index_);
    return std::string_view(tree_->text_).substr(record.contentBegin, record.contentEnd - record.contentBegin);
}

inline bool Element::hasID() const noexcept { return tree_->record(index_).hasID; }

inline std::string_view Element::id() const noexcept {
    const auto& record = tree_->record(index_);
    return std::string_view(tree_->attributes_).substr(record.idBegin, record.idEnd - record.idBegin);
}

inline std::string_view Element::type() const noexcept {
    const auto& record = tree_->record(index_);
    return std::string_view(tree_->attributes_).substr(record.typeBegin, record.typeEnd - record.typeBegin);
}

} // namespace TarvoCore::Action::File::Tarvo
