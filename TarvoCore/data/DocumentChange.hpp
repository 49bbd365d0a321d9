#pragma once
// Change records: one changed image, material, material layer, page or page
// layer of a document, with where it sits, which kind of change it is and
// its key. A change list is what document operations (constant renaming,
// expression conversion) return and what the client turns into its own
// change objects, in list order.
//
//   using namespace TarvoCore::Graphics::Interaction::Support;
//   ChangeList changes;
//   changes.emplace_back(PageLayerChange{.layer = copy, .index = {0, 2}, .action = ChangeAction::Modify,
//                                        .key = copy.key, .parentKey = {}});
//
// Plain records: a change holds a copy of the element (or nothing for a
// deletion) and never refers into a document.

#include "TarvoCore/data/ChangeAction.hpp"
#include "TarvoCore/data/Image.hpp"
#include "TarvoCore/data/Material.hpp"
#include "TarvoCore/data/Page.hpp"
#include "TarvoCore/foundation/HashKey.hpp"
#include "TarvoCore/foundation/IndexPath.hpp"

#include <cstddef>
#include <optional>
#include <variant>
#include <vector>

namespace TarvoCore::Graphics::Interaction::Support {

namespace Data = TarvoCore::Data;
namespace Hash = TarvoCore::Foundation::Hash;
using Message::ChangeAction;
using IndexPath = TarvoCore::Foundation::Locator::IndexPath;

struct ImageChange {
    std::optional<Data::ImageVariant> image{};
    std::size_t index = 0;
    ChangeAction action = ChangeAction::Modify;
    Hash::Key key{};
};

struct MaterialChange {
    std::optional<Data::Material> material{};
    std::size_t index = 0;
    ChangeAction action = ChangeAction::Modify;
    Hash::Key key{};
};

// Index: the material's position, then the layer's.
struct MaterialLayerChange {
    std::optional<Data::MaterialLayer> layer{};
    IndexPath index{};
    ChangeAction action = ChangeAction::Modify;
    Hash::Key key{};
    Hash::Key parentKey{};
};

struct PageChange {
    std::optional<Data::Page> page{};
    std::size_t index = 0;
    ChangeAction action = ChangeAction::Modify;
    Hash::Key key{};
};

// Index: the page's position, then the position in each layer list.
struct PageLayerChange {
    std::optional<Data::PageLayer> layer{};
    IndexPath index{};
    ChangeAction action = ChangeAction::Modify;
    Hash::Key key{};
    Hash::Key parentKey{};
};

using ChangeVariant = std::variant<ImageChange, MaterialChange, MaterialLayerChange, PageChange, PageLayerChange>;
using ChangeList = std::vector<ChangeVariant>;

} // namespace TarvoCore::Graphics::Interaction::Support
