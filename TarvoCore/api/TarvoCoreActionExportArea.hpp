#pragma once
// One measured export area of a layer, as the canvas reports it: the
// layer's key and the area's box in whole document pixels. A plain value
// with atomic accessors; it shares nothing with a document.
//
//   auto area = TarvoCoreActionExportArea::init();    // nil key, the zero box
//   area->setLayerKey(layer->key());                  // stores a copy of the key
//   area->setBox({{16, 16}, {32, 8}});                // origin at the minimum corner

#include "TarvoCore/api/TarvoCoreAtomic.hpp"
#include "TarvoCore/api/TarvoCoreDataKey.hpp"
#include "TarvoCore/api/TarvoCoreObject.hpp"
#include "TarvoCore/api/TarvoCoreTypes.hpp"

#include <memory>

class TarvoCoreActionExportArea final : public TarvoCoreObject {
public:
    [[nodiscard]] std::string_view className() const noexcept override { return "TarvoCoreActionExportArea"; }
    [[nodiscard]] static std::shared_ptr<TarvoCoreActionExportArea> init()
    {
        return std::make_shared<TarvoCoreActionExportArea>();
    }

    [[nodiscard]] std::shared_ptr<TarvoCoreDataKey> layerKey() const { return layerKey_.get(); }
    void setLayerKey(const std::shared_ptr<TarvoCoreDataKey>& key) { layerKey_.set(key ? key->copy() : nullptr); }
    [[nodiscard]] TarvoCoreRect box() const { return box_.get(); }
    void setBox(const TarvoCoreRect& box) { box_.set(box); }

private:
    TarvoCoreAtomic<std::shared_ptr<TarvoCoreDataKey>> layerKey_{};
    TarvoCoreAtomic<TarvoCoreRect> box_{};
};
