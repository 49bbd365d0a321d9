/*
 * Folds three bus signals into one stored pair, constants and document size, and pushes that pair
 * to the solvers after each change. Since the pair is kept, a message carrying only one half is
 * combined with the last known other half. Subscribing replaces the connections as a set.
 */
#include "TarvoCore/data/SolverController.hpp"

namespace TarvoCore::Graphics::Solver {

SolverController::SolverController() = default;

SolverController::~SolverController() {
    unsubscribeMessageController();
}

void SolverController::setMessageController(
    const Foundation::Memory::WeakPtr<Message::MessageController>& messageController) {
    unsubscribeMessageController();
    messageController_ = messageController;
    const auto bus = messageController_.tryLock();
    if (!bus) {
        return;
    }
    // The slots capture a bare this, so these handles are kept to cut the connections before the
    // controller dies.
    constantsConnection_ =
        bus->constantsChanged.connect([this](const Action::ConstantList& constants) { onConstantsChanged(constants); });
    documentConnection_ =
        bus->documentChanged.connect([this](const Data::Document& document) { onDocumentChanged(document); });
    documentSizeConnection_ = bus->documentSizeChanged.connect(
        [this](const Foundation::Math::Vector::vec<double, 2>& size) { onDocumentSizeChanged(size); });
}

void SolverController::unsubscribeMessageController() noexcept {
    for (auto* connection : {&constantsConnection_, &documentConnection_, &documentSizeConnection_}) {
        // A default-constructed connection reports not connected, so this is harmless before the
        // first subscription.
        if (connection->connected()) {
            connection->disconnect();
        }
    }
}

void SolverController::onConstantsChanged(const Action::ConstantList& constants) {
    constants_ = constants;
    refresh();
}

void SolverController::onDocumentChanged(const Data::Document& document) {
    constants_ = document.constantList;
    documentSize_ = document.size;
    refresh();
}

void SolverController::onDocumentSizeChanged(const Foundation::Math::Vector::vec<double, 2>& size) {
    documentSize_ = size;
    // A size change alone also empties the text solver's results, which ends the references it
    // handed out.
    refresh();
}

void SolverController::refresh() {
    colorSolver.replaceConstants(constants_);
    expressionSolver.setConstants(constants_, documentSize_);
    textSolver.setConstants(constants_);
}

} // namespace TarvoCore::Graphics::Solver
