#pragma once
// The message bus of a canvas: the signals through which its controllers
// tell each other (and the client) what changed.
//
//   auto bus = std::make_shared<Graphics::Message::MessageController>();
//   auto connection = bus->constantsChanged.connect(
//       [](const Action::ConstantList& constants) { ... });
//   bus->documentSizeChanged(Math::Vector::vec<double, 2>{{1920.0, 1080.0}});
//   connection.disconnect();
//
// This is the seed of the canvas message bus: it holds the document signals
// that the solver controller listens to, and the canvas controllers add
// their own signals here as they arrive. The canvas owns one; controllers
// hold it through a WeakPtr.
//
// Every signal returns nothing and calls its slots in connection order
// through the library's DefaultResultCombiner; an exception thrown by a slot
// reaches the emitter and the later slots are not called. Connecting and
// emitting are thread-safe (Boost.Signals2); what a slot touches is the
// slot's own business.

#include "TarvoCore/data/Array.hpp"
#include "TarvoCore/data/Constant.hpp"
#include "TarvoCore/data/Document.hpp"
#include "TarvoCore/foundation/ClonePtr.hpp"
#include "TarvoCore/foundation/DefaultResultCombiner.hpp"
#include "TarvoCore/math/Vector.hpp"

#include <boost/signals2/signal.hpp>

namespace TarvoCore::Graphics::Message {

// A signal of the bus: no result, slots called in order.
template <typename Signature>
using Signal = boost::signals2::signal<Signature, Foundation::Functional::DefaultResultCombiner<void>>;

class MessageController {
public:
    using ConstantList = Data::Array<Foundation::Memory::ClonePtr<Data::ConstantVariant>>;

    MessageController() = default;
    MessageController(const MessageController&) = delete;
    MessageController& operator=(const MessageController&) = delete;

    // The document's constant list after a change.
    Signal<void(const ConstantList&)> constantsChanged;
    // A whole document after it was replaced.
    Signal<void(const Data::Document&)> documentChanged;
    // The document's size (width, height) after a change.
    Signal<void(const Foundation::Math::Vector::vec<double, 2>&)> documentSizeChanged;
};

} // namespace TarvoCore::Graphics::Message
