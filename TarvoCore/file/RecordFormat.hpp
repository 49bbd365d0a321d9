#pragma once
// The general rules of the document file, as templates over the member
// lists of the model (Data::Describe). Included only by the sources of the
// file unit.
//
// Writing a record: an element named for the member; `id` when all keys are
// saved (always for the node kinds that others refer to by key); then each
// member in order. A member is written when all nodes are saved, or when it
// is not empty, or when the same member of a default instance is not empty;
// an optional member only when it holds a value, whatever the options.
//
// Reading a record: its key from `id`; each member from the first child of
// its name (any letter case); a missing child leaves the default.
//
// Lists hold one item element per item (the item name is fixed per item
// type); variants carry xsi:type "Data." and the alternative's type name.
//
// Every rule a type has of its own (item names, emptiness, member writers
// and readers, preparation for reading) is declared here, beside the
// generic rule it replaces, and defined in the source of its family
// (MaterialFormat.cpp, PageFormat.cpp): whatever source instantiates a
// generic rule sees every special one, so none can be bypassed.
//
// Sections: default instances and traits; emptiness; the special writers
// and readers; the generic writer; the generic reader.

#include "TarvoCore/data/Document.hpp"
#include "TarvoCore/data/Enumerations.hpp"
#include "TarvoCore/data/NodeKeys.hpp"
#include "TarvoCore/file/AttributeData.hpp"
#include "TarvoCore/file/ChildElementRange.hpp"
#include "TarvoCore/file/ElementName.hpp"
#include "TarvoCore/file/KnownElementNames.hpp"
#include "TarvoCore/file/SerialiserState.hpp"
#include "TarvoCore/file/UnserialiserState.hpp"

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>

