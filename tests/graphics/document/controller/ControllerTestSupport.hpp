// A document controller wired to a render context of the software device,
// solvers whose colours come out in the working profile, and a message bus;
// and what the controller tests share besides: path lists and square page
// layers.
#pragma once

#include "TarvoCore/graphics/document/controller/DocumentController.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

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
        wire(controller);
    }

    // Points another controller's weak references at the fixture's.
    void wire(Controller& other) {
        other.context = context;
        other.solverController = solvers;
        other.messageController = bus;
    }
};

} // namespace TarvoTest

namespace ControllerTest {

namespace Data = TarvoCore::Data;
namespace Document = TarvoCore::Graphics::Document;
namespace Hash = TarvoCore::Foundation::Hash;
namespace Locator = TarvoCore::Foundation::Locator;
namespace Renderer = TarvoCore::Graphics::Renderer;
namespace Message = TarvoCore::Graphics::Message;
using Backend = TarvoCore::Foundation::GPU::DefaultBackend;
using Controller = Document::DocumentController<Backend>;
using Locator::IndexPath;
using Locator::IndexPathList;
using Wired = TarvoTest::WiredController;

[[nodiscard]] inline IndexPathList paths(std::vector<IndexPath> list) {
    IndexPathList result;
    for (auto& path : list) {
        result.push_back(std::move(path));
    }
    return result;
}

// A layer of the content scaled to a square of `size` page units.
[[nodiscard]] inline Data::PageLayer layerOf(Data::PageLayerContentVariant content, std::string name = {},
                                             double size = 50.0) {
    Data::PageLayer layer;
    layer.name = std::move(name);
    layer.content = std::move(content);
    layer.transform.scale.x = Data::makeExpression(size);
    layer.transform.scale.y = Data::makeExpression(size);
    return layer;
}

} // namespace ControllerTest
