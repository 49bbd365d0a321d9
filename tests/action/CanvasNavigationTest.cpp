// The facade's navigation, zoom and divider calls: their log lines, with an
// absent zoom location logged as "none", and their answers through the
// canvas's frame.

#include "TarvoCore/action/Canvas.hpp"

#include "TarvoCore/foundation/Logging.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

namespace {

namespace Action = TarvoCore::Action;
namespace Debug = TarvoCore::Foundation::Debug;
namespace Events = TarvoCore::Graphics::Canvas::Events;
using Vector3 = Events::Vector3;

constexpr auto kLimit = std::chrono::seconds(10);

TEST(CanvasNavigationTest, LogsEachCallWithItsArguments) {
    std::ostringstream stream;
    // Waits until the log has switched to the stream; otherwise the first lines could still go to
    // the old target.
    Debug::Log.redirect(&stream).get();
    std::string prefix;
    bool answered = false;
    {
        const Action::Canvas canvas;
        // Copied now, because the lines are searched after the canvas is gone.
        prefix = canvas.impl->logger.prefix;
        const auto ignore = [](const Events::NavigationInfoResponse&) {};
        canvas.setLogEvents(true);
        canvas.zoomViewIn(std::nullopt, ignore);
        canvas.zoomViewOut(Vector3{{1, 2, 0}}, ignore);
        canvas.zoomViewTo(std::nullopt, 2.5, ignore);
        canvas.zoomViewDelta(Vector3{{3, 4, 0}}, -1.0, ignore);
        canvas.panDocumentDelta(Vector3{{5, 6, 0}}, ignore);
        canvas.navigationInteractionBegin(Vector3{{7, 8, 0}});
        canvas.navigationInteractionEnd();
        canvas.dividerInteractionMove(Vector3{{9, 10, 0}});
        canvas.fitDocument(ignore);
        auto done = std::make_shared<std::promise<void>>();
        std::future<void> finished = done->get_future();
        // Calls run in posting order, so the answer to this last query means that the calls before
        // it have had their turn.
        canvas.navigationInfo([done](const Events::NavigationInfoResponse&) { done->set_value(); });
        // Kept in a variable and checked later: a fatal assertion here would leave the test with
        // the log still writing to a local stream.
        answered = finished.wait_for(kLimit) == std::future_status::ready;
        canvas.setLogEvents(false);
    }
    // The order matters: the barrier lets pending entries reach the stream, then the log lets go
    // of it, and only then is its text read.
    Debug::Log.barrier().get();
    Debug::Log.redirect(nullptr).get();
    EXPECT_TRUE(answered);
    const std::string text = stream.str();
    for (const std::string line : {
             " zoomViewIn location=none\n",
             " zoomViewOut location=[1 2 0]\n",
             " zoomViewTo location=none scale=2.5\n",
             " zoomViewDelta location=[3 4 0] delta=-1\n",
             " panDocumentDelta delta=[5 6 0]\n",
             " navigationInteractionBegin location=[7 8 0]\n",
             " navigationInteractionEnd\n",
             " dividerInteractionMove location=[9 10 0]\n",
             " fitDocument\n",
             " navigationInfo\n",
         }) {
        // Each line is searched with the prefix before it and its line break at the end, so an
        // extra argument would make it fail.
        EXPECT_NE(text.find(prefix + line), std::string::npos) << line << text;
    }
}

} // namespace
