#pragma once
// How the interaction code reports that it lost track of the document: one
// sentence, logged as a warning on the error log and sent to the client as
// syncProblemFound while the message bus lives.
//
//   Detail::reportSyncProblem(TARVO_DEBUG_WARNING, messageController, sentence);

#include "TarvoCore/data/MessageController.hpp"
#include "TarvoCore/foundation/Debug.hpp"
#include "TarvoCore/foundation/WeakPtr.hpp"

#include <string>

namespace TarvoCore::Graphics::Interaction::Detail {

// Logs the sentence and a line break with the record (its function names the
// reporting operation), then emits it when the bus lives. Never fails for a
// missing bus; a handler's exception reaches the caller.
void reportSyncProblem(const Foundation::Debug::Information& information,
                       const Foundation::Memory::WeakPtr<Message::MessageController>& bus, const std::string& sentence);

} // namespace TarvoCore::Graphics::Interaction::Detail
