#pragma once
// The document controller's records that the canvas events carry: the
// options of the layer queries, the include answers, and the callback types
// of the answers.
//
//   Events::ImageForPageLayersOptions options{.scale = 2.0, .cropToDocument = true};
//   Events::PlacedImagesCompletion done = [](const Profile&, std::vector<StorageVariant>&&, std::vector<int2>&&) {};
//
// The events name these types through this header only, so the records can
// move into the document controller without touching the event set.

#include "TarvoCore/data/Color.hpp"
#include "TarvoCore/data/Enumerations.hpp"
#include "TarvoCore/foundation/HashKey.hpp"
#include "TarvoCore/foundation/URI.hpp"
#include "TarvoCore/graphics/document/controller/IncludeIssue.hpp"
#include "TarvoCore/graphics/document/controller/LayerQueryOptions.hpp"
#include "TarvoCore/graphics/document/controller/PlacedImages.hpp"
#include "TarvoCore/graphics/document/nodes/IncludeScenePool.hpp"
#include "TarvoCore/image/Profile.hpp"
#include "TarvoCore/image/Storage.hpp"
#include "TarvoCore/math/Vector.hpp"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace TarvoCore::Graphics::Canvas::Events {

using ColorForLayersOptions = Document::ColorForLayersOptions;
using GradientForMaterialLayersOptions = Document::GradientForMaterialLayersOptions;
using ImageForMaterialLayersOptions = Document::ImageForMaterialLayersOptions;
using ImageForPageLayersOptions = Document::ImageForPageLayersOptions;
using IncludeIssue = Document::IncludeIssue;
using IncludeInfo = Document::IncludeInfo;

using Image = Foundation::Image::Container::StorageVariant;
using ImageOrigin = Foundation::Math::Vector::vec<int, 2>;

// The answers of the layer queries: colours; a profile and images; a
// profile, images and their placements. Lists are handed over by move.
using ColorsCompletion = std::function<void(std::vector<Data::Color>&&)>;
using ImagesCompletion = std::function<void(const Foundation::Colorimetry::Profile&, std::vector<Image>&&)>;
using PlacedImagesCompletion = Document::PlacedImagesCompletion;
// The by-key answers receive the keys found first.
using KeyedColorsCompletion =
    std::function<void(const std::vector<Foundation::Hash::Key>&, std::vector<Data::Color>&&)>;
using KeyedImagesCompletion = std::function<void(const std::vector<Foundation::Hash::Key>&,
                                                 const Foundation::Colorimetry::Profile&, std::vector<Image>&&)>;

// A placed-image callback that drops the origins and hands the profile and
// the images to `completion`; an empty `completion` gives an empty callback.
[[nodiscard]] PlacedImagesCompletion withoutOrigins(ImagesCompletion completion);

} // namespace TarvoCore::Graphics::Canvas::Events
