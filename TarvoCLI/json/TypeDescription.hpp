#pragma once
// The JSON view of the document model as agents learn it: the describable
// types by family, and one type's members (kind, allowed values, defaults,
// notes), the places that can hold it and an example object. Read from the
// type table alone; no document is touched.
//
//   TypeDescription types = TypeDescription::init(TypeTable::shared());
//   types.listByFamily();          // {"Export":["imageExport","spriteSheetExport"],"Shape":[...],...}
//   types.describe("textShape");   // {"type","family","properties","parents","example"}
//   types.describe("snippet");     // none: not describable
//
// A content kind (a text shape, a blur filter) is described together with
// its owner (the page or material layer): the example is a new owner holding
// a new content, and the owner's members come first.
//
// Failure contract: `describe` gives none for a name that is not an object
// type offered to agents, and throws EncodeError when the example cannot be
// made or encoded; the listing never fails.

#include "TarvoCLI/json/DocumentEncoder.hpp"
#include "TarvoCLI/json/JSONValue.hpp"
#include "TarvoCLI/json/TypeTable.hpp"

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace TarvoCLI::JSON {

class TypeDescription {
public:
    struct TextMember {
        std::string_view name;
        std::string_view kind;
        std::string_view note;
    };
    static const std::array<TextMember, 13> textMemberTable;
    static constexpr std::string_view foreignKeyNote =
        "The id of a node of another document, such as a page of the guest from get_component. It is not checked "
        "against this document.";

    [[nodiscard]] static TypeDescription init(TypeTable table);

    [[nodiscard]] JSONValue listByFamily() const;
    [[nodiscard]] std::optional<JSONValue> describe(std::string_view name) const;

    // The listed types in table order: offered objects that flatten nothing.
    [[nodiscard]] std::vector<const TypeEntry*> describableTypes() const;
    // The first type that flattens the variant the type is a member of.
    [[nodiscard]] const TypeEntry* flatteningOwner(const TypeEntry& type) const;
    [[nodiscard]] std::shared_ptr<TarvoCoreObject> makeExample(const TypeEntry& type, const TypeEntry* owner) const;
    [[nodiscard]] JSONObject describeProperty(const PropertyEntry& property, const JSONObject& defaults) const;
    [[nodiscard]] std::vector<JSONValue> textMembers(const JSONObject& defaults) const;
    [[nodiscard]] std::vector<std::string> variantMemberNames(const TypeEntry& variant) const;
    [[nodiscard]] std::vector<std::string> parents(const std::vector<std::string>& candidates) const;

private:
    TypeDescription(TypeTable table, std::shared_ptr<DocumentEncoder> encoder) noexcept;

    TypeTable table_;
    std::shared_ptr<DocumentEncoder> encoder_;
};

} // namespace TarvoCLI::JSON
