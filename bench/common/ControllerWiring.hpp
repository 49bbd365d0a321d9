#pragma once
// A document controller's wiring as the benchmarks make it: a render
// context over the backend's default device, solvers and a message bus.

#include "TarvoCore/graphics/document/controller/DocumentController.hpp"

#include <memory>

namespace TarvoBench {

template <typename Backend>
struct ControllerWiring {
    std::shared_ptr<TarvoCore::Graphics::Renderer::Context<Backend>> context =
        TarvoCore::Graphics::Renderer::sharedContext<Backend>(Backend::makeDevice(),
                                                              TarvoCore::Graphics::Renderer::PixelFormatOptions{});
    std::shared_ptr<TarvoCore::Graphics::Solver::SolverController> solvers =
        std::make_shared<TarvoCore::Graphics::Solver::SolverController>();
    std::shared_ptr<TarvoCore::Graphics::Message::MessageController> bus =
        std::make_shared<TarvoCore::Graphics::Message::MessageController>();

    // Hands the context, solvers and bus to a document controller.
    void wire(TarvoCore::Graphics::Document::DocumentController<Backend>& controller) const {
        controller.context = context;
        controller.solverController = solvers;
        controller.messageController = bus;
    }
};

} // namespace TarvoBench
