#pragma once
// The controllers of a canvas over the default device, wired as a canvas
// wires them: the document controller, solvers, message bus and settings,
// the snapping controller and the interaction controller over a view
// controller. The interaction benchmarks derive their canvases from it and
// add their own document and mode.

#include "bench/common/ControllerWiring.hpp"

#include "TarvoCore/graphics/document/controller/DocumentController.hpp"
#include "TarvoCore/graphics/interaction/InteractionController.hpp"
#include "TarvoCore/graphics/view/ViewController.hpp"

#include <memory>

namespace TarvoBench {

template <typename Backend>
struct WiredCanvas : ControllerWiring<Backend> {
    using Controller = TarvoCore::Graphics::Document::DocumentController<Backend>;
    using Interactions = TarvoCore::Graphics::Interaction::InteractionController<Backend>;
    using Snapping = TarvoCore::Graphics::Snapping::SnappingController<Backend, Controller>;

    std::shared_ptr<TarvoCore::Graphics::Settings::SettingsController> settings =
        std::make_shared<TarvoCore::Graphics::Settings::SettingsController>();
    std::shared_ptr<Controller> controller = std::make_shared<Controller>();
    std::shared_ptr<TarvoCore::Graphics::View::ViewController<Backend>> view =
        std::make_shared<TarvoCore::Graphics::View::ViewController<Backend>>();
    std::shared_ptr<Interactions> interactions = std::make_shared<Interactions>();
    std::shared_ptr<Snapping> snapping = std::make_shared<Snapping>();

    // The document controller reads the settings only when asked to.
    explicit WiredCanvas(bool documentReadsSettings) {
        this->solvers->setMessageController(this->bus);
        this->wire(*controller);
        if (documentReadsSettings) {
            controller->settingsController = settings;
        }
        snapping->setMessageController(this->bus);
        snapping->setSettingsController(settings);
        snapping->setDocumentController(controller);
        interactions->setContext(this->context);
        interactions->setMessageController(this->bus);
        interactions->setSettingsController(settings);
        interactions->setDocumentController(controller);
        interactions->setSolverController(this->solvers);
        interactions->setSnappingController(snapping);
        interactions->setViewController(view);
    }
};

} // namespace TarvoBench
