#pragma once

// A modal alert: a message, an informative text and buttons in order. Run
// modally, it answers the platform's response: the button chosen, 1000 for
// the first, 1001 for the second and so on. Nothing is shown here; the
// answer comes from `Alert::responder` (tests set it), else the first
// button.
//
//   auto alert = std::make_shared<Alert>();
//   alert->messageText = "Delete?";
//   alert->addButton("Delete");
//   if (alert->runModal() == Alert::firstButtonReturn) { ... }

#include "Quenda/platform/Object.hpp"

#include <functional>
#include <string>
#include <vector>

namespace Quenda::Platform {

class Alert : public Object {
public:
    static constexpr long firstButtonReturn = 1000;

    std::string messageText;
    std::string informativeText;
    [[nodiscard]] const std::vector<std::string>& buttons() const noexcept { return buttons_; }
    void addButton(std::string title) { buttons_.push_back(std::move(title)); }

    // Blocks until answered; the response code.
    long runModal();

    // The platform's answer to a modal alert; none: the first button.
    static inline std::function<long(const Alert&)> responder;

private:
    std::vector<std::string> buttons_;
};

} // namespace Quenda::Platform
