#pragma once
// The lighting models a material layer can hold: Lambert and Phong. A client
// sees only their key; the seven input keys of the record (ambient, diffuse,
// specular, emission, bump, normal, gloss) are carried along unseen by
// `copy`, by a content's setObject and by a layer's initWithContent.
//
//   auto layer = TarvoCoreDataMaterialLayer::initWithContent(TarvoCoreDataMaterialPhongModel::init());
//   auto model = std::dynamic_pointer_cast<TarvoCoreDataMaterialPhongModel>(layer->content()->object());
//
// Failure contract: the frame's (TarvoCoreDataObject.hpp).

#include "TarvoCore/api/TarvoCoreDataObject.hpp"
#include "TarvoCore/data/MaterialLayerContent.hpp"

class TarvoCoreDataMaterialLambertModel final
    : public TarvoCoreDataWrapper<TarvoCoreDataMaterialLambertModel, TarvoCore::Data::MaterialLambertModel> {
public:
    static constexpr std::string_view kClassName = "TarvoCoreDataMaterialLambertModel";
    [[nodiscard]] static const TarvoCorePropertyTable& properties();
};

class TarvoCoreDataMaterialPhongModel final
    : public TarvoCoreDataWrapper<TarvoCoreDataMaterialPhongModel, TarvoCore::Data::MaterialPhongModel> {
public:
    static constexpr std::string_view kClassName = "TarvoCoreDataMaterialPhongModel";
    [[nodiscard]] static const TarvoCorePropertyTable& properties();
};
