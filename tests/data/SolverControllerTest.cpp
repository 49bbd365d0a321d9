/*
 * Checks how one controller passes document changes on to its expression, colour and text solvers.
 * It connects to three signals of a message bus: constants go to all three solvers, a size matters
 * to expressions, and a whole document brings both. Most tests send a message and then ask the
 * solvers, so they see its effect and not just the stored state. The others cover how long a
 * connection lasts: it ends on unsubscribing, on a change of bus and on destruction.
 */
#include "TarvoCore/data/SolverController.hpp"

#include "TarvoCore/image/Profile.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using namespace TarvoCore;
using Foundation::Colorimetry::Profile;
using Foundation::Math::Vector::vec;
using Graphics::Message::MessageController;
using Graphics::Solver::SolverController;

Action::ConstantList makeList(std::vector<Data::ConstantVariant> constants) {
    Action::ConstantList list;
    for (auto& constant : constants) {
        list.append(std::move(constant));
    }
    return list;
}

// One constant for each solver: gap is for expressions, Accent for colours and city for text, so a
// solver left out of an update shows.
Action::ConstantList sampleConstants() {
    return makeList({
        Data::ConstantValue{.name = "gap", .value = 4.0},
        Data::ConstantColor{.name = "Accent", .color = Data::makeColor(1.0, 0.0, 0.0, 1.0)},
        Data::ConstantString{.name = "city", .string = "Oslo"},
    });
}

bool knowsColor(const SolverController& controller, const char* name) {
    return controller.colorSolver.validate(Data::ColorVariant{Data::Name{name}}).has_value();
}

TEST(SolverControllerTest, StartsEmptyAndUnsubscribed) {
    auto bus = std::make_shared<MessageController>();
    SolverController controller;
    EXPECT_EQ(controller.documentSize(), (vec<double, 2>{{1.0, 1.0}}));
    EXPECT_TRUE(controller.constants().empty());
    EXPECT_EQ(controller.matrix, (Foundation::Math::Matrix::matrix<double, 4, 4>::identity()));
    EXPECT_EQ(controller.factor, 1.0);

    // Nothing connected: messages do not arrive.
    bus->constantsChanged(sampleConstants());
    EXPECT_EQ(controller.expressionSolver(Data::makeEquation("gap")), 0.0);
    // The stored size is 1 by 1, yet w gives 0, because no message has passed the size on to the
    // expression solver so far.
    EXPECT_EQ(controller.expressionSolver(Data::makeEquation("w")), 0.0);
    EXPECT_TRUE(controller.expressionSolver.constantNames().empty());
    EXPECT_FALSE(knowsColor(controller, "accent"));
    EXPECT_EQ(controller.textSolver(Data::CDATA("{city}"), Enum::MediaType::UTF8), "{city}");
}

TEST(SolverControllerTest, AConstantsMessageRefreshesAllThreeWithTheStoredSize) {
    auto bus = std::make_shared<MessageController>();
    SolverController controller;
    controller.setMessageController(bus);
    // The slots run inside this call, so the results can be checked on the next line.
    bus->constantsChanged(sampleConstants());
    EXPECT_EQ(controller.constants().size(), 3u);
    // 4 * 1 + 1 = 5: a constants message passes on the stored size as well, still 1 by 1.
    EXPECT_EQ(controller.expressionSolver(Data::makeEquation("gap * w + h")), 5.0);
    EXPECT_TRUE(knowsColor(controller, "accent"));
    EXPECT_EQ(controller.textSolver(Data::CDATA("{city}"), Enum::MediaType::UTF8), "Oslo");
}

TEST(SolverControllerTest, ADocumentMessageBringsConstantsAndSize) {
    auto bus = std::make_shared<MessageController>();
    SolverController controller;
    controller.setMessageController(bus);
    Data::Document document;
    document.size = {{800.0, 600.0}};
    document.constantList = sampleConstants();
    bus->documentChanged(document);
    EXPECT_EQ(controller.documentSize(), (vec<double, 2>{{800.0, 600.0}}));
    // The stored list has the key of the document's list, as a plain copy would.
    EXPECT_EQ(controller.constants().key, document.constantList.key);
    // 800 / 4 = 200. Names are found whatever their case, as ACCENT below shows for a constant
    // called Accent.
    EXPECT_EQ(controller.expressionSolver(Data::makeEquation("width / gap")), 200.0);
    EXPECT_TRUE(knowsColor(controller, "ACCENT"));

    // New constants replace the old ones in every solver.
    bus->constantsChanged(makeList({Data::ConstantValue{.name = "other", .value = 1.0}}));
    EXPECT_EQ(controller.expressionSolver(Data::makeEquation("gap")), 0.0);
    // 600 + 1: the size from the document message outlives the change of constants.
    EXPECT_EQ(controller.expressionSolver(Data::makeEquation("height + other")), 601.0);
    EXPECT_FALSE(knowsColor(controller, "accent"));
    EXPECT_EQ(controller.textSolver(Data::CDATA("{city}"), Enum::MediaType::UTF8), "{city}");
}

