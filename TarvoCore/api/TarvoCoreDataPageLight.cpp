/*
 * Reads and writes the values that set the three page lights apart, and lists each light's
 * properties in a table. Getters go through member, which gives a live view of one field of the
 * element, and setters go through setMember, which copies the given value in. The distant and
 * point lights take intensity and colours from a shared base class, whose rows are spliced into
 * their tables. The irradiance light stands outside that base, and its image key is converted by
 * separate key functions.
 */
#include "TarvoCore/api/TarvoCoreDataPageLight.hpp"

namespace Data = TarvoCore::Data;

// Distant lights.

std::shared_ptr<TarvoCoreDataExpressionVector> TarvoCoreDataPageDistantLight::direction()
{
    // The pointer to member picks the field to view, so a change made through the returned vector
    // lands in this light without a call to setDirection.
    return member<TarvoCoreDataExpressionVector>(&Data::PageDistantLight::direction);
}

// The vector keeps its length: (0, 0, -2) is stored as it is and does not become (0, 0, -1).
void TarvoCoreDataPageDistantLight::setDirection(const std::shared_ptr<TarvoCoreDataExpressionVector>& direction)
{
    setMember(&Data::PageDistantLight::direction, direction, "direction");
}

const TarvoCorePropertyTable& TarvoCoreDataPageDistantLight::properties()
{
    using C = TarvoCoreDataPageDistantLight;
    // The lambda runs once, when the static is first initialised, and lets the rows be gathered in
    // steps before the table is made.
    static const TarvoCorePropertyTable table = [] {
        std::vector<TarvoCoreProperty> all{TarvoCoreProperty::make<&C::direction, &C::setDirection>("direction")};
        // Kept in a local because shadingRows returns a new vector on each call, and the begin and
        // end used below must come from the same one.
        const auto shading = shadingRows();
        // The table now has five rows: direction, intensity, specularColor, diffuseColor,
        // ambientColor.
        all.insert(all.end(), shading.begin(), shading.end());
        return TarvoCoreMakePropertyTable<C>(all);
    }();
    return table;
}

// Point lights.

std::shared_ptr<TarvoCoreDataExpressionVector> TarvoCoreDataPagePointLight::position()
{
    return member<TarvoCoreDataExpressionVector>(&Data::PagePointLight::position);
}

// Given another lamp's position(), this takes a copy, so moving that lamp later leaves this one
// where it is.
void TarvoCoreDataPagePointLight::setPosition(const std::shared_ptr<TarvoCoreDataExpressionVector>& position)
{
    setMember(&Data::PagePointLight::position, position, "position");
}

std::shared_ptr<TarvoCoreDataExpressionVariant> TarvoCoreDataPagePointLight::constantAttenuation()
{
    return member<TarvoCoreDataExpressionVariant>(&Data::PagePointLight::constantAttenuation);
}

void TarvoCoreDataPagePointLight::setConstantAttenuation(const std::shared_ptr<TarvoCoreDataExpressionVariant>& attenuation)
{
    setMember(&Data::PagePointLight::constantAttenuation, attenuation, "constantAttenuation");
}

std::shared_ptr<TarvoCoreDataExpressionVariant> TarvoCoreDataPagePointLight::linearAttenuation()
{
    return member<TarvoCoreDataExpressionVariant>(&Data::PagePointLight::linearAttenuation);
}

void TarvoCoreDataPagePointLight::setLinearAttenuation(const std::shared_ptr<TarvoCoreDataExpressionVariant>& attenuation)
{
    setMember(&Data::PagePointLight::linearAttenuation, attenuation, "linearAttenuation");
}

std::shared_ptr<TarvoCoreDataExpressionVariant> TarvoCoreDataPagePointLight::quadraticAttenuation()
{
    return member<TarvoCoreDataExpressionVariant>(&Data::PagePointLight::quadraticAttenuation);
}

void TarvoCoreDataPagePointLight::setQuadraticAttenuation(const std::shared_ptr<TarvoCoreDataExpressionVariant>& attenuation)
{
    setMember(&Data::PagePointLight::quadraticAttenuation, attenuation, "quadraticAttenuation");
}

const TarvoCorePropertyTable& TarvoCoreDataPagePointLight::properties()
{
    using C = TarvoCoreDataPagePointLight;
    static const TarvoCorePropertyTable table = [] {
        std::vector<TarvoCoreProperty> all{TarvoCoreProperty::make<&C::position, &C::setPosition>("position")};
        const auto shading = shadingRows();
        all.insert(all.end(), shading.begin(), shading.end());
        // The attenuations come after the shared rows, which makes eight in all: position, four
        // shading rows, then constant, linear and quadratic.
        all.push_back(TarvoCoreProperty::make<&C::constantAttenuation, &C::setConstantAttenuation>("constantAttenuation"));
        all.push_back(TarvoCoreProperty::make<&C::linearAttenuation, &C::setLinearAttenuation>("linearAttenuation"));
        all.push_back(
            TarvoCoreProperty::make<&C::quadraticAttenuation, &C::setQuadraticAttenuation>("quadraticAttenuation"));
        return TarvoCoreMakePropertyTable<C>(all);
    }();
    return table;
}

// Irradiance lights.

std::shared_ptr<TarvoCoreDataExpressionVariant> TarvoCoreDataPageIrradianceLight::intensity()
{
    // Written out again because this class does not derive from TarvoCoreDataPageShadingLight; a
    // change to the shared intensity accessors does not reach it.
    return member<TarvoCoreDataExpressionVariant>(&Data::PageIrradianceLight::intensity);
}

void TarvoCoreDataPageIrradianceLight::setIntensity(const std::shared_ptr<TarvoCoreDataExpressionVariant>& intensity)
{
    setMember(&Data::PageIrradianceLight::intensity, intensity, "intensity");
}

// The element stores a key, not an image. Because each read makes a new object, two results for
// the same image differ as pointers and have to be compared by value.
std::shared_ptr<TarvoCoreDataKey> TarvoCoreDataPageIrradianceLight::imageKey() const
{
    return TarvoCoreReferenceKey(impl()->imageKey);
}

void TarvoCoreDataPageIrradianceLight::setImageKey(const std::shared_ptr<TarvoCoreDataKey>& key)
{
    impl()->imageKey = TarvoCoreKeyValue(key);
}

// No colour rows here: intensity and the image key are all that this light lists.
const TarvoCorePropertyTable& TarvoCoreDataPageIrradianceLight::properties()
{
    using C = TarvoCoreDataPageIrradianceLight;
    static const TarvoCorePropertyTable table = TarvoCoreMakePropertyTable<C>({
        TarvoCoreProperty::make<&C::intensity, &C::setIntensity>("intensity"),
        TarvoCoreProperty::make<&C::imageKey, &C::setImageKey>("imageKey"),
    });
    return table;
}
