/*
 * Writes the sentence to the log before it tries the message bus, so the log has it even when the
 * bus has expired or a handler throws.
 */
#include "TarvoCore/graphics/interaction/SyncProblem.hpp"

#include "TarvoCore/foundation/Logging.hpp"

namespace TarvoCore::Graphics::Interaction::Detail {

void reportSyncProblem(const Foundation::Debug::Information& information,
                       const Foundation::Memory::WeakPtr<Message::MessageController>& bus, const std::string& sentence) {
    Foundation::Debug::Error(information, sentence, '\n');
    if (const auto messages = bus.tryLock()) {
        messages->syncProblemFound(sentence);
    }
}

} // namespace TarvoCore::Graphics::Interaction::Detail
