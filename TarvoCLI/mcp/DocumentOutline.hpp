#pragma once
// The agent's map of a document: every node as a short outline entry (type,
// id, name, keys, counts of child lists, index path), expanded to a depth,
// by sections or from one node; the document overview of the answers that
// introduce a document; the names of nodes; and the bounds of page layers
// added to an answer.
//
//   DocumentOutline outline(*index, *encoder);
//   JSONValue page = outline.outlineNode("A1", 1);            // its layers one level down
//   JSONObject all = outline.outlineSections(DocumentOutline::allSections, std::nullopt);
//   JSONObject fitted = fitOutline([&](auto depth, auto budget) { ... }, requestedDepth);
//   JSONObject overview = outline.documentOverview();         // size, pages at depth 0, counts
//
// The outline is built anew for each call from the index; it walks the tree
// with a work list, never by recursion, so any nesting of the document fits.
// Not synchronised: one task at a time, like the index and encoder it uses.
//
// Failure contract: outlineNode throws ToolError (unknownNode) for an id the
// index lacks; every operation passes the encoder's EncodeError on.

#include "TarvoCLI/json/DocumentEncoder.hpp"
#include "TarvoCLI/json/JSONValue.hpp"
#include "TarvoCLI/json/NodeIndex.hpp"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace TarvoCLI::MCP {

// The name of a model object (a variant's content's name), or none.
[[nodiscard]] std::optional<std::string> readName(TarvoCoreObject& object, const JSON::TypeTable& table);

// The index entries grouped by parent id, each group in index order.
struct ChildrenByParent {
    std::vector<const JSON::NodeIndex::Entry*> topLevel;
    std::unordered_map<std::string, std::vector<const JSON::NodeIndex::Entry*>> byParent;

    [[nodiscard]] const std::vector<const JSON::NodeIndex::Entry*>& children(
        const std::optional<std::string>& parentID) const;
};

[[nodiscard]] ChildrenByParent childrenByParent(const std::vector<JSON::NodeIndex::Entry>& entries);

// "No node has the id <id>. Use get_outline or find_nodes to get ids".
[[noreturn]] void throwUnknownNode(std::string_view id);

class DocumentOutline {
public:
    using Depth = std::optional<std::int64_t>;

    static constexpr std::array<std::string_view, 5> allSections{"pages", "materials", "buildGroups", "constants",
                                                                 "images"};

    DocumentOutline(const JSON::NodeIndex& index, JSON::DocumentEncoder& encoder);

    // What the outlines built since the last reset showed: the most levels
    // of children below a top entry, whether the depth hid any children, and
    // whether the building stopped at the byte budget.
    struct Shape {
        std::int64_t levels = 0;
        bool isCut = false;
        bool isOverBudget = false;
    };

    [[nodiscard]] const ChildrenByParent& grouped() const noexcept { return grouped_; }
    [[nodiscard]] Shape shape() const noexcept { return shape_; }
    // Starts a new shape and, with a budget, stops building (leaving the
    // outline incomplete) once its compact text must be longer than that.
    void resetShape(std::optional<std::size_t> byteBudget = std::nullopt) noexcept
    {
        shape_ = {};
        budget_ = byteBudget;
        spent_ = 0;
    }

    // The node's entry with its child lists expanded while the depth is
    // none or above zero.
    [[nodiscard]] JSON::JSONValue outlineNode(std::string_view id, Depth depth);
    // "size", then each section: constants whole, the others as entries.
    [[nodiscard]] JSON::JSONObject outlineSections(const std::vector<std::string_view>& sections, Depth depth);
    // "size", the pages at depth 0, and the counts of materials, constants,
    // images and build groups.
    [[nodiscard]] JSON::JSONObject documentOverview();

private:
    [[nodiscard]] JSON::JSONObject entryObject(const JSON::NodeIndex::Entry& entry);

    const JSON::NodeIndex& index_;
    JSON::DocumentEncoder& encoder_;
    ChildrenByParent grouped_;
    Shape shape_;
    std::optional<std::size_t> budget_;
    // The least text the entries built so far take.
    std::size_t spent_ = 0;
};

// One build of an outline and the shape it had; a build over budget is
// incomplete and known to be too long.
struct OutlineBuild {
    JSON::JSONObject outline;
    DocumentOutline::Shape shape;
};

// Builds the outline at a depth, with the byte budget it may stop at (none:
// build it whole).
using OutlineBuilder = std::function<OutlineBuild(DocumentOutline::Depth, std::optional<std::size_t> byteBudget)>;

// The outline at the requested depth when its compact text fits one answer,
// else built again at smaller depths (from 8, or the requested depth, less
// one) until it fits or the depth is below 1, then marked "truncated" with
// the "depth" used (never below 0). A retry whose depth shows all that the
// first build showed, uncut, would give the same text again: it is passed
// over without being built; a build that may be measured stops as soon as
// it is certainly too long.
[[nodiscard]] JSON::JSONObject fitOutline(const OutlineBuilder& build, DocumentOutline::Depth depth);

// Where addBounds gets the box of a page layer: "x", "y", "width", "height".
using PageLayerBounds = std::function<JSON::JSONObject(TarvoCoreObject& pageLayer)>;

// The value with "bounds" set on every object whose "id" names a page layer
// of the index, members visited in order.
[[nodiscard]] JSON::JSONValue addBounds(const JSON::JSONValue& value, const JSON::NodeIndex& index,
                                        const PageLayerBounds& bounds);

} // namespace TarvoCLI::MCP
