#pragma once
// A canvas for build tests: it answers on its own serial queue, as the
// offscreen canvas does, with pixels painted from a table of rectangles, and
// records every request.
//
// A path with content renders its rectangle (document units) at the scale
// in one colour, UInt8 RGBA in sRGB: cropped to the document it fills a
// document-sized image at origin (0, 0); otherwise its image is the scaled
// rectangle with one transparent pixel around it, placed at its first pixel.
// A path without content answers an empty image in its place. A path listed
// in `unmade` is answered as drawn without one of its surfaces: one blank
// pixel at (0, 0), with the surface in the request's list.

#include "TarvoCore/action/BuildCanvas.hpp"
#include "TarvoCore/foundation/TaskQueue.hpp"
#include "TarvoCore/image/processing/ImageRegions.hpp"

#include <array>
#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace TarvoTest {

namespace Action = TarvoCore::Action;
namespace Container = TarvoCore::Foundation::Image::Container;
namespace Channel = TarvoCore::Foundation::Image::Channel;
using TarvoCore::Foundation::Locator::IndexPath;
using TarvoCore::Foundation::Locator::IndexPathList;
using int2 = TarvoCore::Foundation::Math::Vector::vec<int, 2>;
using RGBA = std::array<std::uint8_t, 4>;

struct StubContent {
    // Document units; an empty rectangle renders fully transparent.
    std::array<double, 4> rect{};  // x0, y0, x1, y1
    RGBA color{255, 0, 0, 255};
    // The element type the layer renders in (a sheet test mixes them).
    Channel::Type type = Channel::Type::UInt8;
};

struct RenderCall {
    IndexPathList paths;
    Action::PlacedImageRequest request;
};

// The state a test keeps after the build dropped its canvas.
struct StubState {
    std::mutex mutex;
    std::map<IndexPath, StubContent> contents;
    std::vector<RenderCall> calls;
    std::vector<Action::CanvasIncludeIssue> includes;
    TarvoCore::Foundation::Math::Vector::vec<double, 2> documentSize{0.0, 0.0};
    int documentsSet = 0;
    // Documents taken over (adoptDocument), kept here; each is then spoilt
    // (see spoilTasks), so that a build still reading one shows.
    int documentsAdopted = 0;
    std::vector<std::unique_ptr<TarvoCore::Data::Document>> adopted;
    std::string uriSet;
    // Render request number n (from 0) throws this text; -1 never.
    int throwOnCall = -1;
    std::string throwText = "GPU lost";
    // Drops the callback of every render request unanswered.
    bool dropCallbacks = false;
    // Paths whose drawing lacks a surface at scales from `fromScale` on.
    struct Unmade {
        Action::UnmadeSurface surface;
        double fromScale = 0.0;
    };
    std::map<IndexPath, Unmade> unmade;
};

[[nodiscard]] inline Container::StorageVariant paint(const StubContent& content, int width, int height, int2 offset,
                                                     double scale) {
    Container::StorageVariant image = Container::MakeStorage(content.type, Channel::Format::RGBA,
                                                             Channel::Encoding::Normalised, {width, height, 1});
    const int x0 = static_cast<int>(std::floor(content.rect[0] * scale)) - offset[0];
    const int y0 = static_cast<int>(std::floor(content.rect[1] * scale)) - offset[1];
    const int x1 = static_cast<int>(std::ceil(content.rect[2] * scale)) - offset[0];
    const int y1 = static_cast<int>(std::ceil(content.rect[3] * scale)) - offset[1];
    std::visit(
        [&](auto& storage) {
            using Storage = std::decay_t<decltype(storage)>;
            using T = typename Storage::value_type;
            if constexpr (Storage::channels == 4 && std::is_integral_v<T>) {
                const double unit = static_cast<double>(std::numeric_limits<T>::max()) / 255.0;
                for (int y = std::max(y0, 0); y < std::min(y1, height); ++y) {
                    for (int x = std::max(x0, 0); x < std::min(x1, width); ++x) {
                        auto& pixel = storage.data[storage.indexOf(x, y)];
                        for (int c = 0; c < 4; ++c) {
                            pixel[c] = static_cast<T>(content.color[c] * unit);
                        }
                    }
                }
            }
        },
        image.base());
    return image;
}

// Renames every task of the document, makes it write TGA files and pads
// its sprite sheets: what a build planned from the document must no longer
// see once the canvas has it.
inline void spoilTasks(TarvoCore::Data::Document& document) {
    for (auto& group : document.buildGroupList) {
        for (auto& task : group->taskList) {
            task->name += " (spoilt)";
            task->formatOptions = TarvoCore::Data::BuildFormatTGA{};
            if (auto* sheet = std::get_if<TarvoCore::Data::BuildExportSpriteSheet>(&task->exportOptions)) {
                sheet->padding = 3.0;
                sheet->listing = TarvoCore::Enum::BuildExportSpriteSheetListing::JSON;
            }
        }
    }
}

