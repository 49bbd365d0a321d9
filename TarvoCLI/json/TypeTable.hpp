#pragma once
// The one description of the document model that every JSON operation of
// the program follows: which client data classes exist, under which JSON
// type name, with which properties in which order, and which enumerations
// with which cases. It is "TypeTable.json", compiled into the program, read
// once per process.
//
//   const TypeTable& table = TypeTable::shared();
//   const TypeEntry* layer = table.entryNamed("pageLayer");           // objects and variants only
//   const TypeEntry* colour = table.entryForClassName("TarvoCoreDataColorVariant");  // any role
//   table.isGroupType("vectorGroup");                                 // true
//   auto other = TypeTable::load(bytes);                              // or the first mismatch
//
// Copies share the same unchanging content and cost a reference count.
// Failure contract: `load` gives the description of the first record that
// does not match the table's format, or of a class named twice; `shared`
// ends the process with "TypeTable.json is not readable: " and that
// description, since a program without its table cannot run any JSON
// operation; lookups never fail. The first use of `shared` is safe from any
// number of threads at once.

#include "TarvoCLI/json/TypeEntry.hpp"

#include <cstddef>
#include <expected>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class TarvoCoreObject;

namespace TarvoCLI::JSON {

class TypeTable {
public:
    struct TextHash {
        using is_transparent = void;
        [[nodiscard]] std::size_t operator()(std::string_view text) const noexcept {
            return std::hash<std::string_view>{}(text);
        }
    };
    using EntryMap = std::unordered_map<std::string, const TypeEntry*, TextHash, std::equal_to<>>;
    using EnumMap = std::map<std::string, EnumEntry, std::less<>>;

    // The table of the process, loaded from the embedded resource on first use.
    [[nodiscard]] static const TypeTable& shared();
    [[nodiscard]] static std::expected<TypeTable, std::string> load(std::string_view bytes);

    // Every type record in table order.
    [[nodiscard]] const std::vector<TypeEntry>& types() const noexcept;
    // The enumeration records by name.
    [[nodiscard]] const EnumMap& enums() const noexcept;
    // Every type record by class name.
    [[nodiscard]] const EntryMap& typesByClass() const noexcept;
    // The object and variant records by JSON name; of two records of one
    // name, the first.
    [[nodiscard]] const EntryMap& typesByName() const noexcept;

    // The record of the object's concrete class, or null (also for nil).
    [[nodiscard]] const TypeEntry* entryForObject(const TarvoCoreObject* object) const noexcept;
    [[nodiscard]] const TypeEntry* entryForClassName(std::string_view className) const noexcept;
    // By JSON type name: never a scalar or excluded type.
    [[nodiscard]] const TypeEntry* entryNamed(std::string_view name) const noexcept;
    [[nodiscard]] const EnumEntry* enumNamed(std::string_view name) const noexcept;
    // Whether the JSON name is an object or variant of the family "Group".
    [[nodiscard]] bool isGroupType(std::string_view name) const noexcept;

private:
    struct Content;
    explicit TypeTable(std::shared_ptr<const Content> content) noexcept;

    std::shared_ptr<const Content> content_;
};

} // namespace TarvoCLI::JSON
