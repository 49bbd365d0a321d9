#pragma once
// The mode in which the client edits the text of one text layer in place,
// with an editor of its own laid over the canvas. The mode lays out and
// draws no text: it tells the client where the text lies in its view (a box
// in text space and the matrix from text space to view points), at the
// begin and again after every navigation change, answers whether the
// pointer is over text that can be edited, and writes the texts the client
// sends into the layer.
//
//   Final::EditTextInteraction<Backend> mode;                 // linked by the interaction controller
//   EditTextResponse r = mode.editTextInteractionBegin(true, 2.0, onPlacement);
//   mode.editTextInteractionUpdate(Enum::MediaType::RTF, std::move(text));
//   mode.editTextInteractionEnd();
//
// The placement's matrix applies the layer's text transform (for the flip
// asked for), the view's document-to-view matrix, the flip of y about the
// view height when asked for, and a uniform scale of x, y and z by
// 1 / contentsScale unless the contents scale is 1 or 0 (to 2^-52).
//
// The edited layer is kept by its key, so client edits that move it are
// followed; when a client edit removes it, the next update or navigation
// change reports "Stopped a text edit interaction, because a client edit
// removed its layer." once and the edit stops. Everything else (pan and
// zoom, the selection's transforms) is the bases'.
//
// Failure contract: a begin without exactly one actionable text layer
// answers the empty response and engages nothing; an update to a layer of
// another kind changes nothing. An expired link throws std::bad_weak_ptr;
// `textPath` without an edit is a programming error. An empty placement
// callback is never called, so it cannot break the navigation request that
// changed the view. Single-threaded (the canvas queue).

#include "TarvoCore/data/PageLayerContent.hpp"
#include "TarvoCore/data/Text.hpp"
#include "TarvoCore/foundation/HashKey.hpp"
#include "TarvoCore/graphics/interaction/InteractionResponses.hpp"
#include "TarvoCore/graphics/interaction/NavigationInteraction.hpp"
#include "TarvoCore/graphics/interaction/NavigationView.hpp"
#include "TarvoCore/graphics/interaction/TextHover.hpp"
#include "TarvoCore/math/AlignedBox.hpp"
#include "TarvoCore/math/Matrix.hpp"

#include <cassert>
#include <functional>
#include <optional>
#include <utility>
#include <variant>

namespace TarvoCore::Graphics::Interaction::Final {

namespace Detail {

using TextBox = Foundation::Geometry::AlignedBox<Foundation::Math::Vector::vec<double, 3>>;
using TextMatrix = Foundation::Math::Matrix::matrix<double, 4, 4>;

// Where a text lies in the client's view: its box in text space and the
// matrix from text space to view points.
struct TextPlacement {
    TextBox frame{};
    TextMatrix transform = TextMatrix::identity();
};

// The placement of a text node's text in the view: the node's text
// transform, then the document-to-view matrix, then (with flipY) y mirrored
// about the view height, then x, y and z scaled by 1 / contentsScale unless
// the contents scale is 1 or 0.
template <typename Node>
[[nodiscard]] TextPlacement textPlacement(const Node& node, const View::NavigationView& view, bool flipY,
                                          double contentsScale) {
    const auto text = node.modelTextTransform(flipY);
    TextPlacement placement;
    placement.frame.max = text.scale;
    TextMatrix m = text.matrix * view.documentToView;
    if (flipY) {
        TextMatrix flip = TextMatrix::identity();
        flip(1, 1) = -1.0;
        flip(3, 1) = view.size[1];
        m = m * flip;
    }
    if (!Base::Detail::nearlyEqual(contentsScale, 1.0)) {
        const double f = Base::Detail::nearlyEqual(contentsScale, 0.0) ? 1.0 : 1.0 / contentsScale;
        TextMatrix scale = TextMatrix::identity();
        for (std::size_t axis = 0; axis < 3; ++axis) {
            scale(axis, axis) = f;
        }
        m = m * scale;
    }
    placement.transform = m;
    return placement;
}

} // namespace Detail

template <typename Backend, typename DocumentController = DocumentControllerOf<Backend>>
class EditTextInteraction final : public Base::NavigationInteraction<Backend, DocumentController> {
public:
    using Key = Foundation::Hash::Key;
    using IndexPath = Foundation::Locator::IndexPath;
    using Vector3 = Foundation::Math::Vector::vec<double, 3>;
    using Matrix4 = Foundation::Math::Matrix::matrix<double, 4, 4>;
    using Box3 = Detail::TextBox;
    using TransformChanged = std::function<void(const Box3&, const Matrix4&)>;

