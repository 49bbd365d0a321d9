/*
 * Words the controller's messages: the functions for recorded interactions share one word table,
 * and only the unavailable-action entry is logged here, while the others return their text for the
 * caller to report.
 */
#include "TarvoCore/graphics/interaction/InteractionController.hpp"

#include "TarvoCore/foundation/Debug.hpp"

#include <array>

namespace TarvoCore::Graphics::Interaction {

std::string_view recordedInteractionWord(RecordedInteraction kind) noexcept {
    // Ordered by enumeration value, so TextEdit (3) finds "text edit"; a new kind needs its word
    // at the same position.
    static constexpr std::array<std::string_view, 5> words{"transform", "create", "pen", "text edit", "gradient"};
    const auto index = static_cast<std::uint32_t>(kind);
    return index < words.size() ? words[index] : std::string_view{};
}

void logUnavailableAction(std::string_view action, InteractionMode mode) {
    std::string text = "Action '";
    text += action;
    text += "' is not available for '";
    text += modeLogName(mode);
    text += "' interaction mode.\n";
    Foundation::Debug::Log(Foundation::Debug::Message(Foundation::Debug::now(), text));
}

std::string overlappingInteractionsWarning(RecordedInteraction kind, RecordedInteraction running) {
    // The fixed article fits because every word in the table starts with a consonant.
    std::string text = "A ";
    text += recordedInteractionWord(kind);
    text += " interaction began before the ";
    text += recordedInteractionWord(running);
    text += " interaction ended, so one change list reports both.";
    return text;
}

std::string abandonedInteractionWarning(RecordedInteraction kind, std::string_view reason) {
    std::string text = "Ended a ";
    text += recordedInteractionWord(kind);
    text += " interaction without reporting its changes, because ";
    // The reason continues the sentence, so callers pass a lowercase clause without a full stop,
    // such as "the interaction mode changed".
    text += reason;
    text += ".";
    return text;
}

std::string unknownModeWarning(std::uint32_t value) {
    // The count in this text is a literal, independent of interactionModeCount.
    return "Kept the current interaction mode, because the requested mode " + std::to_string(value) +
           " is not one of the 22 interaction modes.\n";
}

} // namespace TarvoCore::Graphics::Interaction
