#pragma once
// The canvas a build renders through: the few requests the build makes of
// the headless offscreen canvas, behind one small interface so that the
// executor can also run against a stand-in (tests hand it a canvas that
// answers with pixels of their own).
//
//   std::shared_ptr<Action::BuildCanvas> canvas = Action::makeOffscreenBuildCanvas();
//   canvas->setDocumentURI(documentURI);
//   canvas->setDocument(document);                  // or canvas->adoptDocument(std::move(document))
//   canvas->placedImageForPageLayersAt(paths, {.scale = 2.0, .cropToDocument = true},
//       [](const Profile& profile, std::vector<StorageVariant>&& images, std::vector<int2>&& origins) { ... });
//   canvas->includeIssues([](const std::vector<Action::CanvasIncludeIssue>& issues) { ... });
//
// Contract of an implementation:
// - Requests run on the canvas's own serial queue, in the order made; each
//   callback is called at most once, later and on that queue, never within
//   the request. A request that cannot be answered either throws from the
//   request or drops its callback without calling it (its waiter then sees
//   a broken promise, never waits for ever).
// - setDocument copies the document: later changes of the caller's document
//   are not rendered. adoptDocument takes the document over instead of
//   copying it (by default it copies, as setDocument does); the canvas then
//   renders it as setDocument would have.
// - placedImageForPageLayersAt answers, for each path in order, the layer's
//   image and the position of its first pixel in page pixels at the scale;
//   the lists may be shorter than the paths (a path that gave no image). The
//   request options that the build leaves alone (size, fit, forced
//   visibility and opacity, tiles, and output profile, element type and
//   dithering unless it asks bytes) are those of a default request.
//
// Failure contract: makeOffscreenBuildCanvas throws a standard exception
// when no offscreen canvas can be made; the build reports it as "The build
// failed: {error}".

#include "TarvoCore/data/Document.hpp"
#include "TarvoCore/foundation/HashKey.hpp"
#include "TarvoCore/foundation/IndexPath.hpp"
#include "TarvoCore/foundation/URI.hpp"
#include "TarvoCore/graphics/document/plan/UnmadeSurface.hpp"
#include "TarvoCore/image/Profile.hpp"
#include "TarvoCore/image/Storage.hpp"
#include "TarvoCore/math/Vector.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace TarvoCore::Action {

// One include problem of the document the canvas shows, as the document
// controller lists it. status: 0 ok, 1 unset, 2 missing, 3 unreadable,
// 4 invalid, 5 bad page, 6 cycle, 7 too deep.
struct CanvasIncludeIssue {
    Foundation::Hash::Key layerKey{};
    Foundation::Hash::Key pageKey{};
    Foundation::Locator::URI resolvedURL{};
    std::uint32_t status = 0;
    std::string statusDetail{};
    std::vector<Foundation::Locator::URI> chain{};
};

// A surface the canvas could not make while it drew a layer (see
// Graphics::Document::Plan::UnmadeSurface).
using UnmadeSurface = Graphics::Document::Plan::UnmadeSurface;
using UnmadeSurfaceList = std::vector<std::optional<UnmadeSurface>>;

// The options of a placed-image request that a build sets. When
// `unmadeSurfaces` is set, the canvas fills it before it calls back, with
// one entry per path (or none at all): the first surface of that layer's
// drawing that could not be made, so that the image misses part of it.
// When `bytesIn` is set, the images may come back as bytes in that profile
// (the answer's profile then names it): exactly the bytes that an 8-bit
// encoding without dither would make of the default float images, or else
// the default float images themselves.
struct PlacedImageRequest {
    double scale = 1.0;
    bool cropToDocument = false;
    std::shared_ptr<UnmadeSurfaceList> unmadeSurfaces{};
    std::optional<Foundation::Colorimetry::Profile> bytesIn{};
};

using PlacedImagesCallback =
    std::function<void(const Foundation::Colorimetry::Profile& profile,
                       std::vector<Foundation::Image::Container::StorageVariant>&& images,
                       std::vector<Foundation::Math::Vector::vec<int, 2>>&& origins)>;
using IncludeIssuesCallback = std::function<void(const std::vector<CanvasIncludeIssue>& issues)>;

class BuildCanvas {
public:
    virtual ~BuildCanvas() = default;

    virtual void setDocumentURI(const Foundation::Locator::URI& uri) = 0;
    virtual void setDocument(const Data::Document& document) = 0;
    virtual void adoptDocument(Data::Document&& document) { setDocument(document); }
    virtual void includeIssues(IncludeIssuesCallback callback) = 0;
    virtual void placedImageForPageLayersAt(const Foundation::Locator::IndexPathList& paths,
                                            const PlacedImageRequest& request, PlacedImagesCallback callback) = 0;
};

// Makes the canvas of one build; may throw a standard exception.
using BuildCanvasFactory = std::function<std::shared_ptr<BuildCanvas>()>;

// The headless offscreen canvas on the system's default GPU device, with
// UInt16 surfaces: the canvas every build uses unless it is given another.
// Throws std::runtime_error when no GPU device can be made. Takes the canvas
// prepareOffscreenBuildCanvas made ahead, when there is one.
[[nodiscard]] std::shared_ptr<BuildCanvas> makeOffscreenBuildCanvas();

// Starts making that canvas on the shared pool, for the next
// makeOffscreenBuildCanvas to take: a command about to open a document and
// build it lets the canvas's set-up (its renderer's assets) overlap the
// load. One is prepared at a time; a canvas that could not be made ahead is
// made (or fails) at the taking as without preparing. Never throws: without
// memory nothing is prepared.
void prepareOffscreenBuildCanvas() noexcept;

// Waits for a prepared canvas that no build took and releases it; call it
// before the process exits. Never throws.
void discardPreparedBuildCanvas() noexcept;

} // namespace TarvoCore::Action
