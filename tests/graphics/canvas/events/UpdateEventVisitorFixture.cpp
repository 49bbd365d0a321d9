/*
 * Builds the test documents, wires real controllers to one message bus and runs update events
 * through the visitor. The constructor only makes the objects; SetUp links them and connects the
 * slots that turn signals and problems into text, so it must run before an event is applied. Tests
 * then load a document, which itself goes through an event, and compare the recorded lists with
 * what they expect. The lists grow until someone clears them.
 */
#include "UpdateEventVisitorFixture.hpp"

namespace TarvoCore::Graphics::Canvas::Events::Testing {

Data::PageLayer layerNamed(std::string name, Data::PageLayerContentVariant content) {
    Data::PageLayer layer;
    layer.name = std::move(name);
    layer.content = std::move(content);
    return layer;
}

Data::Document smallDocument() {
    Data::Document document;
    document.size = {64.0, 32.0};
    // Append returns the new element, so this one line adds a material, adds a layer to it and
    // sets that layer's content.
    document.materialList.append().layerList.append().content = Data::MaterialColorGenerator{};
    document.imageList.append(Data::ImageVariant{Data::ImageTexture{}});
    Data::Page& first = document.pageList.append();
    first.name = "first";
    // The second append acts on the group just added, not on the page: the group is at [0, 0] and
    // the shape at [0, 0, 0].
    first.layerList.append(layerNamed("group")).layerList.append(layerNamed("shape", Data::PageRectangleShape{}));
    document.pageList.append().layerList.append(layerNamed("other", Data::PageRectangleShape{}));
    return document;
}

UpdateEventVisitorTest::UpdateEventVisitorTest()
    : context(Renderer::sharedContext<Backend>(Backend::makeDevice(), Renderer::PixelFormatOptions{})),
      solvers(std::make_shared<Solver::SolverController>()),
      bus(std::make_shared<Message::MessageController>()),
      settings(std::make_shared<Settings::SettingsController>()),
      controller(std::make_shared<Controller>()),
      interactions(std::make_shared<Interactions>()),
      snapping(std::make_shared<Snapping>()) {}

UpdateEventVisitorTest::~UpdateEventVisitorTest() = default;

void UpdateEventVisitorTest::SetUp() {
    solvers->setMessageController(bus);
    controller->context = context;
    controller->solverController = solvers;
    controller->messageController = bus;
    snapping->setMessageController(bus);
    snapping->setSettingsController(settings);
    snapping->setDocumentController(controller);
    interactions->setContext(context);
    interactions->setMessageController(bus);
    interactions->setSettingsController(settings);
    interactions->setDocumentController(controller);
    interactions->setSolverController(solvers);
    interactions->setSnappingController(snapping);
    // The slots capture the fixture. The connections are its last member and so are destroyed
    // first, which disconnects the slots before the lists they write to are gone.
    connections.emplace_back(bus->syncProblemFound.connect([this](const std::string& text) { problems.push_back(text); }));
    connections.emplace_back(bus->documentChanged.connect([this](const auto&) { signals.push_back("document"); }));
    connections.emplace_back(bus->documentSizeChanged.connect([this](const auto&) { signals.push_back("size"); }));
    connections.emplace_back(bus->constantsChanged.connect([this](const auto&) { signals.push_back("constants"); }));
    // Only the index is kept, so the text tells the place of a change but not its key or action.
    connections.emplace_back(bus->imageChanged.connect(
        [this](auto, std::uint64_t index, auto) { signals.push_back("image " + std::to_string(index)); }));
    connections.emplace_back(bus->pageChanged.connect(
        [this](auto, std::uint64_t index, auto) { signals.push_back("page " + std::to_string(index)); }));
}

void UpdateEventVisitorTest::applyOne(UpdateEvent& update) {
    Visitor visitor(controller, interactions);
    applyUpdate(visitor, update);
}

// One visitor serves the whole list, and each update sees the document as the one before it left
// it.
void UpdateEventVisitorTest::applyAll(std::vector<UpdateEvent>& updates) {
    Visitor visitor(controller, interactions);
    for (UpdateEvent& update : updates) {
        applyUpdate(visitor, update);
    }
}

// Only the signals are cleared; reports of problems stay, and a test that loads repeatedly has to
// clear them itself.
void UpdateEventVisitorTest::load(Data::Document document) {
    apply(SetDocumentEvent{std::move(document)});
    signals.clear();
}

} // namespace TarvoCore::Graphics::Canvas::Events::Testing
