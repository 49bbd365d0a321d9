#pragma once
// Member lists of the document model: the one mechanism by which generic code
// (the file writer and reader, the JSON mapping, key walkers, tests) visits
// the named members of a model record in their fixed order.
//
//   struct BuildOutput {
//       Hash::Key key = Hash::MakeKey();   // identity: never a listed member
//       double scale = 1.0;
//       std::string prefix;
//       std::string suffix;
//   };
//   TARVO_DESCRIBE(BuildOutput, scale, prefix, suffix)    // at namespace scope
//
//   Describe::forEachMember(output, [](std::string_view name, auto& member) {
//       // called for "scale", "prefix", "suffix" in that order; `member` is a
//       // reference of the member's own type (const when `output` is const)
//   });
//   Describe::typeName<BuildOutput>()      // "BuildOutput"
//   Describe::memberCount<BuildOutput>     // 3
//   Describe::Described<BuildOutput>       // concept: has a member list
//
// How it works: TARVO_DESCRIBE defines two constexpr functions beside the
// type, `describeMembers(const T*)` returning a std::tuple of
// `Describe::Member<T, M>` (name and pointer to member) and
// `describeName(const T*)`. They are found by argument-dependent lookup, so
// the macro must sit in the namespace of the type. Nothing but <tuple> and
// <string_view> is needed, and a member list costs one small constexpr tuple:
// the data headers stay cheap to include.
//
// Rules of the lists:
// - The identity `key` (first member of every node) is never listed: files
//   write it as the element's `id` attribute. Members of type Hash::Key that
//   are listed are references to other nodes (materialKey, imageKey, ...).
// - The order of the list is the order of declaration, which is the order of
//   child elements in the file and of the client properties.
// - Alternatives of closed sets are std::variant; generic code visits the
//   variant and then the alternative's member list. Lists are Data::Array.

#include <cstddef>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>

namespace TarvoCore::Data::Describe {

// One listed member: its name (also its element name in the file) and the
// pointer to it.
template <typename Owner, typename Type>
struct Member {
    using owner_type = Owner;
    using member_type = Type;
    std::string_view name;
    Type Owner::*pointer;
};

template <typename T>
concept Described = requires { describeMembers(static_cast<const std::remove_cvref_t<T>*>(nullptr)); };

// The tuple of Member records of T, in declaration order.
template <Described T>
inline constexpr auto membersOf = describeMembers(static_cast<const T*>(nullptr));

template <Described T>
inline constexpr std::size_t memberCount = std::tuple_size_v<std::remove_cvref_t<decltype(membersOf<T>)>>;

// The type's own name without namespace ("MaterialColorGenerator").
template <Described T>
[[nodiscard]] constexpr std::string_view typeName() noexcept {
    return describeName(static_cast<const T*>(nullptr));
}

// Calls f(name, member) for every listed member of `object`, in order. The
// member reference is const exactly when `object` is.
template <typename T, typename F>
    requires Described<T>
constexpr void forEachMember(T& object, F&& f) {
    using Plain = std::remove_cv_t<T>;
    std::apply([&](const auto&... member) { (f(member.name, object.*(member.pointer)), ...); }, membersOf<Plain>);
}

// Calls f(a, b, name) with the same member of two objects of one type (for
// comparisons against default instances and copies).
template <typename T, typename U, typename F>
    requires Described<T> && std::is_same_v<std::remove_cv_t<T>, std::remove_cv_t<U>>
constexpr void forEachMemberPair(T& a, U& b, F&& f) {
    using Plain = std::remove_cv_t<T>;
    std::apply([&](const auto&... member) { (f(member.name, a.*(member.pointer), b.*(member.pointer)), ...); },
               membersOf<Plain>);
}

} // namespace TarvoCore::Data::Describe

// Preprocessor iteration over up to 64 member names.
#define TARVO_DESCRIBE_PARENS ()
#define TARVO_DESCRIBE_EXPAND(...) TARVO_DESCRIBE_EXPAND3(TARVO_DESCRIBE_EXPAND3(TARVO_DESCRIBE_EXPAND3(TARVO_DESCRIBE_EXPAND3(__VA_ARGS__))))
#define TARVO_DESCRIBE_EXPAND3(...) TARVO_DESCRIBE_EXPAND2(TARVO_DESCRIBE_EXPAND2(TARVO_DESCRIBE_EXPAND2(TARVO_DESCRIBE_EXPAND2(__VA_ARGS__))))
#define TARVO_DESCRIBE_EXPAND2(...) TARVO_DESCRIBE_EXPAND1(TARVO_DESCRIBE_EXPAND1(TARVO_DESCRIBE_EXPAND1(TARVO_DESCRIBE_EXPAND1(__VA_ARGS__))))
#define TARVO_DESCRIBE_EXPAND1(...) __VA_ARGS__
#define TARVO_DESCRIBE_FOR_EACH(macro, ...) \
    __VA_OPT__(TARVO_DESCRIBE_EXPAND(TARVO_DESCRIBE_FOR_EACH_STEP(macro, __VA_ARGS__)))
#define TARVO_DESCRIBE_FOR_EACH_STEP(macro, first, ...) \
    macro(first) __VA_OPT__(, TARVO_DESCRIBE_FOR_EACH_AGAIN TARVO_DESCRIBE_PARENS(macro, __VA_ARGS__))
#define TARVO_DESCRIBE_FOR_EACH_AGAIN() TARVO_DESCRIBE_FOR_EACH_STEP

#define TARVO_DESCRIBE_MEMBER(member) \
    ::TarvoCore::Data::Describe::Member<DescribedType, decltype(DescribedType::member)>{#member, &DescribedType::member}

// Lists the named members of Type (all but its identity key), in declaration
// order. Use at namespace scope, in the namespace of Type.
#define TARVO_DESCRIBE(Type, ...)                                                                  \
    [[nodiscard]] constexpr auto describeMembers(const Type*) noexcept {                           \
        using DescribedType [[maybe_unused]] = Type;                                                       \
        return std::make_tuple(TARVO_DESCRIBE_FOR_EACH(TARVO_DESCRIBE_MEMBER, __VA_ARGS__));        \
    }                                                                                              \
    [[nodiscard]] constexpr std::string_view describeName(const Type*) noexcept { return #Type; }
