#pragma once
// The light sources placed on a page: the distant light, the point light
// and the irradiance light, viewed live.
//
//   auto sun = TarvoCoreDataPageDistantLight::init();        // direction (0, 0, -1), intensity 1
//   sun->intensity()->setObject(TarvoCoreDataExpressionValue::initWithValue(0.8));
//   auto lamp = TarvoCoreDataPagePointLight::init();         // attenuations 0, 0, 1
//   lamp->setPosition(other->position());                    // copies the vector, keys included
//   auto sky = TarvoCoreDataPageIrradianceLight::init();
//   sky->setImageKey(image->key());                          // stored unchecked
//
// Every number is an expression read live (the same object on every read)
// and written by copy; colours default to white specular and diffuse and
// opaque black ambient in extended sRGB. Nothing is normalised or clamped.
//
// Failure contract: the frame's (TarvoCoreDataObject.hpp): member setters
// refuse an empty handle with std::invalid_argument naming the member.

#include "TarvoCore/api/TarvoCoreDataColorVariant.hpp"
#include "TarvoCore/api/TarvoCoreDataExpression.hpp"
#include "TarvoCore/api/TarvoCoreDataObject.hpp"
#include "TarvoCore/data/PageLayerContent.hpp"

#include <vector>

// The intensity and three colours that the distant and point lights share.
template <typename Derived, typename Element>
class TarvoCoreDataPageShadingLight : public TarvoCoreDataWrapper<Derived, Element> {
public:
    [[nodiscard]] std::shared_ptr<TarvoCoreDataExpressionVariant> intensity()
    {
        return this->template member<TarvoCoreDataExpressionVariant>(&Element::intensity);
    }
    void setIntensity(const std::shared_ptr<TarvoCoreDataExpressionVariant>& intensity)
    {
        this->setMember(&Element::intensity, intensity, "intensity");
    }
    [[nodiscard]] std::shared_ptr<TarvoCoreDataColorVariant> specularColor()
    {
        return this->template member<TarvoCoreDataColorVariant>(&Element::specularColor);
    }
    void setSpecularColor(const std::shared_ptr<TarvoCoreDataColorVariant>& color)
    {
        this->setMember(&Element::specularColor, color, "specularColor");
    }
    [[nodiscard]] std::shared_ptr<TarvoCoreDataColorVariant> diffuseColor()
    {
        return this->template member<TarvoCoreDataColorVariant>(&Element::diffuseColor);
    }
    void setDiffuseColor(const std::shared_ptr<TarvoCoreDataColorVariant>& color)
    {
        this->setMember(&Element::diffuseColor, color, "diffuseColor");
    }
    [[nodiscard]] std::shared_ptr<TarvoCoreDataColorVariant> ambientColor()
    {
        return this->template member<TarvoCoreDataColorVariant>(&Element::ambientColor);
    }
    void setAmbientColor(const std::shared_ptr<TarvoCoreDataColorVariant>& color)
    {
        this->setMember(&Element::ambientColor, color, "ambientColor");
    }

protected:
    // The shared rows, in table order after the placing vector.
    [[nodiscard]] static std::vector<TarvoCoreProperty> shadingRows()
    {
        using C = TarvoCoreDataPageShadingLight;
        return {
            TarvoCoreProperty::make<&C::intensity, &C::setIntensity>("intensity"),
            TarvoCoreProperty::make<&C::specularColor, &C::setSpecularColor>("specularColor"),
            TarvoCoreProperty::make<&C::diffuseColor, &C::setDiffuseColor>("diffuseColor"),
            TarvoCoreProperty::make<&C::ambientColor, &C::setAmbientColor>("ambientColor"),
        };
    }
};

class TarvoCoreDataPageDistantLight final
    : public TarvoCoreDataPageShadingLight<TarvoCoreDataPageDistantLight, TarvoCore::Data::PageDistantLight> {
public:
    static constexpr std::string_view kClassName = "TarvoCoreDataPageDistantLight";
    [[nodiscard]] static const TarvoCorePropertyTable& properties();

    [[nodiscard]] std::shared_ptr<TarvoCoreDataExpressionVector> direction();
    void setDirection(const std::shared_ptr<TarvoCoreDataExpressionVector>& direction);
};

class TarvoCoreDataPagePointLight final
    : public TarvoCoreDataPageShadingLight<TarvoCoreDataPagePointLight, TarvoCore::Data::PagePointLight> {
public:
    static constexpr std::string_view kClassName = "TarvoCoreDataPagePointLight";
    [[nodiscard]] static const TarvoCorePropertyTable& properties();

    [[nodiscard]] std::shared_ptr<TarvoCoreDataExpressionVector> position();
    void setPosition(const std::shared_ptr<TarvoCoreDataExpressionVector>& position);
    [[nodiscard]] std::shared_ptr<TarvoCoreDataExpressionVariant> constantAttenuation();
    void setConstantAttenuation(const std::shared_ptr<TarvoCoreDataExpressionVariant>& attenuation);
    [[nodiscard]] std::shared_ptr<TarvoCoreDataExpressionVariant> linearAttenuation();
    void setLinearAttenuation(const std::shared_ptr<TarvoCoreDataExpressionVariant>& attenuation);
    [[nodiscard]] std::shared_ptr<TarvoCoreDataExpressionVariant> quadraticAttenuation();
    void setQuadraticAttenuation(const std::shared_ptr<TarvoCoreDataExpressionVariant>& attenuation);
};

class TarvoCoreDataPageIrradianceLight final
    : public TarvoCoreDataWrapper<TarvoCoreDataPageIrradianceLight, TarvoCore::Data::PageIrradianceLight> {
public:
    static constexpr std::string_view kClassName = "TarvoCoreDataPageIrradianceLight";
    [[nodiscard]] static const TarvoCorePropertyTable& properties();

    [[nodiscard]] std::shared_ptr<TarvoCoreDataExpressionVariant> intensity();
    void setIntensity(const std::shared_ptr<TarvoCoreDataExpressionVariant>& intensity);
    // Null when no image is named; a new key object on every read.
    [[nodiscard]] std::shared_ptr<TarvoCoreDataKey> imageKey() const;
    void setImageKey(const std::shared_ptr<TarvoCoreDataKey>& key);
};
