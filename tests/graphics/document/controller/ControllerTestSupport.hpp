// A document controller wired to a render context of the software device,
// solvers whose colours come out in the working profile, and a message bus;
// and what the controller tests share besides: path lists and square page
// layers.
#pragma once

#include "TarvoCore/graphics/document/controller/DocumentController.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace TarvoTest {

// Google Test builds a new fixture for each test, so controller, solvers and bus start without
// state from an earlier one, while the context comes from sharedContext. The members are
// initialised in the order they are declared, before the constructor body connects them.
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
    // Declared last and so destroyed first, while the context, solvers and bus it refers to still
    // exist.
    Controller controller;

    WiredController() {
        // Reads the profile from the finished context, so it has to run after the context's
        // initialiser. Coming before the wiring, it gives the controller solvers whose output
        // profile is already set.
        solvers->colorSolver.setOutputProfile(context->pixelFormats.profile);
        wire(controller);
    }

    // Points another controller's weak references at the fixture's.
    void wire(Controller& other) {
        // Both controllers then work with the same solvers and bus, so a change made to these
        // through one reaches the other. Ownership stays with the fixture, which has to outlive
        // the other controller's use of them.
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

// Keeps order and duplicates. The parameter is this function's own copy, so its paths can be moved
// out.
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
    // Only x and y of the scale are set; the rest of the transform keeps its defaults. The size is
    // wrapped as an expression because a scale component can hold an equation as well as a number.
    Data::PageLayer layer;
    layer.name = std::move(name);
    layer.content = std::move(content);
    layer.transform.scale.x = Data::makeExpression(size);
    layer.transform.scale.y = Data::makeExpression(size);
    return layer;
}

// What a controller derives from its document, as text lines: both node
// trees in pre-order (path and key), the dependency index and the five
// deferred lists. Two controllers agree on a document when their lines do.
[[nodiscard]] inline std::vector<std::string> derivedState(Controller& controller) {
    // The lines fall into sections of fixed order. What comes from the index is sorted, so equal
    // content gives equal lines whatever order its maps and sets iterate in. Tree nodes and
    // deferred paths keep their own order, which is thus part of the comparison.
    std::vector<std::string> lines;
    const auto pathText = [](const IndexPath& path) {
        // The text already holds the bracket, so a length above 1 means that an index came before:
        // the path 0, 2 gives "[0 2]" and the empty path "[]".
        std::string text = "[";
        for (std::size_t i : path) {
            text += (text.size() > 1 ? " " : "") + std::to_string(i);
        }
        return text + "]";
    };
    // Takes sets of names as well as sets of hash keys; the compile-time branch keeps SerialiseKey
    // from being applied to a name. An entry brings its own leading space, so an empty set adds
    // nothing to the line.
    const auto keysText = [](const auto& keys) {
        std::vector<std::string> sorted;
        for (const auto& key : keys) {
            if constexpr (std::is_same_v<std::decay_t<decltype(key)>, std::string>) {
                sorted.push_back(key);
            } else {
                sorted.push_back(Hash::SerialiseKey(key));
            }
        }
        std::sort(sorted.begin(), sorted.end());
        std::string text;
        for (const auto& s : sorted) {
            text += " " + s;
        }
        return text;
    };
    // Sorts just the section handed in before appending it. Sorting all lines at the end would mix
    // the sections and lose the pre-order of the nodes.
    const auto sortedLines = [&lines](std::vector<std::string> part) {
        std::sort(part.begin(), part.end());
        lines.insert(lines.end(), part.begin(), part.end());
    };
    for (auto* tree : {&controller.materialTree, &controller.pageTree}) {
        // The predicate accepts every node. The paths are then looked up in the tree they came
        // from, which is why nodeAt's answer is dereferenced without a check.
        const auto all = controller.findNodesAt(*tree, [](const auto&) { return Controller::FindResult{true}; });
        for (const IndexPath& path : all) {
            lines.push_back("node " + pathText(path) + " " + Hash::SerialiseKey(tree->nodeAt(path)->key()));
        }
    }
    const auto& index = controller.dependencyIndex;
    std::vector<std::string> part;
    // Pages stand in this map as well, with their top-level layers as children.
    for (const auto& [key, entry] : index.pageLayers) {
        part.push_back("pageLayer " + Hash::SerialiseKey(key) + " material " + Hash::SerialiseKey(entry.uses.material) +
                       " images" + keysText(entry.uses.images) + " constants" + keysText(entry.uses.constants) +
                       " children" + keysText(entry.children));
    }
    sortedLines(std::move(part));
    // The vector was moved from; assigning an empty one gives it a known state before it is filled
    // again.
    part = {};
    for (const auto& [key, uses] : index.materials) {
        part.push_back("material " + Hash::SerialiseKey(key) + " images" + keysText(uses.images) + " constants" +
                       keysText(uses.constants));
    }
    sortedLines(std::move(part));
    // Writes one line per used key or name, with its users after the colon. The label keeps lines
    // of different maps apart when they share a key, such as an image that both a layer and a
    // material use.
    const auto byKey = [&](const char* label, const auto& map) {
        std::vector<std::string> users;
        for (const auto& [used, keys] : map) {
            if constexpr (std::is_same_v<std::decay_t<decltype(used)>, std::string>) {
                users.push_back(std::string(label) + " " + used + ":" + keysText(keys));
            } else {
                users.push_back(std::string(label) + " " + Hash::SerialiseKey(used) + ":" + keysText(keys));
            }
        }
        sortedLines(std::move(users));
    };
    byKey("pageLayersByMaterial", index.pageLayersByMaterial);
    byKey("pageLayersByImage", index.pageLayersByImage);
    byKey("materialsByImage", index.materialsByImage);
    byKey("pageLayersByConstant", index.pageLayersByConstant);
    byKey("materialsByConstant", index.materialsByConstant);
    // The label goes into the line, so a path that moves from the pending list to the error list
    // shows up as a difference although the path itself is unchanged.
    const std::pair<const char*, const IndexPathList*> deferred[] = {
        {"guide", &controller.guidePageLayerPaths},
        {"light", &controller.lightPageLayerPaths},
        {"pending", &controller.pendingPageLayerPaths},
        {"error", &controller.errorPageLayerPaths},
        {"unimplemented", &controller.unimplementedPageLayerPaths},
    };
    for (const auto& [label, list] : deferred) {
        for (const IndexPath& path : *list) {
            lines.push_back(std::string(label) + " " + pathText(path));
        }
    }
    return lines;
}

} // namespace ControllerTest