class StubCanvas final : public Action::BuildCanvas {
public:
    explicit StubCanvas(std::shared_ptr<StubState> state) : state_(std::move(state)) {}

    void setDocumentURI(const TarvoCore::Foundation::Locator::URI& uri) override {
        const std::lock_guard lock(state_->mutex);
        state_->uriSet = uri.string();
    }
    void setDocument(const TarvoCore::Data::Document& document) override {
        const std::lock_guard lock(state_->mutex);
        state_->documentSize = document.size;
        ++state_->documentsSet;
    }
    void adoptDocument(TarvoCore::Data::Document&& document) override {
        const std::lock_guard lock(state_->mutex);
        state_->documentSize = document.size;
        ++state_->documentsAdopted;
        auto& kept = state_->adopted.emplace_back(std::make_unique<TarvoCore::Data::Document>(std::move(document)));
        spoilTasks(*kept);
    }
    void includeIssues(Action::IncludeIssuesCallback callback) override {
        queue_.post([state = state_, callback = std::move(callback)] {
            std::vector<Action::CanvasIncludeIssue> includes;
            {
                const std::lock_guard lock(state->mutex);
                includes = state->includes;
            }
            callback(includes);
        });
    }
    void placedImageForPageLayersAt(const IndexPathList& paths, const Action::PlacedImageRequest& request,
                                    Action::PlacedImagesCallback callback) override {
        {
            const std::lock_guard lock(state_->mutex);
            state_->calls.push_back({paths, request});
            if (static_cast<int>(state_->calls.size()) - 1 == state_->throwOnCall) {
                throw std::runtime_error(state_->throwText);
            }
            if (state_->dropCallbacks) {
                queue_.post([callback = std::move(callback)] {});
                return;
            }
        }
        queue_.post([state = state_, paths, request, callback = std::move(callback)] {
            std::vector<Container::StorageVariant> images;
            std::vector<int2> origins;
            const std::lock_guard lock(state->mutex);
            if (request.unmadeSurfaces) {
                request.unmadeSurfaces->clear();
                for (const IndexPath& path : paths) {
                    const auto unmade = state->unmade.find(path);
                    request.unmadeSurfaces->push_back(
                        unmade != state->unmade.end() && request.scale >= unmade->second.fromScale
                            ? std::optional<Action::UnmadeSurface>(unmade->second.surface)
                            : std::nullopt);
                }
            }
            for (const IndexPath& path : paths) {
                const auto found = state->contents.find(path);
                if (found == state->contents.end()) {
                    images.emplace_back();
                    origins.push_back({0, 0});
                    continue;
                }
                const StubContent& content = found->second;
                const double s = request.scale;
                // Drawn without its surface: a blank pixel, as the canvas answers.
                if (const auto unmade = state->unmade.find(path);
                    unmade != state->unmade.end() && s >= unmade->second.fromScale) {
                    images.push_back(paint(StubContent{.rect = {}, .type = content.type}, 1, 1, {0, 0}, s));
                    origins.push_back({0, 0});
                    continue;
                }
                if (request.cropToDocument) {
                    const int w = static_cast<int>(std::ceil(state->documentSize[0] * s));
                    const int h = static_cast<int>(std::ceil(state->documentSize[1] * s));
                    images.push_back(paint(content, w, h, {0, 0}, s));
                    origins.push_back({0, 0});
                } else if (content.rect[2] <= content.rect[0] || content.rect[3] <= content.rect[1]) {
                    images.push_back(paint(content, 4, 4, {0, 0}, s));
                    origins.push_back({0, 0});
                } else {
                    const int2 first{static_cast<int>(std::floor(content.rect[0] * s)) - 1,
                                     static_cast<int>(std::floor(content.rect[1] * s)) - 1};
                    const int2 last{static_cast<int>(std::ceil(content.rect[2] * s)) + 1,
                                    static_cast<int>(std::ceil(content.rect[3] * s)) + 1};
                    images.push_back(paint(content, last[0] - first[0], last[1] - first[1], first, s));
                    origins.push_back(first);
                }
            }
            callback(TarvoCore::Foundation::Colorimetry::Profile::sRGB(), std::move(images), std::move(origins));
        });
    }

private:
    std::shared_ptr<StubState> state_;
    TarvoCore::Foundation::Concurrency::TaskQueue queue_{"stub canvas"};
};

} // namespace TarvoTest
