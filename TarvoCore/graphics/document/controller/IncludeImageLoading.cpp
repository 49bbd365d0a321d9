// The image files that image includes show: read under the same rules as
// included documents (regular files only, under the size cap), decoded,
// premultiplied and stored as mipmapped textures in one record per
// canonical URI, and evicted largest first when they exceed their budget.
// Each decode reserves its memory from the process-wide decode budget and
// keeps it until its textures are made (or, in the background, until its
// arrival is posted), so that the images a page decodes at once stay within
// that budget.

#include "TarvoCore/graphics/document/controller/DocumentController.hpp"

#include "TarvoCore/foundation/Async.hpp"
#include "TarvoCore/graphics/document/controller/InstancePool.hpp"
#include "TarvoCore/graphics/document/include/IncludeURI.hpp"
#include "TarvoCore/graphics/document/include/IncludedFile.hpp"
#include "TarvoCore/image/codec/DecodeBudget.hpp"
#include "TarvoCore/image/codec/TextureCompatibleImage.hpp"
#include "TarvoCore/image/processing/AlphaTransform.hpp"

#include <algorithm>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <utility>

namespace TarvoCore::Graphics::Document {

namespace {

// What a decode for textures reserves beside its own storage: the image
// widened to RGBA, held with its upload texture and its mipmapped texture
// (a third more) while those are made.
constexpr Foundation::Image::Channel::Count textureChannels = 4;
constexpr double textureCopies = 1.0 + 1.0 + 4.0 / 3.0;

// The last component of the URI's path: the label of its texture.
[[nodiscard]] std::string lastPathComponent(const Locator::URI& uri) {
    const std::string path = uri.fileSystemPath();
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

using Image = Foundation::Image::Container::StorageVariant;

// The image of a resolved include URI: a regular file under the cap (never a
// URI of another scheme through its path), decoded in the profile. Touches
// no controller, so that background loads may call it.
[[nodiscard]] std::optional<Image> readIncludeImage(const Locator::URI& resolved,
                                                    const Foundation::Colorimetry::Profile& profile,
                                                    const IncludeLoadOptions& options) {
    if (!resolved.hasScheme("file") && !resolved.isPlainPath()) {
        return std::nullopt;
    }
    const auto bytes = Detail::readIncludedFile(resolved.fileSystemPath(), options);
    if (!bytes) {
        return std::nullopt;
    }
    return Utility::decodeTextureCompatibleImage(profile, std::span<const std::byte>(*bytes));
}

// What a load hands to the mailbox: the image read and premultiplied, or
// nothing when it could not be had.
[[nodiscard]] IncludeImageArrival arrivalOf(const Locator::URI& canonical, std::optional<Image> image) {
    IncludeImageArrival arrival{canonical, std::nullopt};
    if (image) {
        arrival.image = Foundation::Image::Processing::AlphaTransform(std::move(*image),
                                                                      Foundation::Image::Processing::AlphaMode::Premultiply);
    }
    return arrival;
}

} // namespace

template <typename Backend>
Locator::URI DocumentController<Backend>::resolvedIncludeURI(const Locator::URI& uri) const {
    return documentURI.empty() ? uri : documentURI + uri;
}

template <typename Backend>
auto DocumentController<Backend>::loadIncludedImage(const Locator::URI& uri) -> std::optional<Image> {
    if (uri.empty()) {
        return std::nullopt;
    }
    const Locator::URI resolved = resolvedIncludeURI(uri);
    if (includeImageLoader) {
        return includeImageLoader(resolved);
    }
    const std::shared_ptr<Context> renderContext = context.tryLock();
    if (!renderContext) {
        return std::nullopt;
    }
    return readIncludeImage(resolved, renderContext->pixelFormats.profile,
                            instancePool ? instancePool->loadOptions : IncludeLoadOptions{});
}

template <typename Backend>
void DocumentController<Backend>::loadIncludeImage(const Locator::URI& resolved, const Locator::URI& canonical) {
    includeImageRecords.max_load_factor(1.0f);
    IncludeImageRecord<Backend>& record = includeImageRecords.try_emplace(canonical).first->second;
    const std::shared_ptr<Context> renderContext = context.tryLock();
    // A headless canvas loads in the frame that needs the image. So does a
    // live one when nothing could decode the file (no loader, no context):
    // the record fails at once instead of waiting on a load that cannot be.
    if (!asyncIncludeImageLoads || (!includeImageLoader && !renderContext)) {
        const Foundation::FileFormat::Common::DecodeBudgetScope held(textureChannels, textureCopies);
        storeIncludeImage(arrivalOf(canonical, includeImageLoader ? includeImageLoader(resolved)
                                                                  : loadIncludedImage(resolved)));
        return;
    }
    // A live canvas decodes in the background: the load holds the mailbox,
    // never the controller, so one that ends after the controller has gone
    // hands its image to a mailbox that nobody reads.
    if (!includeImageMailbox) {
        includeImageMailbox = std::make_shared<IncludeImageMailbox>();
    }
    record.loading = true;
    record.failed = false;
    record.texture = nullptr;
    record.bytes = 0;
    const Foundation::Colorimetry::Profile profile =
        renderContext ? renderContext->pixelFormats.profile : Foundation::Colorimetry::Profile{};
    const IncludeLoadOptions options = instancePool ? instancePool->loadOptions : IncludeLoadOptions{};
    record.load = Foundation::Concurrency::Async([mailbox = includeImageMailbox, canonical, loader = includeImageLoader,
                                                  profile, resolved, options] {
                      // Whatever the read throws (memory) leaves a failed
                      // arrival, so the record never stays loading.
                      IncludeImageArrival arrival{canonical, std::nullopt};
                      const Foundation::FileFormat::Common::DecodeBudgetScope held(textureChannels, textureCopies);
                      try {
                          arrival = arrivalOf(canonical, loader ? loader(resolved)
                                                                : readIncludeImage(resolved, profile, options));
                      } catch (...) {
                          arrival.image.reset();
                      }
                      const std::lock_guard lock(mailbox->mutex);
                      mailbox->arrivals.push_back(std::move(arrival));
                  }).share();
}

template <typename Backend>
void DocumentController<Backend>::storeIncludeImage(IncludeImageArrival&& arrival) {
    includeImageRecords.max_load_factor(1.0f);
    IncludeImageRecord<Backend>& record = includeImageRecords[arrival.uri];
    record.loading = false;
    record.load = {};
    record.texture = nullptr;
    record.bytes = 0;
    record.failed = true;
    const std::shared_ptr<Context> renderContext = context.tryLock();
    if (!renderContext || !arrival.image) {
        return;
    }
    ImageTexturePair<Backend> pair =
        makeMipmappedImageTextures(*renderContext, *arrival.image, lastPathComponent(arrival.uri));
    if (!pair.mipmapped) {
        return;
    }
    record.failed = false;
    record.texture = std::make_shared<const Texture>(pair.mipmapped);
    record.bytes = Detail::includeImageCharge(arrival.image->bytesPerVolume());
    pendingImageUploads.push_back(std::move(pair));
}

template <typename Backend>
bool DocumentController<Backend>::settleIncludeImageLoads() {
    std::vector<IncludeImageArrival> arrivals;
    if (includeImageMailbox) {
        const std::lock_guard lock(includeImageMailbox->mutex);
        arrivals.swap(includeImageMailbox->arrivals);
    }
    if (arrivals.empty()) {
        return false;
    }
    IndexPathList paths;
    for (IncludeImageArrival& arrival : arrivals) {
        if (!includeImageRecords.contains(arrival.uri)) {
            continue;
        }
        const Locator::URI uri = arrival.uri;
        storeIncludeImage(std::move(arrival));
        for (IndexPath& path : findNodesAt(pageTree, [this, &uri](const Node& node) {
                 const Data::PageImageInclude* include = node.template contentAs<Data::PageImageInclude>();
                 const bool found = include != nullptr && !include->path.empty() &&
                                    canonicalIncludeURI(resolvedIncludeURI(include->path)) == uri;
                 return FindResult{.found = found};
             })) {
            paths.push_back(std::move(path));
        }
    }
    if (!paths.empty()) {
        paths = paths.sort().unique();
        reallocateAttachmentsAlongPathsAt(paths);
        for (const IndexPath& path : paths) {
            modifyDeferredPageLayerPaths(path);
        }
    }
    evictIncludeImageTextures();
    return true;
}

template <typename Backend>
void DocumentController<Backend>::evictIncludeImageTextures() {
    const std::shared_ptr<Context> renderContext = context.tryLock();
    if (!renderContext) {
        return;
    }
    const std::uint64_t budget = Detail::includeMemoryBudget(renderContext->device.recommendedMaxWorkingSetSize());
    std::uint64_t total = 0;
    std::vector<std::pair<std::uint64_t, Locator::URI>> candidates;
    for (const auto& [uri, record] : includeImageRecords) {
        total = total + record.bytes < total ? ~std::uint64_t{0} : total + record.bytes;
        if (record.texture && record.texture.use_count() == 1 && !record.loading) {
            candidates.emplace_back(record.bytes, uri);
        }
    }
    if (total <= budget) {
        return;
    }
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    for (const auto& [bytes, uri] : candidates) {
        includeImageRecords.erase(uri);
        total -= bytes;
        if (total <= budget) {
            break;
        }
    }
}

template <typename Backend>
auto DocumentController<Backend>::includeImageTexture(const Locator::URI& uri) -> std::shared_ptr<const Texture> {
    if (uri.empty() || !context.tryLock()) {
        return nullptr;
    }
    const Locator::URI resolved = resolvedIncludeURI(uri);
    const Locator::URI canonical = canonicalIncludeURI(resolved);
    if (const auto record = includeImageRecords.find(canonical); record != includeImageRecords.end()) {
        return record->second.texture;
    }
    loadIncludeImage(resolved, canonical);
    const auto record = includeImageRecords.find(canonical);
    return record == includeImageRecords.end() ? nullptr : record->second.texture;
}

template <typename Backend>
auto DocumentController<Backend>::pooledIncludeImageTexture(const Locator::URI& uri) -> std::shared_ptr<const Texture> {
    const std::shared_ptr<Context> renderContext = context.tryLock();
    if (!renderContext || uri.empty() || !instancePool) {
        return nullptr;
    }
    const Locator::URI canonical = canonicalIncludeURI(resolvedIncludeURI(uri));
    if (!canonical.hasScheme("file") && !canonical.isPlainPath()) {
        return nullptr;
    }
    const Hash::Key key = instancePool->linkedImageKey(canonical);
    if (key == Hash::Key{}) {
        return nullptr;
    }
    const Foundation::FileFormat::Common::DecodeBudgetScope held(textureChannels, textureCopies);
    return instancePool->imageTexture({key, true}, [this, uri] { return loadIncludedImage(uri); }, *renderContext);
}

using DefaultController = DocumentController<Foundation::GPU::DefaultBackend>;
template Locator::URI DefaultController::resolvedIncludeURI(const Locator::URI&) const;
template std::optional<DefaultController::Image> DefaultController::loadIncludedImage(const Locator::URI&);
template void DefaultController::loadIncludeImage(const Locator::URI&, const Locator::URI&);
template void DefaultController::storeIncludeImage(IncludeImageArrival&&);
template bool DefaultController::settleIncludeImageLoads();
template void DefaultController::evictIncludeImageTextures();
template std::shared_ptr<const DefaultController::Texture> DefaultController::includeImageTexture(const Locator::URI&);
template std::shared_ptr<const DefaultController::Texture>
DefaultController::pooledIncludeImageTexture(const Locator::URI&);

} // namespace TarvoCore::Graphics::Document
