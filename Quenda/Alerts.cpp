/*
 * Builds alerts with makeAlert and runs them modally; the confirmation runs its action only after
 * the modal run has returned.
 */
#include "Quenda/Alerts.hpp"

#include "docktile/support/Localization.hpp"

namespace Quenda {

void showAlert(const std::string& message, const std::string& information, const std::string& button) {
    const auto alert = makeAlert(message, information);
    alert->addButton(button);
    (void)alert->runModal();
}

void confirm(const std::string& message, const std::string& information, const std::string& button,
             const std::function<void()>& action) {
    const auto alert = makeAlert(message, information);
    alert->addButton(button);
    alert->addButton(TarvoSupport::localizedString("Cancel"));
    // An empty action is skipped, because calling an empty std::function throws.
    if (alert->runModal() == Platform::Alert::firstButtonReturn && action)
        action();
}

} // namespace Quenda
