// A document controller wired to a render context of the software device,
// solvers whose colours come out in the working profile, and a message bus.
#pragma once

#include "TarvoCore/graphics/document/controller/DocumentController.hpp"

#include <gtest/gtest.h>

#include <memory>

namespace TarvoTest {

class WiredController : public ::testing::Test {
protected:
    using Backend = TarvoCore::Foundation::GPU::DefaultBackend;
    using Controller = TarvoCore::Graphics::Document::DocumentController<Backend>;

    std::shared_ptr<TarvoCore::Graphics::Renderer::Context<Backend>> context =
        TarvoCore::Graphics::Renderer::sharedContext<Backend>(Backend::makeDevice(),
                                                              TarvoCore::Graphics::Renderer::PixelFormatOptions{});
    std::shared_ptr<TarvoCore::Graphics::Solver::SolverController> solvers =
        std::make_shared<TarvoCore::Graphics::Solver::SolverController>();
    std::shared_ptr<TarvoCore::Graphics::Message::MessageController> bus =
        std::make_shared<TarvoCore::Graphics::Message::MessageController>();
    Controller controller;

    WiredController() {
        solvers->colorSolver.setOutputProfile(context->pixelFormats.profile);
        controller.context = context;
        controller.solverController = solvers;
        controller.messageController = bus;
    }
};

} // namespace TarvoTest
