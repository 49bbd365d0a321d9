#pragma once
// Colours of the client interface (CGColor stand-in) and their conversions
// from and to the model's colours.
//
//   const double rgba[] = {1.0, 0.5, 0.0, 1.0};
//   TarvoCoreColor orange = TarvoCoreColorObject::create(space, rgba);   // reads space components + alpha
//   orange->components();     // {1, 0.5, 0, 1}: the colour components, alpha last
//   orange->alpha();          // 1
//   TarvoCoreColor color = TarvoCoreToCGColor(Data::makeColor(1, 0.5, 0, 1));  // in extended sRGB
//   Data::Color back = TarvoCoreToColor(color);
//
// A colour is an immutable value behind a std::shared_ptr<const ...> handle
// (TarvoCoreColor); an empty handle is no colour. The model's colour holds
// four components; a colour space reads as many of them as it has colour
// components, plus the next one as alpha (a grey model colour is grey, alpha,
// unused, alpha).
//
// Thread-safe: colours never change after they are made. Failure contract:
// nothing throws except std::bad_alloc.

#include "TarvoCore/api/TarvoCoreColorSpace.hpp"
#include "TarvoCore/api/TarvoCoreObject.hpp"
#include "TarvoCore/data/Color.hpp"

#include <memory>
#include <span>
#include <vector>

class TarvoCoreColorObject;
using TarvoCoreColor = std::shared_ptr<const TarvoCoreColorObject>;

class TarvoCoreColorObject {
public:
    // A colour of the space from the first numberOfComponents + 1 values;
    // empty for an empty space or too few values.
    [[nodiscard]] static TarvoCoreColor create(const TarvoCoreColorSpace& space, std::span<const double> components);

    [[nodiscard]] const TarvoCoreColorSpace& colorSpace() const noexcept { return space_; }
    // The colour components and then alpha.
    [[nodiscard]] std::span<const double> components() const noexcept { return components_; }
    [[nodiscard]] std::size_t numberOfComponents() const noexcept { return components_.size(); }
    [[nodiscard]] double alpha() const noexcept { return components_.back(); }

    TarvoCoreColorObject(TarvoCoreColorSpace space, std::vector<double> components) noexcept;

private:
    TarvoCoreColorSpace space_;
    std::vector<double> components_;
};

// Equal handles: both empty, or equal spaces and equal components.
[[nodiscard]] bool TarvoCoreColorEqualToColor(const TarvoCoreColor& a, const TarvoCoreColor& b) noexcept;

// The colour in the space of its profile; empty when the profile is empty or
// gives no space.
[[nodiscard]] TarvoCoreColor TarvoCoreToCGColor(const TarvoCore::Data::Color& color);

// The model colour: up to four components copied in order, alpha in the
// fourth, the profile of the colour's space (ExtendedSRGB for an empty
// handle); an empty format.
[[nodiscard]] TarvoCore::Data::Color TarvoCoreToColor(const TarvoCoreColor& color);

// One colour per model colour, in order; colours that give none are left out.
[[nodiscard]] TarvoCoreArray<const TarvoCoreColorObject> TarvoCoreToCGColors(std::span<const TarvoCore::Data::Color> colors);
