/*
 * Builds the colours that the view controller's default settings start from, and instantiates the
 * header's free view functions for the default GPU backend, with the document controller type left
 * at its default.
 */
#include "TarvoCore/graphics/view/ViewController.hpp"

#include "TarvoCore/gpu/DefaultBackend.hpp"
#include "TarvoCore/image/Profile.hpp"

namespace TarvoCore::Graphics::View::Detail {

Data::Color viewColor(double red, double green, double blue, double alpha) {
    // The components are stored as given, with no clamping: the header's defaults pass values such
    // as -0.0802 and 1.0702, which the extended profile allows outside 0 to 1. The format stays
    // value-initialised.
    return Data::Color{.profile = Foundation::Colorimetry::Profile::ExtendedLinearSRGB(),
                       .components = {{red, green, blue, alpha}},
                       .format = {}};
}

} // namespace TarvoCore::Graphics::View::Detail

namespace TarvoCore::Graphics::View {

template double viewToDocumentScale(const ViewController<Foundation::GPU::DefaultBackend>& view) noexcept;
template Foundation::Math::Vector::vec<double, 2>
viewToDocumentPoint(const ViewController<Foundation::GPU::DefaultBackend>& view,
                    const Foundation::Math::Vector::vec<double, 2>& point) noexcept;
template Foundation::Math::Vector::vec<double, 3>
viewToDocumentPoint(const ViewController<Foundation::GPU::DefaultBackend>& view,
                    const Foundation::Math::Vector::vec<double, 3>& point) noexcept;
template NavigationView navigationView(const ViewController<Foundation::GPU::DefaultBackend>& view) noexcept;
template void setDividerPosition(ViewController<Foundation::GPU::DefaultBackend>& view, double position) noexcept;

} // namespace TarvoCore::Graphics::View
