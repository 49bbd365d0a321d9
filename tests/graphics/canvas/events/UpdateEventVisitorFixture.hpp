#pragma once
// The update visitor's test fixture: a real document controller and
// interaction controller on the software GPU, the message bus's signals and
// sync problems recorded as text, and two small documents' worth of
// helpers. The controllers are made and the events applied in
// UpdateEventVisitorFixture.cpp, so the test files that share the fixture
// compile the controllers and the visit over every update event only once.

#include "TarvoCore/graphics/canvas/events/UpdateEventVisitor.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace TarvoCore::Graphics::Canvas::Events::Testing {

using Backend = Foundation::GPU::DefaultBackend;
using Controller = Document::DocumentController<Backend>;
using Interactions = Interaction::InteractionController<Backend>;
using Snapping = Graphics::Snapping::SnappingController<Backend, Controller>;
using Visitor = UpdateEventVisitor<Backend>;

[[nodiscard]] Data::PageLayer layerNamed(std::string name, Data::PageLayerContentVariant content = Data::PageGroup{});

// Two pages; the first holds a group with a shape, the second a shape; one
// material with one layer; one image.
[[nodiscard]] Data::Document smallDocument();

class UpdateEventVisitorTest : public ::testing::Test {
protected:
    UpdateEventVisitorTest();
    ~UpdateEventVisitorTest() override;

    std::shared_ptr<Renderer::Context<Backend>> context;
    std::shared_ptr<Solver::SolverController> solvers;
    std::shared_ptr<Message::MessageController> bus;
    std::shared_ptr<Settings::SettingsController> settings;
    std::shared_ptr<Controller> controller;
    std::shared_ptr<Interactions> interactions;
    std::shared_ptr<Snapping> snapping;
    std::vector<std::string> signals;
    std::vector<std::string> problems;
    std::vector<boost::signals2::scoped_connection> connections;

    void SetUp() override;

    // Applies one update through a fresh visitor, as the frame does.
    void applyOne(UpdateEvent& update);
    // Applies the updates in order, as one frame's update pass.
    void applyAll(std::vector<UpdateEvent>& updates);

    template <typename... Events>
    void apply(Events&&... events) {
        std::vector<UpdateEvent> updates;
        (updates.emplace_back(std::forward<Events>(events)), ...);
        applyAll(updates);
    }

    // Sets the document and forgets the signals it raised.
    void load(Data::Document document = smallDocument());

    // Applies the event alone and answers its change list, called once (a
    // failure if it answers more or none).
    template <typename Event>
    ChangeList changesOf(Event event) {
        std::vector<ChangeList> answers;
        event.completion = [&](const ChangeList& changes) { answers.push_back(changes); };
        apply(std::move(event));
        EXPECT_EQ(answers.size(), 1u);
        return answers.empty() ? ChangeList{} : answers.front();
    }
    // The keys of the page layers the list modified, in its order.
    [[nodiscard]] static std::vector<Foundation::Hash::Key> modifiedKeys(const ChangeList& changes) {
        std::vector<Foundation::Hash::Key> result;
        for (const auto& change : changes) {
            if (const auto* layer = std::get_if<Interaction::Support::PageLayerChange>(&change)) {
                result.push_back(layer->key);
            }
        }
        return result;
    }
};

} // namespace TarvoCore::Graphics::Canvas::Events::Testing
