/*
 * Pairs the answers of by-key layer queries with the keys that were found. foundKeysAndPaths turns
 * keys into parallel key and path lists, and keyedColors and keyedImages wrap a keyed completion
 * as the unkeyed one that a read-back calls. When that call comes, placed spreads the answers over
 * the drawn keys and fills the gaps with blanks.
 */
#include "TarvoCore/graphics/canvas/events/BuildEventVisitor.hpp"

#include <algorithm>
#include <array>
#include <cstdint>

namespace TarvoCore::Graphics::Canvas::Events {

FoundKeysAndPaths foundKeysAndPaths(const Keys& keys, const std::unordered_map<Key, IndexPath>& pathsByKey) {
    FoundKeysAndPaths found;
    for (const Key key : keys) {
        // Both lists grow together, which keeps index i of one matched to index i of the other.
        if (const auto path = pathsByKey.find(key); path != pathsByKey.end()) {
            found.keys.push_back(key);
            found.paths.push_back(path->second);
        }
    }
    return found;
}

namespace {

// The answers in the places of the drawn keys, `blank()` in the others;
// unchanged without flags, or when every key was drawn and the answers
// match the keys.
template <typename Answer, typename Blank>
[[nodiscard]] std::vector<Answer> placed(std::vector<Answer>&& answers, std::size_t keys,
                                         const std::vector<bool>& drawn, const Blank& blank) {
    // The count is compared too, because a short answer needs padding even when every key was
    // drawn.
    if (drawn.empty() ||
        (answers.size() == keys && std::find(drawn.begin(), drawn.end(), false) == drawn.end())) {
        return std::move(answers);
    }
    std::vector<Answer> result;
    result.reserve(keys);
    std::size_t next = 0;
    for (std::size_t i = 0; i < keys; ++i) {
        // Keys beyond the end of the flags count as drawn. An answer is used up only at a drawn
        // place: three keys with flags true, false, true and answers a, b give a, blank, b.
        // Surplus answers are dropped.
        const bool wasDrawn = i >= drawn.size() || drawn[i];
        if (wasDrawn && next < answers.size()) {
            result.push_back(std::move(answers[next++]));
        } else {
            result.push_back(blank());
        }
    }
    return result;
}

} // namespace

ColorsCompletion keyedColors(Keys keys, KeyedColorsCompletion completion, std::vector<bool> drawn) {
    // Returning an empty function keeps the caller's emptiness test working; a wrapper would look
    // callable and then throw std::bad_function_call when invoked.
    if (!completion) {
        return {};
    }
    // The closure owns the keys, completion and flags, since the answer can arrive after this
    // function has returned.
    return [keys = std::move(keys), completion = std::move(completion),
            drawn = std::move(drawn)](std::vector<Data::Color>&& colors) {
        const auto clear = [] {
            Data::Color color;
            color.components = {0.0, 0.0, 0.0, 0.0};
            return color;
        };
        completion(keys, placed(std::move(colors), keys.size(), drawn, clear));
    };
}

ImagesCompletion keyedImages(Keys keys, KeyedImagesCompletion completion, std::vector<bool> drawn,
                             Foundation::Math::Vector::vec<double, 2> blankSize) {
    if (!completion) {
        return {};
    }
    // The blank of a read-back of that size: trunc(max(1, side)) per side.
    ImageForPageLayersOptions sized;
    // Only the size matters for the blank, so the other options keep their defaults. Sides of 0.5
    // and 64.9 give 1 and 64.
    sized.size = blankSize;
    const std::array<std::int32_t, 3> extent = Document::Detail::placedImageRequest(sized).blankSize;
    return [keys = std::move(keys), completion = std::move(completion), drawn = std::move(drawn),
            extent](const Foundation::Colorimetry::Profile& profile, std::vector<Image>&& images) {
        const auto blank = [&extent] {
            namespace Channel = Foundation::Image::Channel;
            return Foundation::Image::Container::MakeStorage(Channel::Type::Float, Channel::Format::RGBA,
                                                             Channel::Encoding::Normalised,
                                                             {extent[0], extent[1], extent[2]});
        };
        completion(keys, profile, placed(std::move(images), keys.size(), drawn, blank));
    };
}

// The frame's queries reach the document controller's read-backs, never the
// stand-ins' empty answers.
static_assert(Detail::controllerReadsLayerColorsAndImages<Document::DocumentController<Foundation::GPU::DefaultBackend>,
                                                          Renderer::Dispatcher<Foundation::GPU::DefaultBackend>>);
// Without this check, a changed signature would make placedImagesOf silently compile its
// empty-answer branch.
static_assert(Detail::controllerPlacesLayerImages<Document::DocumentController<Foundation::GPU::DefaultBackend>,
                                                  Renderer::Dispatcher<Foundation::GPU::DefaultBackend>>);

// Matches the extern template declaration in the header, which stops other translation units from
// instantiating this specialisation implicitly.
template class BuildEventVisitor<Foundation::GPU::DefaultBackend>;

} // namespace TarvoCore::Graphics::Canvas::Events
