#pragma once
// One open collection of the agent-protocol server: its tree of groups and
// documents with item ids ("i1", "i2", ... in the order given out), the
// file, the dirty flag, the one undo copy and the stamp of the file.
//
//   CollectionSession session("col1", "/work/Icons.tarvocollection", file);
//   std::vector<CollectionNode> copy = session.items;                  // tools edit a copy
//   CollectionSession::insert(copy, {node}, std::string("i1"), std::nullopt);
//   session.commit(std::move(copy), newLastID);                         // only after success
//   session.undo();                                                     // nothingToUndo a second time
//
// The tree operations throw ToolError and check everything before they
// change the list they are given. A session is used only on the session
// store, one call at a time.

#include "TarvoCLI/collection/CollectionFile.hpp"
#include "TarvoCLI/mcp/FileStamp.hpp"
#include "TarvoCLI/mcp/ToolModel.hpp"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

namespace TarvoCLI::MCP {

struct CollectionNode {
    struct Group {
        std::string name;
        bool isExpanded;
        friend bool operator==(const Group&, const Group&) = default;
    };
    struct Document {
        std::string location;
        friend bool operator==(const Document&, const Document&) = default;
    };
    using Content = std::variant<Group, Document>;

    std::string id;
    Content content;
    std::vector<CollectionNode> children;

    [[nodiscard]] bool isDocument() const noexcept { return std::holds_alternative<Document>(content); }
    friend bool operator==(const CollectionNode& left, const CollectionNode& right);
};

// Positions from the top level down: {2, 0} is the first child of the third item.
using CollectionIndexPath = std::vector<std::size_t>;
using CollectionNodes = std::vector<CollectionNode>;

class CollectionSession {
public:
    struct UndoCopy {
        CollectionNodes items;
        bool wasDirty = false;
    };

    // Numbers the file's items depth first, a group before its children,
    // and reads the file's stamp.
    CollectionSession(std::string handle, std::filesystem::path url, const Collection::CollectionFile& file);

    const std::string handle;
    const std::filesystem::path url;
    CollectionNodes items;
    bool isDirty = false;
    std::optional<FileStamp> stamp;
    std::int64_t lastID = 0;
    std::optional<UndoCopy> undoCopy;

    // The tree of a tool: "i" and the number.
    [[nodiscard]] static std::string itemID(std::int64_t number);

    [[nodiscard]] static std::optional<CollectionIndexPath> indexPath(const CollectionNodes& items, std::string_view id);
    // Every item's path by id, from one walk; valid while items stay as they are.
    [[nodiscard]] static std::unordered_map<std::string_view, CollectionIndexPath> indexPaths(const CollectionNodes& items);
    // unknownNode "No item has the id <id>. Use get_collection to get ids".
    [[nodiscard]] static const CollectionNode& node(const CollectionNodes& items, std::string_view id);
    [[nodiscard]] static const CollectionNode& node(const CollectionNodes& items, const CollectionIndexPath& path);
    // Pre-order, level by level in list order.
    [[nodiscard]] static std::vector<std::pair<std::string, std::string>> documentNodes(const CollectionNodes& items);
    [[nodiscard]] static std::vector<const CollectionNode*> allNodes(const CollectionNodes& items);
    // Without a parent, the top level; a position is clamped to 0 ... count,
    // none is the end. unknownNode or invalidParent changes nothing.
    static void insert(CollectionNodes& items, CollectionNodes inserted, const std::optional<std::string>& parentID,
                       std::optional<std::int64_t> position);
    // The items named, in the order of ids (as often as named); each taken
    // out once, with its group when its group goes too.
    [[nodiscard]] static CollectionNodes takeItems(CollectionNodes& items, const std::vector<std::string>& ids);
    static void renameGroup(CollectionNodes& items, std::string_view id, std::string name);
    // The item's id first, then every id below it in pre-order.
    [[nodiscard]] static std::vector<std::string> subtreeIDs(const CollectionNodes& items, std::string_view id);
    [[nodiscard]] static std::vector<Collection::CollectionItem> fileItems(const CollectionNodes& items);

    // The tree write step of a tool that succeeded: the items in force
    // become the undo copy, the edited ones take their place, dirty.
    void commit(CollectionNodes edited, std::int64_t newLastID);
    // nothingToUndo "There is no change to undo. Only the last collection
    // write tool can be undone"; lastID stays.
    void undo();
    // The document's path relative to the collection file's folder, "/"
    // between components, ".." for each folder up.
    [[nodiscard]] std::string location(const std::filesystem::path& document) const;
};

[[nodiscard]] ToolError unknownItemError(std::string_view id);

} // namespace TarvoCLI::MCP
