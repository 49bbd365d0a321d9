// The edit-text mode's hover over a shown page of 1,000 and 10,000 text
// layers (10 units on a grid of 12, row by row) with nothing selected and the
// pointer over none of them, so that every layer is tested, beside a direct
// loop testing every text layer's unit cube. Each figure is one hover.
//
// Argument: the text layer count.

#include "TarvoCore/graphics/document/controller/DocumentController.hpp"
#include "TarvoCore/graphics/interaction/EditTextInteraction.hpp"
#include "TarvoCore/graphics/interaction/SelectionTrackerShapes.hpp"
#include "TarvoCore/graphics/view/ViewController.hpp"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace {

using namespace TarvoCore;
using Backend = Foundation::GPU::DefaultBackend;
using Controller = Graphics::Document::DocumentController<Backend>;
using Node = Controller::Node;
using Mode = Graphics::Interaction::Final::EditTextInteraction<Backend>;
using Vector3 = Foundation::Math::Vector::vec<double, 3>;
namespace Detail = Graphics::Interaction::Support::Detail;

// Builds a page of text layers once and wires an edit-text mode to it, so that a benchmark can ask
// for hovers with no set-up inside the timed loop. The constructor fills a document, hands it to
// the controller, collects the resulting nodes and then connects the mode to its collaborators.
// Both benchmarks reach it through pageFor: one asks the mode, the other walks texts, so the two
// figures come from the same nodes.
struct TextPage {
    std::shared_ptr<Graphics::Renderer::Context<Backend>> context =
        Graphics::Renderer::sharedContext<Backend>(Backend::makeDevice(), Graphics::Renderer::PixelFormatOptions{});
    std::shared_ptr<Graphics::Solver::SolverController> solvers = std::make_shared<Graphics::Solver::SolverController>();
    std::shared_ptr<Graphics::Message::MessageController> bus = std::make_shared<Graphics::Message::MessageController>();
    std::shared_ptr<Graphics::Settings::SettingsController> settings =
        std::make_shared<Graphics::Settings::SettingsController>();
    std::shared_ptr<Controller> controller = std::make_shared<Controller>();
    std::shared_ptr<Graphics::Interaction::Support::BezierEditor<Backend>> editor =
        std::make_shared<Graphics::Interaction::Support::BezierEditor<Backend>>();
    std::shared_ptr<Graphics::Interaction::Support::SelectionTrackerShapes<Backend>> tracker =
        std::make_shared<Graphics::Interaction::Support::SelectionTrackerShapes<Backend>>();
    std::shared_ptr<Graphics::View::ViewController<Backend>> view =
        std::make_shared<Graphics::View::ViewController<Backend>>();
    Mode mode;
    // Borrowed pointers into the controller's page tree, valid only while that tree keeps these
    // nodes; setting another document would call for filling the list again.
    std::vector<const Node*> texts;

    explicit TextPage(std::size_t count) {
        controller->context = context;
        controller->solverController = solvers;
        controller->messageController = bus;
        // The smallest square grid that holds every layer: 1,000 gives ceil(31.6) = 32 columns
        // with 8 layers in the last row, 10,000 gives exactly 100.
        const auto columns = static_cast<std::size_t>(std::ceil(std::sqrt(static_cast<double>(count))));
        Data::Document document;
        Data::Page& page = document.pageList.append();
        for (std::size_t i = 0; i < count; ++i) {
            Data::PageLayer& layer = page.layerList.append();
            layer.content = Data::PageTextShape{.mediaType = Enum::MediaType::UTF8, .text = Data::CDATA("Text")};
            // With 32 columns, layer 33 lands in column 1 of row 1, at (12, 12). At scale 10 it
            // ends at 22 while the next starts at 24, which leaves the 2 unit gaps that the
            // pointer needs.
            layer.transform.translate.x = Data::makeExpression(12.0 * static_cast<double>(i % columns));
            layer.transform.translate.y = Data::makeExpression(12.0 * static_cast<double>(i / columns));
            layer.transform.scale.x = Data::makeExpression(10.0);
            layer.transform.scale.y = Data::makeExpression(10.0);
        }
        controller->setDocument(std::move(document));
        // The page counts as shown without drawing resources for its nodes.
        controller->shownPagePaths = Foundation::Locator::IndexPathList{{0}};
        // Runs after setDocument because the nodes come from the controller's tree, not from the
        // local document, which has been moved from by now.
        for (const Node& child : controller->pageTree.roots.front().children) {
            texts.push_back(&child);
        }
        // The tracker shares the controller and editor that the mode receives below, so both work
        // on one document. No select call follows, which keeps the selection empty.
        tracker->documentController = controller;
        tracker->bezierEditor = editor;
        view->setMessageController(bus);
        mode.setMessageController(bus);
        mode.setSettingsController(settings);
        mode.setDocumentController(controller);
        mode.setViewController(view);
        mode.setSelectionTracker(tracker);
        mode.setBezierEditor(editor);
    }
};

// The page of the argument; the previous one is released when it changes.
[[nodiscard]] TextPage& pageFor(const benchmark::State& state) {
    static std::unique_ptr<TextPage> page;
    // No layer count is negative, so the first call builds a page.
    static std::int64_t made = -1;
    if (made != state.range(0)) {
        // Frees the old page before the new one is built; the assignment alone would keep both
        // alive during construction.
        page.reset();
        page = std::make_unique<TextPage>(static_cast<std::size_t>(state.range(0)));
        made = state.range(0);
    }
    return *page;
}

// Between the layers of the first row: over none of them.
const Vector3 between{{11.0, 5.0, 0.0}};

// The pointer at (11, 5) is level with the first row but lies between x = 10, where the first
// layer ends, and x = 12, where the second starts. No layer can end the search early.
void BM_EditTextHover(benchmark::State& state) {
    TextPage& page = pageFor(state);
    std::int32_t code = 0;
    for (auto _ : state) {
        code = page.mode.hoverInfo(between).code;
        benchmark::DoNotOptimize(code);
    }
    // Reports the last hover's code, so that a run can be checked against the peer, whose code
    // stays 0 when no cube is hit.
    state.counters["code"] = code;
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}

// Sets a baseline for the mode: one unit cube test per node with the node's model matrix, and no
// other hover logic.
void BM_EditTextHoverPeerUnitCubes(benchmark::State& state) {
    TextPage& page = pageFor(state);
    std::int32_t code = 0;
    for (auto _ : state) {
        // Reset in each iteration so that a hit could not carry over into the next.
        code = 0;
        for (const Node* node : page.texts) {
            if (Detail::isInUnitCube(node->modelMatrix, between)) {
                code = Detail::textHoverCode;
                break;
            }
        }
        benchmark::DoNotOptimize(code);
    }
    state.counters["code"] = code;
    // Counts every layer as processed, which holds only while the loop never breaks; a pointer
    // over a layer would inflate the rate.
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}

} // namespace

BENCHMARK(BM_EditTextHover)->Arg(1'000)->Arg(10'000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EditTextHoverPeerUnitCubes)->Arg(1'000)->Arg(10'000)->Unit(benchmark::kMicrosecond);