    // The text edit in progress.
    struct EditText {
        Key layerKey{};
        bool flipY = false;
        double contentsScale = 1.0;
        TransformChanged transformChanged{};
    };

    // Starts editing the one actionable text layer: its media type, text and
    // placement; the empty response, and no edit, without exactly one.
    [[nodiscard]] EditTextResponse editTextInteractionBegin(bool flipY, double contentsScale,
                                                            TransformChanged transformChanged) {
        editText.reset();
        const auto tracker = this->selectionTracker.lock();
        const auto document = this->documentController.lock();
        const auto& actionable = tracker->state.actionablePaths;
        if (actionable.size() != 1) {
            return {};
        }
        const IndexPath path = actionable.front();
        const auto* node = nodeAt(*document, path);
        const Data::PageTextShape* shape = node != nullptr ? Support::Detail::textShapeOf(*node) : nullptr;
        if (shape == nullptr) {
            return {};
        }
        const Detail::TextPlacement placement =
            Detail::textPlacement(*node, View::navigationView(*this->viewController.lock()), flipY, contentsScale);
        editText = EditText{.layerKey = keyAt(document->document, path),
                            .flipY = flipY,
                            .contentsScale = contentsScale,
                            .transformChanged = std::move(transformChanged)};
        return EditTextResponse{.mediaType = shape->mediaType,
                                .text = shape->text,
                                .frame = placement.frame,
                                .transform = placement.transform};
    }

    // Writes the media type and the whole text into the edited layer while
    // it is a text layer.
    void editTextInteractionUpdate(Enum::MediaType mediaType, Data::CDATA&& text) {
        if (!editText) {
            return;
        }
        const IndexPath path = textPath();
        if (path.empty()) {
            return;
        }
        this->documentController.lock()->modifyPageLayerAt(path, [&](Data::PageLayer& layer) {
            auto* shape = std::get_if<Data::PageTextShape>(&layer.content);
            if (shape == nullptr) {
                return false;
            }
            shape->mediaType = mediaType;
            shape->text = std::move(text);
            return true;
        });
    }

    void editTextInteractionEnd() noexcept { editText.reset(); }

    // The edited layer's current path; empty, with the edit stopped and the
    // sync problem reported, when a client edit removed it.
    [[nodiscard]] IndexPath textPath() {
        assert(editText.has_value());
        const auto document = this->documentController.lock();
        IndexPath path = document->keyIndex.pagePathOf(document->document, editText->layerKey);
        if (path.empty()) {
            this->reportSyncProblem("Stopped a text edit interaction, because a client edit removed its layer.");
            editText.reset();
        }
        return path;
    }

    // The selection base's update, then the edited text's new placement to
    // the client.
    void navigationChanged(const Vector3& origin, const Vector3& zoom) override {
        Base::SelectionInteraction<Backend, DocumentController>::navigationChanged(origin, zoom);
        if (!editText) {
            return;
        }
        const IndexPath path = textPath();
        if (path.empty()) {
            return;
        }
        const auto document = this->documentController.lock();
        const auto* node = nodeAt(*document, path);
        if (node == nullptr || Support::Detail::textShapeOf(*node) == nullptr) {
            return;
        }
        const Detail::TextPlacement placement = Detail::textPlacement(
            *node, View::navigationView(*this->viewController.lock()), editText->flipY, editText->contentsScale);
        if (editText->transformChanged) {
            editText->transformChanged(placement.frame, placement.transform);
        }
    }

    // Code 32 over text that can be edited, else 0.
    [[nodiscard]] Base::HoverInfoResponse hoverInfo(const Vector3& location) override {
        return Base::textHoverInfo(*this, location);
    }

    std::optional<EditText> editText{};

private:
    // The key of the page (one index) or page layer at the path; 0 for none.
    [[nodiscard]] static Key keyAt(const Data::Document& document, const IndexPath& path) noexcept {
        if (path.size() == 1) {
            return path.front() < document.pageList.size() ? document.pageList[path.front()]->key : Key{};
        }
        const Data::PageLayer* layer = document.pageLayerAt(path);
        return layer != nullptr ? layer->key : Key{};
    }
};

} // namespace TarvoCore::Graphics::Interaction::Final
