#pragma once

// Ready-made alerts: one that only informs, and a confirmation that runs an
// action when its first button is chosen (the second is "Cancel").
//
//   showAlert("Saved", "The document was written.", "OK");
//   confirm("Delete the layer?", "This cannot be undone.", "Delete", [&] { remove(); });

#include "Quenda/platform/Alert.hpp"

#include <concepts>
#include <functional>
#include <memory>
#include <string>

namespace Quenda {

// A new alert of the class with the two texts and no buttons.
template <std::derived_from<Platform::Alert> A = Platform::Alert>
[[nodiscard]] std::shared_ptr<A> makeAlert(std::string message, std::string information) {
    auto alert = std::make_shared<A>();
    alert->messageText = std::move(message);
    alert->informativeText = std::move(information);
    return alert;
}

// Runs an alert with one button; the answer is not used.
void showAlert(const std::string& message, const std::string& information, const std::string& button);
// Runs an alert with the button and "Cancel"; runs the action when the
// answer is the first button.
void confirm(const std::string& message, const std::string& information, const std::string& button,
             const std::function<void()>& action);

} // namespace Quenda
