#pragma once
// The message bus of a canvas: the 22 signals through which its controllers
// tell each other (and the client) what changed.
//
//   auto bus = std::make_shared<Graphics::Message::MessageController>();
//   auto connection = bus->pageLayerChanged.connect(
//       [](Hash::Key key, const Locator::IndexPath& path, Message::ChangeAction action) { ... });
//   bus->documentSizeChanged(Math::Vector::vec<double, 2>{{1920.0, 1080.0}});
//   connection.disconnect();
//
// The canvas owns one bus; every controller holds it through a WeakPtr and
// locks it for each emission. The solver controller of an included scene
// listens on a bus of its own.
//
// Emission: every signal (Message::Signal, MessageSignal.hpp) returns nothing
// and calls its slots synchronously, on the emitting thread, in connection
// order. A slot may connect or disconnect slots while an emission runs: a
// slot disconnected before the emission reaches it is not called, a slot
// connected meanwhile waits for the next emission. An exception thrown by a
// slot leaves the emission at once and reaches the emitter; the later slots
// are not called. Payloads pass by constant reference (scalars and
// enumerations by value), so the bus copies nothing. Each signal guards its
// slot list with its own lock, held only while the list is read, copied or
// changed, never while slots run. Connections are boost::signals2
// connections.
//
// Nothing in the system emits badMaterialLayersFound, badPageLayersFound,
// transformChanged or deltaTransformChanged; they exist so that handlers
// can be connected.

#include "TarvoCore/data/Array.hpp"
#include "TarvoCore/data/ChangeAction.hpp"
#include "TarvoCore/data/Constant.hpp"
#include "TarvoCore/data/Document.hpp"
#include "TarvoCore/data/MessageSignal.hpp"
#include "TarvoCore/foundation/ClonePtr.hpp"
#include "TarvoCore/foundation/DeviceBackend.hpp"
#include "TarvoCore/foundation/HashKey.hpp"
#include "TarvoCore/foundation/IndexPath.hpp"
#include "TarvoCore/math/Matrix.hpp"
#include "TarvoCore/math/Vector.hpp"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace TarvoCore::Graphics::Message {

// Why the selection changed. Lower values take precedence when several
// changes fall into one frame.
enum class SelectionChangeReason : std::uint32_t {
    Setup = 0,    // set up anew, or changed by a marquee
    Select = 1,   // an explicit select or deselect
    Reselect = 2, // re-established after a client edit of the document
};

// An export-area layer and its measured pixel box. The client sees it as
// x = min.x, y = min.y, width = max.x - min.x, height = max.y - min.y.
struct MeasuredExportArea {
    Foundation::Hash::Key layerKey{};
    Foundation::Math::Vector::vec<std::int32_t, 2> min{};
    Foundation::Math::Vector::vec<std::int32_t, 2> max{};

    [[nodiscard]] friend bool operator==(const MeasuredExportArea&, const MeasuredExportArea&) noexcept = default;
};

class MessageController {
public:
    using Key = Foundation::Hash::Key;
    using KeyList = std::vector<Key>;
    using IndexPath = Foundation::Locator::IndexPath;
    using IndexPathList = Foundation::Locator::IndexPathList;
    using ConstantList = Data::Array<Foundation::Memory::ClonePtr<Data::ConstantVariant>>;
    using ExpressionOverrides = std::unordered_map<Key, ConstantList>;
    using Vector2 = Foundation::Math::Vector::vec<double, 2>;
    using Vector3 = Foundation::Math::Vector::vec<double, 3>;
    using Matrix4 = Foundation::Math::Matrix::matrix<double, 4, 4>;

    MessageController() = default;
    MessageController(const MessageController&) = delete;
    MessageController& operator=(const MessageController&) = delete;

    // 1. The list of shown pages was replaced (one-element paths).
    Signal<void(const IndexPathList&)> shownPagesChanged;
    // 2. An image of the image list: its key, its index, what happened.
    Signal<void(Key, std::uint64_t, ChangeAction)> imageChanged;
    // 3. A material: key, index in the material list, action.
    Signal<void(Key, std::uint64_t, ChangeAction)> materialChanged;
    // 4. A material layer: key, (material index, layer index), action.
    Signal<void(Key, const IndexPath&, ChangeAction)> materialLayerChanged;
    // 5. A page: key, index in the page list, action.
    Signal<void(Key, std::uint64_t, ChangeAction)> pageChanged;
    // 6. A page layer: key, path from the page down to the layer, action.
    Signal<void(Key, const IndexPath&, ChangeAction)> pageLayerChanged;
    // 7. The document's constant list after a change.
    Signal<void(const ConstantList&)> constantsChanged;
    // 8. A whole document after it was replaced or cleared.
    Signal<void(const Data::Document&)> documentChanged;
    // 9. The document's size (width, height) after a change.
    Signal<void(const Vector2&)> documentSizeChanged;
    // 10. Material layers that cannot be drawn.
    Signal<void(const KeyList&)> badMaterialLayersFound;
    // 11. Page layers that cannot be drawn.
    Signal<void(const KeyList&)> badPageLayersFound;
    // 12. A sentence about a skipped edit or an interaction that lost track.
    Signal<void(const std::string&)> syncProblemFound;
    // 13. Include layers whose include state changed this frame (never empty).
    Signal<void(const KeyList&)> includesChanged;
    // 14. The evaluated expression overrides, per include layer key.
    Signal<void(const ExpressionOverrides&)> expressionOverridesChanged;
    // 15. The keys of the selected layers and why they changed.
    Signal<void(const KeyList&, SelectionChangeReason)> selectionChanged;
    // 16. The export areas, measured again (empty once they stop being shown).
    Signal<void(const std::vector<MeasuredExportArea>&)> exportAreasChanged;
    // 17. The selected gradient vertices.
    Signal<void(const KeyList&)> gradientSelectionChanged;
    // 18. A selection frame transform.
    Signal<void(const Matrix4&)> transformChanged;
    // 19. A live delta transform.
    Signal<void(const Matrix4&)> deltaTransformChanged;
    // 20. The view's published navigation: origin, then zoom.
    Signal<void(const Vector3&, const Vector3&)> navigationChanged;
    // 21. The heads-up display scale.
    Signal<void(double)> hudScaleChanged;
    // 22. A canvas frame finished on the GPU: the backend and the handle of
    // the view's output for that frame.
    Signal<void(Foundation::GPU::Common::DeviceBackend, std::uint64_t)> canvasUpdated;
};

} // namespace TarvoCore::Graphics::Message
