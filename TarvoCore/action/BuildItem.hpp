#pragma once
// The pages and page layers that take part in a build: those whose building
// settings are enabled and name a build group.
//
//   std::vector<Action::BuildItem> items = Action::collectBuildItems(document);
//   // depth first: a page, then its layers, each before its children
//   Locator::URI out = Action::makeOutputURI("/out/icon.png");   // "file:///out/icon.png"
//   std::unordered_set<Hash::Key> includes;
//   Action::collectIncludeKeys(page.layerList, includes);         // visible document includes
//
// Hidden layers take no part, and neither does anything below them; a layer
// whose own building is off still lets its children take part. Index paths
// count empty slots, so siblings keep their true positions.
//
// Failure contract: nothing here throws except std::bad_alloc.

#include "TarvoCore/action/BuildResult.hpp"
#include "TarvoCore/data/Document.hpp"
#include "TarvoCore/foundation/IndexPath.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace TarvoCore::Action {

using Locator::IndexPath;

struct BuildItem {
    IndexPath indexPath{};
    Hash::Key layerKey{};
    std::string name{};
    // The base of the output file names: the building's file name when it is
    // not empty, else the name.
    std::string fileName{};
    Hash::Key groupKey{};
};

// Nothing when building is disabled or no group is assigned.
[[nodiscard]] std::optional<BuildItem> makeBuildItem(const Data::LayerBuilding& building, Hash::Key key,
                                                     const std::string& name, IndexPath path);

// Every item of the document, in document order.
[[nodiscard]] std::vector<BuildItem> collectBuildItems(const Data::Document& document);

// The file URI under which an output file is reported and written; the empty
// URI for an empty path.
[[nodiscard]] Locator::URI makeOutputURI(std::string_view path);

// Adds the keys of the visible document-include layers of a layer tree.
void collectIncludeKeys(const Data::Array<Foundation::Memory::ClonePtr<Data::PageLayer>>& layers,
                        std::unordered_set<Hash::Key>& out);

} // namespace TarvoCore::Action