namespace TarvoCore::Action::File::Tarvo {

namespace Detail {

// ---------------------------------------------------------------------------
// Default instances and traits

// One default instance per type, made on first use (thread-safe).
template <typename T>
[[nodiscard]] const T& defaultInstance() {
    static const T instance{};
    return instance;
}

template <typename>
inline constexpr bool dependentFalse = false;

// The element name of the items of a list of T.
template <typename T>
struct ItemName {
    static_assert(dependentFalse<T>, "no item name for this list");
};
template <>
struct ItemName<Data::UserNote> {
    static constexpr const char* name = "userNote";
};
template <>
struct ItemName<Data::ConstantVariant> {
    static constexpr const char* name = "constant";
};
template <>
struct ItemName<Data::ImageVariant> {
    static constexpr const char* name = "image";
};
template <>
struct ItemName<Data::Material> {
    static constexpr const char* name = "material";
};
template <>
struct ItemName<Data::MaterialCategory> {
    static constexpr const char* name = "category";
};
template <>
struct ItemName<Data::BuildGroup> {
    static constexpr const char* name = "group";
};
template <>
struct ItemName<Data::BuildTask> {
    static constexpr const char* name = "task";
};
template <>
struct ItemName<Data::BuildOutput> {
    static constexpr const char* name = "output";
};
template <>
struct ItemName<Data::Page> {
    static constexpr const char* name = "page";
};
template <>
struct ItemName<Data::PageLayer> {
    static constexpr const char* name = "layer";
};
template <>
struct ItemName<Data::LayerTarget> {
    static constexpr const char* name = "target";
};
template <>
struct ItemName<Data::MaterialLayer> {
    static constexpr const char* name = "layer";
};
template <>
struct ItemName<Data::GeometryVertex> {
    static constexpr const char* name = "vertex";
};

template <typename List>
using ListItem = typename Data::Detail::ClonePtrElement<typename List::value_type>::type;

// Node kinds whose elements always carry `id`: others refer to them by key.
template <typename T>
inline constexpr bool alwaysWritesID = false;
template <>
inline constexpr bool alwaysWritesID<Data::ImageTexture> = true;
template <>
inline constexpr bool alwaysWritesID<Data::ImageCubeFaces> = true;
template <>
inline constexpr bool alwaysWritesID<Data::BuildGroup> = true;
template <>
inline constexpr bool alwaysWritesID<Data::Material> = true;
template <>
inline constexpr bool alwaysWritesID<Data::LayerTarget> = true;
template <>
inline constexpr bool alwaysWritesID<Data::MaterialLayer> = true;
template <>
inline constexpr bool alwaysWritesID<Data::Page> = true;
template <>
inline constexpr bool alwaysWritesID<Data::PageLayer> = true;

// "Data." and the type's own name (made once per type).
template <typename T>
[[nodiscard]] const std::string& typeNameOf() {
    static const std::string name =
        std::string(Common::AttributeData::Tarvo::typePrefix) + std::string(Data::Describe::typeName<T>());
    return name;
}

// ASCII case-insensitive equality.
[[nodiscard]] bool equalIgnoringCase(std::string_view a, std::string_view b) noexcept;

// Called on a fresh alternative of a variant before its members are read.
template <typename T>
void prepareForReading(T&) noexcept {}
void prepareForReading(Data::BuildFormatPNG& format) noexcept;
void prepareForReading(Data::BuildFormatJPEG& format) noexcept;
void prepareForReading(Data::BuildFormatTGA& format) noexcept;
void prepareForReading(Data::BuildFormatWebP& format) noexcept;
// A document include read from a file starts with imageFit Fill (PageFormat.cpp).
template <>
void prepareForReading<Data::PageTarvoInclude>(Data::PageTarvoInclude& include) noexcept;

// ---------------------------------------------------------------------------
// Emptiness: false, 0, the empty text or list, an unset URI or key, doubles
// within the model tolerance of 0; expressions, colours and transforms by
// their own tests; a record when every member is empty; a variant never,
// unless its family says otherwise.

[[nodiscard]] bool isEmpty(bool value) noexcept;
[[nodiscard]] bool isEmpty(std::int32_t value) noexcept;
[[nodiscard]] bool isEmpty(std::uint32_t value) noexcept;
[[nodiscard]] bool isEmpty(double value) noexcept;
[[nodiscard]] bool isEmpty(Hash::Key value) noexcept;
[[nodiscard]] bool isEmpty(const std::array<int, 3>& value) noexcept;
[[nodiscard]] bool isEmpty(const Math::Vector::vec<double, 2>& value) noexcept;
[[nodiscard]] bool isEmpty(const Math::Vector::vec<double, 3>& value) noexcept;
[[nodiscard]] bool isEmpty(const Math::Vector::vec<double, 4>& value) noexcept;
[[nodiscard]] bool isEmpty(const std::string& value) noexcept;
[[nodiscard]] bool isEmpty(const Locator::URI& value) noexcept;
[[nodiscard]] bool isEmpty(const Data::Buffer& value) noexcept;
[[nodiscard]] bool isEmpty(const Data::ExpressionVariant& value) noexcept;
[[nodiscard]] bool isEmpty(const Data::Color& value) noexcept;
[[nodiscard]] bool isEmpty(const Data::ColorVariant& value) noexcept;
[[nodiscard]] bool isEmpty(const Data::TransformScale& value) noexcept;
[[nodiscard]] bool isEmpty(const Data::TransformCenterShear& value) noexcept;
[[nodiscard]] bool isEmpty(const Data::TransformCenterRotate& value) noexcept;
[[nodiscard]] bool isEmpty(const Data::TransformTranslate& value) noexcept;
[[nodiscard]] bool isEmpty(const Data::LayerTransform& value) noexcept;
[[nodiscard]] bool isEmpty(const Data::ImageTransform& value) noexcept;
[[nodiscard]] bool isEmpty(const Data::SnippetContentVariant& value) noexcept;

template <GenericValue T>
[[nodiscard]] bool isEmpty(const T& value) noexcept {
    if constexpr (std::is_enum_v<T>) {
        return static_cast<std::uint64_t>(value) == 0;
    } else if constexpr (Data::Detail::IsArray<T>::value) {
        return value.empty();
    } else if constexpr (Data::Detail::IsVariant<T>::value) {
        return false;
    } else {
        bool empty = true;
        Data::Describe::forEachMember(value, [&](std::string_view, const auto& member) {
            using Member = std::remove_cvref_t<decltype(member)>;
            if constexpr (Data::Detail::IsOptional<Member>::value) {
                empty = empty && !member.has_value();
            } else {
                empty = empty && isEmpty(member);
            }
        });
        return empty;
    }
}

} // namespace Detail

// ---------------------------------------------------------------------------
// The special writers and readers

namespace Detail {
// The plain compositing record and the empty masking record count as empty
// (MaterialFormat.cpp).
template <>
[[nodiscard]] bool isEmpty<Data::LayerCompositing>(const Data::LayerCompositing& value) noexcept;
template <>
[[nodiscard]] bool isEmpty<Data::LayerMasking>(const Data::LayerMasking& value) noexcept;
} // namespace Detail

// Masking tests each member on its own value (MaterialFormat.cpp).
template <>
void SerialiserState::writeMembers<Data::LayerMasking>(const Data::LayerMasking& value) const;

// Shape members whose default is not 0 are left out while they hold that
// default; a distant light always writes its direction's z; a path shape
// writes its path text (PageFormat.cpp).
template <>
void SerialiserState::writeMembers<Data::PageRectangleShape>(const Data::PageRectangleShape& value) const;
template <>
void SerialiserState::writeMembers<Data::PageSuperellipseShape>(const Data::PageSuperellipseShape& value) const;
template <>
void SerialiserState::writeMembers<Data::PagePolygonShape>(const Data::PagePolygonShape& value) const;
template <>
void SerialiserState::writeMembers<Data::PageStarShape>(const Data::PageStarShape& value) const;
template <>
void SerialiserState::writeMembers<Data::PageDistantLight>(const Data::PageDistantLight& value) const;
template <>
void SerialiserState::writeMembers<Data::PagePathShape>(const Data::PagePathShape& value) const;

// A path shape reads its path text; a page layer counts its nesting depth
// (PageFormat.cpp).
template <>
void UnserialiserState::loadRecord<Data::PagePathShape>(Element element, Data::PagePathShape& value);
template <>
void UnserialiserState::loadRecord<Data::PageLayer>(Element element, Data::PageLayer& value);

// ---------------------------------------------------------------------------
// The generic writer

template <typename T>
void SerialiserState::writeMembers(const T& value) const {
    Data::Describe::forEachMemberPair(
        value, Detail::defaultInstance<T>(), [&](std::string_view name, const auto& member, const auto& fallback) {
            using Member = std::remove_cvref_t<decltype(member)>;
            if constexpr (Data::Detail::IsOptional<Member>::value) {
                if (member.has_value()) {
                    write(*member, name);
                }
            } else if (options_.saveAllNodes || !Detail::isEmpty(member) || !Detail::isEmpty(fallback)) {
                write(member, name);
            }
        });
}

template <typename T>
void SerialiserState::writeRecord(const T& value, std::string_view name) const {
    open(name);
    if constexpr (Data::KeyedNode<T>) {
        if (options_.saveAllKeys || Detail::alwaysWritesID<T>) {
            writeID(value.key);
        }
    }
    writeMembers(value);
    close();
}

template <GenericValue T>
void SerialiserState::write(const T& value, std::string_view name) const {
    if constexpr (std::is_enum_v<T>) {
        open(name);
        writeText(Enum::toName(value));
        close();
    } else if constexpr (Data::Detail::IsArray<T>::value) {
        using Item = Detail::ListItem<T>;
        open(name);
        if (options_.saveAllKeys) {
            writeID(value.key);
        }
        for (const auto& item : value) {
            if (item) {
                write(*item, Detail::ItemName<Item>::name);
            }
        }
        close();
    } else if constexpr (Data::Detail::IsVariant<T>::value) {
        std::visit(
            [&](const auto& alternative) {
                using Alternative = std::remove_cvref_t<decltype(alternative)>;
                withType(Detail::typeNameOf<Alternative>());
                writeRecord(alternative, name);
            },
            value);
    } else {
        writeRecord(value, name);
    }
}

// ---------------------------------------------------------------------------
// The generic reader

namespace Detail {
// The numbers of the member names of T (KnownElementNames), in member order.
template <typename T>
[[nodiscard]] const std::array<std::uint16_t, Data::Describe::memberCount<T>>& memberNameNumbers() {
    static const auto numbers = [] {
        std::array<std::uint16_t, Data::Describe::memberCount<T>> result{};
        std::size_t i = 0;
        std::apply([&](const auto&... member) { ((result[i++] = KnownElementNames::find(member.name)), ...); },
                   Data::Describe::membersOf<T>);
        return result;
    }();
    return numbers;
}

// The first child of each name, in one pass over the children: what
// UnserialiserState::getChildElement finds for each name.
template <std::size_t N>
[[nodiscard]] std::array<Element, N> firstChildrenNamed(Element element,
                                                        const std::array<std::uint16_t, N>& names) noexcept {
    std::array<Element, N> found{};
    if (!element) {
        return found;
    }
    std::size_t left = N;
    for (Element child = element.firstChild(); child && left > 0; child = child.nextSibling()) {
        const std::uint16_t name = child.name();
        for (std::size_t i = 0; i < N; ++i) {
            if (names[i] == name && !found[i]) {
                found[i] = child;
                --left;
            }
        }
    }
    return found;
}
} // namespace Detail

template <typename T>
void UnserialiserState::loadRecord(Element element, T& value) {
    if constexpr (Data::KeyedNode<T>) {
        readKey(element, value.key);
    }
    const auto children = Detail::firstChildrenNamed(element, Detail::memberNameNumbers<T>());
    std::size_t index = 0;
    Data::Describe::forEachMember(value, [&](std::string_view, auto& member) {
        const Element child = children[index++];
        if (!child) {
            return;
        }
        using Member = std::remove_cvref_t<decltype(member)>;
        if constexpr (Data::Detail::IsOptional<Member>::value) {
            member.emplace();
            load(child, *member);
        } else {
            load(child, member);
        }
    });
}

namespace Detail {
inline constexpr std::size_t kNoAlternative = static_cast<std::size_t>(-1);

// The first alternative of V whose type name equals the text ignoring ASCII
// case, or kNoAlternative.
template <typename V>
[[nodiscard]] std::size_t alternativeNamed(std::string_view type) noexcept {
    static const auto names = []<std::size_t... I>(std::index_sequence<I...>) {
        return std::array<std::string_view, sizeof...(I)>{
            std::string_view(typeNameOf<std::variant_alternative_t<I, V>>())...};
    }(std::make_index_sequence<std::variant_size_v<V>>{});
    // When no two names are equal ignoring case, a name equal as it is (as
    // the writer puts it) is the first one equal ignoring case.
    static const bool distinct = [] {
        for (std::size_t i = 0; i < names.size(); ++i) {
            for (std::size_t j = i + 1; j < names.size(); ++j) {
                if (equalIgnoringCase(names[i], names[j])) {
                    return false;
                }
            }
        }
        return true;
    }();
    if (distinct) {
        for (std::size_t i = 0; i < names.size(); ++i) {
            if (names[i] == type) {
                return i;
            }
        }
    }
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (names[i].size() == type.size() && equalIgnoringCase(names[i], type)) {
            return i;
        }
    }
    return kNoAlternative;
}
} // namespace Detail

