#pragma once
// The three solvers of one canvas scene, kept current with the scene's
// document through the canvas message bus.
//
//   auto bus = std::make_shared<Graphics::Message::MessageController>();
//   auto solvers = std::make_shared<Graphics::Solver::SolverController>();
//   solvers->setMessageController(bus);          // subscribes to three signals
//   bus->documentChanged(document);              // constants and size refreshed
//   double x = solvers->expressionSolver(layer.transform.translate.x);
//   solvers->colorSolver.setOutputProfile(Colorimetry::Profile::ExtendedLinearSRGB());
//
// Each message first stores what it carries (constants, document constants
// and size, size) and then refreshes all three solvers from the stored
// constants and size: the colour solver's name table is replaced (its
// transforms and output profile stay), the expression and text solvers get
// new constants (their caches are emptied). Before any document message the
// size is (1, 1).
//
// Lifetime: a second setMessageController drops the old subscriptions
// first; destruction unsubscribes before anything else goes, so no slot
// runs on a destroyed controller. Slots run on the emitting thread and take
// no lock: emissions must not overlap evaluations through the solvers.
//
// Failure contract: nothing here fails except for exhausted memory; an
// expired message controller leaves this one unsubscribed.

#include "TarvoCore/data/ColorSolver.hpp"
#include "TarvoCore/data/Document.hpp"
#include "TarvoCore/data/ExpressionSolver.hpp"
#include "TarvoCore/data/MessageController.hpp"
#include "TarvoCore/data/TextSolver.hpp"
#include "TarvoCore/foundation/WeakPtr.hpp"
#include "TarvoCore/math/Matrix.hpp"
#include "TarvoCore/math/Vector.hpp"

#include <boost/signals2/connection.hpp>

namespace TarvoCore::Graphics::Solver {

class SolverController {
public:
    // Solvers without constants, size or output profile; not subscribed.
    SolverController();
    ~SolverController();
    SolverController(const SolverController&) = delete;
    SolverController& operator=(const SolverController&) = delete;

    // Drops the current subscriptions, stores the reference and, when the
    // message controller is alive, connects to its constantsChanged,
    // documentChanged and documentSizeChanged signals.
    void setMessageController(const Foundation::Memory::WeakPtr<Message::MessageController>& messageController);

    // Disconnects every live connection; no slot of this controller runs
    // afterwards.
    void unsubscribeMessageController() noexcept;

    // The last constant list and document size received.
    [[nodiscard]] const Action::ConstantList& constants() const noexcept { return constants_; }
    [[nodiscard]] const Foundation::Math::Vector::vec<double, 2>& documentSize() const noexcept {
        return documentSize_;
    }

private:
    void onConstantsChanged(const Action::ConstantList& constants);
    void onDocumentChanged(const Data::Document& document);
    void onDocumentSizeChanged(const Foundation::Math::Vector::vec<double, 2>& size);
    void refresh();

    Foundation::Memory::WeakPtr<Message::MessageController> messageController_;
    boost::signals2::connection constantsConnection_;
    boost::signals2::connection documentConnection_;
    boost::signals2::connection documentSizeConnection_;
    Action::ConstantList constants_;
    Foundation::Math::Vector::vec<double, 2> documentSize_{{1.0, 1.0}};

public:
    // Read through directly by the document nodes, the interaction modes
    // and the view; the canvas sets the colour solver's output profile.
    Action::ColorSolver colorSolver;
    Action::ExpressionSolver expressionSolver;
    Action::TextSolver textSolver;

    // Kept for the canvas code that reads them; the controller itself
    // neither reads nor changes them.
    Foundation::Math::Matrix::matrix<double, 4, 4> matrix = Foundation::Math::Matrix::matrix<double, 4, 4>::identity();
    double factor = 1.0;
};

} // namespace TarvoCore::Graphics::Solver
