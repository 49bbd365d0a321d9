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
#include <utility>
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
    // reader, the parser refuses it), its attributes (right after it opens,
    // before any child; the first `id` and the first type count), text,
    // its end.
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

    // Where the tree ends now. Elements opened after a mark, when all of
    // them are closed again and lie inside the element that was innermost
    // at the mark (still open), can be forgotten with their text and
    // attributes: the tree is then as it was at the mark, and handles to
    // those elements are no longer valid. The reader reads the layers of a
    // page so, one at a time.
    struct Mark {
        std::uint32_t count = 0;
        std::uint32_t lastChild = 0;
        std::size_t text = 0;
        std::size_t attributes = 0;
    };
    [[nodiscard]] Mark mark() const noexcept;
    void dropSince(const Mark& mark) noexcept;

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

    // A growing run of bytes. It grows through realloc, so a large run (the
    // Base64 text of an image) is moved by the system's page remapping
    // instead of being copied into a buffer twice its size.
    class Bytes {
    public:
        Bytes() noexcept = default;
        Bytes(Bytes&& other) noexcept
            : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0)),
              capacity_(std::exchange(other.capacity_, 0)) {}
        Bytes& operator=(Bytes&& other) noexcept;
        Bytes(const Bytes&) = delete;
        Bytes& operator=(const Bytes&) = delete;
        ~Bytes();

        // Throws std::bad_alloc when the memory is exhausted; the bytes are then unchanged.
        void append(const char* bytes, std::size_t count);
        void clear() noexcept { size_ = 0; }
        void shrink(std::size_t size) noexcept { size_ = size < size_ ? size : size_; }
        [[nodiscard]] std::size_t size() const noexcept { return size_; }
        [[nodiscard]] std::size_t capacity() const noexcept { return capacity_; }
        [[nodiscard]] const char* data() const noexcept { return data_; }

    private:
        char* data_ = nullptr;
        std::size_t size_ = 0;
        std::size_t capacity_ = 0;
    };

    // An element's record. Its first child, when it has one, is the next
    // element opened after it (elements are numbered in document order), so
    // only a flag tells it. Its `id` and `type` values lie in one block of
    // the attribute bytes, each a 4-byte length and the value, in the order
    // they were set.
    struct Record {
        std::uint32_t next = kNone;
        std::uint32_t contentBegin = 0;
        std::uint32_t contentEnd = 0;
        std::uint32_t attributes = 0;
        std::uint16_t name = 0;
        std::uint8_t flags = 0;
    };
    static constexpr std::uint8_t kHasChild = 1;
    static constexpr std::uint8_t kHasID = 2;
    static constexpr std::uint8_t kHasType = 4;
    static constexpr std::uint8_t kTypeFirst = 8;
    struct Open {
        std::uint32_t index;
        std::uint32_t lastChild;
    };

    // Appends one value to the innermost element's attribute block.
    void keep(std::string_view value, std::uint8_t flag);
    // The value of an attribute block's entry: the first or the second.
    [[nodiscard]] std::string_view attribute(const Record& record, bool second) const noexcept;

    // Records live in blocks that never move: growing never copies them,
    // and never holds two copies at once. Blocks stay small (1,024 records,
    // 20 KiB), so a small document never pays for setting up records it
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
    Bytes text_{};
    Bytes attributes_{};
};

inline std::uint16_t Element::name() const noexcept { return tree_->record(index_).name; }

inline Element Element::firstChild() const noexcept {
    return (tree_->record(index_).flags & ElementTree::kHasChild) != 0 ? Element(tree_, index_ + 1) : Element();
}

inline Element Element::nextSibling() const noexcept {
    const std::uint32_t next = tree_->record(index_).next;
    return next == ElementTree::kNone ? Element() : Element(tree_, next);
}

inline std::string_view Element::content() const noexcept {
    const auto& record = tree_->record(index_);
    return std::string_view(tree_->text_.data() + record.contentBegin, record.contentEnd - record.contentBegin);
}

inline bool Element::hasID() const noexcept { return (tree_->record(index_).flags & ElementTree::kHasID) != 0; }

inline std::string_view Element::id() const noexcept {
    const auto& record = tree_->record(index_);
    if ((record.flags & ElementTree::kHasID) == 0) {
        return {};
    }
    return tree_->attribute(record, (record.flags & ElementTree::kTypeFirst) != 0);
}

inline std::string_view Element::type() const noexcept {
    const auto& record = tree_->record(index_);
    if ((record.flags & ElementTree::kHasType) == 0) {
        return {};
    }
    return tree_->attribute(record, (record.flags & (ElementTree::kHasID | ElementTree::kTypeFirst)) == ElementTree::kHasID);
}

} // namespace TarvoCore::Action::File::Tarvo