template <typename V>
bool UnserialiserState::loadVariant(Element element, V& value) {
    const std::size_t index = Detail::alternativeNamed<V>(getType(element));
    if (index == Detail::kNoAlternative) {
        return false;
    }
    [&]<std::size_t... I>(std::index_sequence<I...>) {
        (
            [&] {
                if (I != index) {
                    return;
                }
                using Alternative = std::variant_alternative_t<I, V>;
                Alternative alternative{};
                Detail::prepareForReading(alternative);
                loadRecord(element, alternative);
                value = std::move(alternative);
            }(),
            ...);
    }(std::make_index_sequence<std::variant_size_v<V>>{});
    return true;
}

template <GenericValue T>
void UnserialiserState::load(Element element, T& value) {
    if constexpr (std::is_enum_v<T>) {
        (void)Enum::readName(getElementContent(element), value);
    } else if constexpr (Data::Detail::IsArray<T>::value) {
        using Item = Detail::ListItem<T>;
        value.key = getAttributeID(element);
        static const std::uint16_t itemName = KnownElementNames::find(Detail::ItemName<Item>::name);
        // Room for every item at once: no list grows by copying.
        std::size_t items = 0;
        for (const Element child : ElementRange(element)) {
            items += child.name() == itemName ? 1 : 0;
        }
        value.reserve(value.size() + items);
        for (const Element child : ElementRange(element)) {
            if (child.name() != itemName) {
                continue;
            }
            if constexpr (Data::Detail::IsVariant<Item>::value) {
                Item item{};
                if (loadVariant(child, item)) {
                    value.push_back(Data::Memory::ClonePtr<Item>::make(std::move(item)));
                }
            } else {
                auto item = makeItem<Item>();
                load(child, *item);
                value.push_back(std::move(item));
            }
        }
    } else if constexpr (Data::Detail::IsVariant<T>::value) {
        (void)loadVariant(element, value);
    } else {
        loadRecord(element, value);
    }
}

} // namespace TarvoCore::Action::File::Tarvo
