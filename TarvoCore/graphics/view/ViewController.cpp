#include "TarvoCore/graphics/view/ViewController.hpp"

#include "TarvoCore/image/Profile.hpp"

namespace TarvoCore::Graphics::View::Detail {

Data::Color viewColor(double red, double green, double blue, double alpha) {
    return Data::Color{.profile = Foundation::Colorimetry::Profile::ExtendedLinearSRGB(),
                       .components = {{red, green, blue, alpha}},
                       .format = {}};
}

} // namespace TarvoCore::Graphics::View::Detail
