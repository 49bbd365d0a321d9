// The client canvas's include queries beyond one include: the included
// URLs, the evaluated expression overrides and the reload of one resource.

#include "TarvoCore/api/TarvoCoreActionCanvas.hpp"

#include "TarvoCoreActionCanvasTestSupport.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace TarvoTest::Canvas;

TEST(TarvoCoreActionCanvasInclude, ADocumentWithoutIncludesAnswersEmptyListsOnTheCanvasQueue)
{
    const auto canvas = TarvoCoreActionCanvas::init();
    canvas->setDocument(iconsDocument());
    First<std::vector<TarvoCoreURL>> urls;
    canvas->includedURLsWithCompletion(urls.callback());
    First<std::shared_ptr<TarvoCoreActionExpressionOverrides>> overrides;
    canvas->expressionOverridesWithCompletion(overrides.callback());

    EXPECT_TRUE(urls.get().empty());
    const auto answered = overrides.get();
    ASSERT_TRUE(answered);
    EXPECT_TRUE(answered->overrides().empty());
    EXPECT_NE(*urls.thread, std::this_thread::get_id());
    EXPECT_THROW(canvas->includedURLsWithCompletion(nullptr), std::invalid_argument);
    EXPECT_THROW(canvas->expressionOverridesWithCompletion(nullptr), std::invalid_argument);
}

TEST(TarvoCoreActionCanvasInclude, TheLogLinesNameTheMembers)
{
    const auto canvas = TarvoCoreActionCanvas::init();
    const std::string log = logOf(canvas, [&] {
        canvas->includedURLsWithCompletion([](auto) {});
        canvas->expressionOverridesWithCompletion([](auto) {});
        canvas->reloadIncludedResource(TarvoCoreURL::URLWithString("https://a.example/x.png"));
    });
    EXPECT_NE(log.find(" includedURIs\n"), std::string::npos) << log;
    EXPECT_NE(log.find(" expressionOverrides\n"), std::string::npos) << log;
    EXPECT_NE(log.find(" reloadIncludedResource uri=https://a.example/x.png\n"), std::string::npos) << log;
}

} // namespace
