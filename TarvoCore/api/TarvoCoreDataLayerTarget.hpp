#pragma once
// A named target of a material: a name with a key, stored and saved, never
// interpreted.
//
//   auto target = TarvoCoreDataLayerTarget::init();     // the empty name
//   target->setName("Überschrift");
//
// Failure contract: the frame's (TarvoCoreDataObject.hpp).

#include "TarvoCore/api/TarvoCoreDataObject.hpp"
#include "TarvoCore/data/Material.hpp"

class TarvoCoreDataLayerTarget final
    : public TarvoCoreDataWrapper<TarvoCoreDataLayerTarget, TarvoCore::Data::LayerTarget> {
public:
    static constexpr std::string_view kClassName = "TarvoCoreDataLayerTarget";
    [[nodiscard]] static const TarvoCorePropertyTable& properties();

    [[nodiscard]] TarvoCoreString name() const;
    void setName(const TarvoCoreString& name);
};

// The element of a target object given to a list setter; the unwrap failure
// for an object of any other class.
[[nodiscard]] std::shared_ptr<TarvoCore::Data::LayerTarget> TarvoCoreDataUnwrapLayerTargetListItem(const TarvoCoreObject* object);
