#pragma once
// The building attribute of a page or page layer: whether and under which
// file name it is exported, and by which build group.
//
//   auto building = page->building();                 // live: writes change the page
//   building->setBuildGroupKey(group->key());
//   building->setFileName("summer-fair");  building->setDisabled(true);
//   building->buildGroupKey();                        // null when none is set
//
// Failure contract: the frame's (TarvoCoreDataObject.hpp); no setter checks
// the build group it names.

#include "TarvoCore/api/TarvoCoreDataObject.hpp"
#include "TarvoCore/data/LayerAttributes.hpp"

class TarvoCoreDataLayerBuilding final
    : public TarvoCoreDataWrapper<TarvoCoreDataLayerBuilding, TarvoCore::Data::LayerBuilding> {
public:
    static constexpr std::string_view kClassName = "TarvoCoreDataLayerBuilding";
    [[nodiscard]] static const TarvoCorePropertyTable& properties();

    [[nodiscard]] bool isDisabled() const;
    void setDisabled(bool disabled);
    [[nodiscard]] std::shared_ptr<TarvoCoreDataKey> buildGroupKey() const;
    void setBuildGroupKey(const std::shared_ptr<TarvoCoreDataKey>& key);
    [[nodiscard]] TarvoCoreString fileName() const;
    void setFileName(const TarvoCoreString& fileName);
};
