#pragma once
// The content of a .tarvocollection file: a tree of named groups and of
// documents named by their location, as the reader gives it and the writer
// takes it. Plain values; nothing here knows of open collections or ids.
//
//   CollectionFile file{{CollectionItem{CollectionGroup{"Icons", true, {
//       CollectionItem{CollectionDocument{"icons/Board.tarvo"}}}}}}};
//   std::filesystem::path path = CollectionDocument{"../x.tarvo"}.resolvedURL("/a/b/c.tarvocollection");  // /a/x.tarvo

#include <filesystem>
#include <string>
#include <variant>
#include <vector>

namespace TarvoCLI::Collection {

struct CollectionItem;

struct CollectionGroup {
    std::string name;
    bool isExpanded = false;
    std::vector<CollectionItem> items;

    friend bool operator==(const CollectionGroup& left, const CollectionGroup& right);
};

struct CollectionDocument {
    // Relative to the collection file's folder, "/" between components; an
    // absolute path is taken too.
    std::string location;

    // The location taken relative to the collection file (whose last
    // component is dropped), absolute and without "." or "..".
    [[nodiscard]] std::filesystem::path resolvedURL(const std::filesystem::path& collectionFile) const;
    // The same below a folder that is absolute and standard already (the
    // collection file's), for callers that resolve many locations.
    [[nodiscard]] std::filesystem::path resolvedIn(const std::filesystem::path& standardFolder) const;

    friend bool operator==(const CollectionDocument&, const CollectionDocument&) = default;
};

struct CollectionItem {
    std::variant<CollectionGroup, CollectionDocument> value;

    friend bool operator==(const CollectionItem&, const CollectionItem&) = default;
};

inline bool operator==(const CollectionGroup& left, const CollectionGroup& right)
{
    return left.name == right.name && left.isExpanded == right.isExpanded && left.items == right.items;
}

struct CollectionFile {
    std::vector<CollectionItem> items;

    friend bool operator==(const CollectionFile&, const CollectionFile&) = default;
};

// The reader's failure; its text form is the description.
struct CollectionReadError {
    std::string description;
};

} // namespace TarvoCLI::Collection