TEST(SolverControllerTest, ASizeMessageKeepsConstantsAndCachedTransforms) {
    auto bus = std::make_shared<MessageController>();
    SolverController controller;
    controller.setMessageController(bus);
    controller.colorSolver.setOutputProfile(Profile::ExtendedLinearSRGB());
    bus->constantsChanged(sampleConstants());
    // Solving a colour once makes a transform, which must still be there after the size message.
    static_cast<void>(controller.colorSolver(Data::ColorVariant{Data::Name{"accent"}}));
    ASSERT_EQ(controller.colorSolver.transformCount(), 1u);

    bus->documentSizeChanged(vec<double, 2>{{30.0, 20.0}});
    EXPECT_EQ(controller.documentSize(), (vec<double, 2>{{30.0, 20.0}}));
    EXPECT_EQ(controller.expressionSolver(Data::makeEquation("w + h + gap")), 54.0);
    EXPECT_TRUE(knowsColor(controller, "accent"));
    EXPECT_EQ(controller.textSolver(Data::CDATA("{city}"), Enum::MediaType::UTF8), "Oslo");
    // A new size has no bearing on colours, so the update must leave the transform and the output
    // profile alone; otherwise each resize would mean building transforms again.
    EXPECT_EQ(controller.colorSolver.transformCount(), 1u);
    EXPECT_EQ(controller.colorSolver.outputProfile(), Profile::ExtendedLinearSRGB());
}

TEST(SolverControllerTest, UnsubscribingStopsMessagesAndSubscribingAgainResumes) {
    auto bus = std::make_shared<MessageController>();
    SolverController controller;
    controller.setMessageController(bus);
    controller.unsubscribeMessageController();
    bus->constantsChanged(sampleConstants());
    EXPECT_EQ(controller.expressionSolver(Data::makeEquation("gap")), 0.0);

    controller.setMessageController(bus);
    // The list is sent again because the first message found no listener.
    bus->constantsChanged(sampleConstants());
    EXPECT_EQ(controller.expressionSolver(Data::makeEquation("gap")), 4.0);

    // Setting again never subscribes twice.
    controller.setMessageController(bus);
    // A second slot on the same signal would run each update twice.
    EXPECT_EQ(bus->constantsChanged.num_slots(), 1u);
    EXPECT_EQ(bus->documentChanged.num_slots(), 1u);
    EXPECT_EQ(bus->documentSizeChanged.num_slots(), 1u);

    // A new bus replaces the old one.
    auto other = std::make_shared<MessageController>();
    controller.setMessageController(other);
    EXPECT_EQ(bus->constantsChanged.num_slots(), 0u);
    other->documentSizeChanged(vec<double, 2>{{7.0, 8.0}});
    EXPECT_EQ(controller.documentSize(), (vec<double, 2>{{7.0, 8.0}}));
    // The old bus is still alive and can send, but nothing leads from it to the controller.
    bus->documentSizeChanged(vec<double, 2>{{1.0, 2.0}});
    EXPECT_EQ(controller.documentSize(), (vec<double, 2>{{7.0, 8.0}}));
}

TEST(SolverControllerTest, AnExpiredBusLeavesTheControllerUnsubscribed) {
    auto live = std::make_shared<MessageController>();
    SolverController controller;
    controller.setMessageController(live);
    // A weak pointer can outlive the bus it names: after the block below it is expired, so the
    // controller is handed a bus that is already gone.
    std::weak_ptr<MessageController> gone;
    {
        auto bus = std::make_shared<MessageController>();
        gone = bus;
    }
    controller.setMessageController(gone);
    // The old connection must go even though there is no new bus to take its place.
    EXPECT_EQ(live->constantsChanged.num_slots(), 0u);
    live->constantsChanged(sampleConstants());
    EXPECT_EQ(controller.expressionSolver(Data::makeEquation("gap")), 0.0);
}

TEST(SolverControllerTest, DestructionDisconnects) {
    auto bus = std::make_shared<MessageController>();
    {
        auto controller = std::make_shared<SolverController>();
        controller->setMessageController(bus);
        EXPECT_EQ(bus->documentChanged.num_slots(), 1u);
    }
    // The bus outlives the controller here, so a slot left behind would call into a destroyed
    // object.
    EXPECT_EQ(bus->constantsChanged.num_slots(), 0u);
    EXPECT_EQ(bus->documentChanged.num_slots(), 0u);
    EXPECT_EQ(bus->documentSizeChanged.num_slots(), 0u);
    bus->constantsChanged(sampleConstants()); // reaches nobody
}

TEST(SolverControllerTest, TheBusCallsSlotsInConnectionOrder) {
    MessageController bus;
    std::vector<int> calls;
    auto first = bus.documentSizeChanged.connect([&](const vec<double, 2>&) { calls.push_back(1); });
    auto second = bus.documentSizeChanged.connect([&](const vec<double, 2>&) { calls.push_back(2); });
    bus.documentSizeChanged(vec<double, 2>{{1.0, 1.0}});
    EXPECT_EQ(calls, (std::vector<int>{1, 2}));
    // Disconnecting the first leaves the second in place, so the next message adds only a 2.
    first.disconnect();
    bus.documentSizeChanged(vec<double, 2>{{1.0, 1.0}});
    EXPECT_EQ(calls, (std::vector<int>{1, 2, 2}));
}

} // namespace
