/*
 * Turns an element name into a small number through a hash table built once per process. Building
 * walks the described record types from the document and the snippet down, gathering member names
 * and list item names beside a fixed set of root and format names. Each new name takes the next
 * number, so numbers follow the order of gathering and can shift when a record gains a member;
 * they hold for one run only. A lookup folds case while hashing, then compares candidates without
 * regard to case.
 */
#include "TarvoCore/file/KnownElementNames.hpp"

#include "TarvoCore/file/MaterialFormat.hpp"
#include "TarvoCore/file/PageFormat.hpp"
#include "TarvoCore/file/RecordFormat.hpp"

#include <string>
#include <typeindex>
#include <unordered_set>
#include <vector>

namespace TarvoCore::Action::File::Tarvo::KnownElementNames {

namespace {

[[nodiscard]] char lower(char c) noexcept { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Letters are folded before they are mixed in, so "pageList" and "PAGELIST" start at the same
// slot. The cast keeps bytes from 0x80 up from being sign-extended into the high bits where char
// is signed.
[[nodiscard]] std::uint64_t hashOf(std::string_view name) noexcept {
    std::uint64_t hash = 14695981039346656037ULL;
    for (const char c : name) {
        hash = (hash ^ static_cast<unsigned char>(lower(c))) * 1099511628211ULL;
    }
    return hash;
}

// An open-addressing table of the lower-case names.
class Table {
public:
    Table() {
        collectRoots();
        std::size_t size = 64;
        // The size stays a power of two so that size - 1 works as a mask, and at least four times
        // the name count: 100 names take it from 64 to 512. At most a quarter is filled, so
        // probing is sure to meet an empty slot.
        while (size < names_.size() * 4) {
            size *= 2;
        }
        slots_.assign(size, unknown);
        for (std::size_t i = 0; i < names_.size(); ++i) {
            std::size_t at = hashOf(names_[i]) & (size - 1);
            // No comparison of names is needed, since add lets each folded name in once: a taken
            // slot is a collision.
            while (slots_[at] != unknown) {
                at = (at + 1) & (size - 1);
            }
            slots_[at] = static_cast<std::uint16_t>(i);
        }
    }

    [[nodiscard]] std::uint16_t find(std::string_view name) const noexcept {
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t at = hashOf(name) & mask;; at = (at + 1) & mask) {
            const std::uint16_t slot = slots_[at];
            // Names are not removed, so a known name would have been met before the first empty
            // slot.
            if (slot == unknown) {
                return unknown;
            }
            if (Detail::equalIgnoringCase(names_[slot], name)) {
                return slot;
            }
        }
    }

    [[nodiscard]] std::uint16_t count() const noexcept { return static_cast<std::uint16_t>(names_.size()); }

private:
    void add(std::string_view name) {
        std::string folded(name);
        for (char& c : folded) {
            c = lower(c);
        }
        // The set takes a copy, so the string can still be moved into names_, where its index
        // becomes its number.
        if (seen_.insert(folded).second) {
            names_.push_back(std::move(folded));
        }
    }

    template <typename T>
    void collect() {
        using Plain = std::remove_cvref_t<T>;
        if constexpr (Data::Detail::IsOptional<Plain>::value) {
            collect<typename Plain::value_type>();
        } else if constexpr (Data::Detail::IsArray<Plain>::value) {
            using Item = Detail::ListItem<Plain>;
            add(Detail::ItemName<Item>::name);
            collect<Item>();
        } else if constexpr (Data::Detail::IsVariant<Plain>::value) {
            [&]<std::size_t... I>(std::index_sequence<I...>) {
                (collect<std::variant_alternative_t<I, Plain>>(), ...);
            }(std::make_index_sequence<std::variant_size_v<Plain>>{});
        } else if constexpr (Data::Describe::Described<Plain>) {
            // A record type is walked once. Without this check a type that reaches itself, as a
            // page layer does through its nested layer list, would recurse without end.
            if (!types_.insert(std::type_index(typeid(Plain))).second) {
                return;
            }
            std::apply(
                [&](const auto&... member) {
                    ((add(member.name),
                      collect<typename std::remove_cvref_t<decltype(member)>::member_type>()),
                     ...);
                },
                Data::Describe::membersOf<Plain>);
        }
    }

    // The roots and the names the root formats and the family formats use
    // of their own (DocumentFormat.cpp, ConstantFormat.cpp, PageFormat.cpp).
    void collectRoots() {
        namespace Name = Common::ElementName;
        for (const char* name : {Name::XML::tarvo, Name::Tarvo::document, Name::Tarvo::snippet, Name::Tarvo::content,
                                 Name::Tarvo::userNote, Name::Tarvo::constant, Name::Tarvo::image,
                                 Name::Tarvo::material, Name::Tarvo::category, Name::Tarvo::group, Name::Tarvo::task,
                                 Name::Tarvo::output, Name::Tarvo::page, Name::Tarvo::source, Name::Tarvo::transform,
                                 Name::Tarvo::tiling}) {
            add(name);
        }
        for (const char* name : {"version", "size", "userNoteList", "constantList", "imageList", "materialList",
                                 "buildGroupList", "pageList", "name", "profile", "components", "format", "path"}) {
            add(name);
        }
        // These calls may overlap: a record type already walked returns at once and a repeated
        // name is dropped.
        collect<Data::Document>();
        collect<Data::Snippet>();
        collect<decltype(Data::Document::userNoteList)>();
        collect<decltype(Data::Document::constantList)>();
        collect<decltype(Data::Document::imageList)>();
        collect<decltype(Data::Document::materialList)>();
        collect<decltype(Data::Document::buildGroupList)>();
        collect<decltype(Data::Document::pageList)>();
        collect<Data::SnippetContentVariant>();
        collect<Data::UserNote>();
        collect<Data::Color>();
        collect<Data::ColorVariant>();
    }

    std::vector<std::string> names_{};
    std::unordered_set<std::string> seen_{};
    std::unordered_set<std::type_index> types_{};
    std::vector<std::uint16_t> slots_{};
};

[[nodiscard]] const Table& table() {
    static const Table instance;
    return instance;
}

} // namespace

std::uint16_t find(std::string_view name) noexcept { return table().find(name); }

std::uint16_t count() noexcept { return table().count(); }

} // namespace TarvoCore::Action::File::Tarvo::KnownElementNames
