#pragma once

// The asset catalogue of a resource bundle: "Colors.json", an object from
// colour names to "#RRGGBBAA" sRGB texts, and "Images/<name>.png" with an
// optional "Images/<name>@2x.png" at twice the pixels. The kit's catalogue
// is the one of its resource bundle (resource_bundle_accessor.hpp).
//
//   AssetCatalog catalog(bundle);
//   std::optional<Color> grey = catalog.color("Grey 50%");
//   Platform::ImageRef button = catalog.image("qui-button");
//
// The application's own images ("cursor-cycle") are a catalogue of the main
// bundle whose images lie directly in its resources folder.
//
// A name the catalogue lacks, or an image whose files do not decode, gives
// the clear colour or an empty image (no representation, zero size) and one
// warning on the error log naming it (once per name and catalogue).

#include "Quenda/Color.hpp"
#include "Quenda/platform/Bundle.hpp"
#include "Quenda/platform/Image.hpp"

#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace Quenda {

class AssetCatalog {
public:
    // Images are read from the folder below the bundle's resources.
    explicit AssetCatalog(Platform::Bundle bundle, std::string imagesFolder = "Images");

    // The catalogue of the kit's resource bundle, made once.
    [[nodiscard]] static AssetCatalog& shared();
    // The application's images in the main bundle's resources, made once.
    [[nodiscard]] static AssetCatalog& application();

    // The colour of the name; the clear colour, with one warning, when the
    // catalogue has none.
    [[nodiscard]] Color color(std::string_view name);
    // A new image of the name's files; an empty image, with one warning, when
    // there is none or it does not decode.
    [[nodiscard]] Platform::ImageRef image(std::string_view name);

    // "#RRGGBBAA" as an sRGB colour; none for any other text.
    [[nodiscard]] static std::optional<Color> parseColor(std::string_view text);

private:
    void loadColors();
    void warnOnce(std::string_view kind, std::string_view name);

    Platform::Bundle bundle_;
    std::string imagesFolder_;
    std::once_flag colorsLoaded_;
    std::map<std::string, Color, std::less<>> colors_;
    std::mutex warnedMutex_;
    std::set<std::string, std::less<>> warned_;
};

} // namespace Quenda
