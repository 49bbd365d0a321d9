#include "TarvoCore/action/EncodeJob.hpp"

#include "ActionTestSupport.hpp"

#include <gtest/gtest.h>

namespace {

using namespace TarvoCore;
using namespace TarvoCore::Action;

TEST(EncodeJob, SlicingDescriptionNamesItsImageAlone) {
    BuildJob job;
    job.outputURI = makeOutputURI("/out/icons/we\"ird\\.png");
    job.scale = 1.5;
    const SlicedImage vertical{.type = 3, .width = 10, .height = 9, .capTop = 4, .capBottom = 4, .centerY = 4,
                               .centerWidth = 10, .centerHeight = 1};
    EXPECT_EQ(slicingDescription(vertical, job),
              "{\n"
              "   \"version\": 1,\n"
              "   \"image\": \"we\\\"ird\\\\.png\",\n"
              "   \"scale\": 1.5,\n"
              "   \"size\": { \"width\": 10, \"height\": 9 },\n"
              "   \"type\": \"vertical\",\n"
              "   \"capInsets\": { \"left\": 0, \"top\": 4, \"right\": 0, \"bottom\": 4 },\n"
              "   \"center\": { \"x\": 0, \"y\": 4, \"width\": 10, \"height\": 1 }\n"
              "}\n");
    for (const auto& [type, name] : {std::pair{2u, "horizontal"}, std::pair{4u, "ninePart"}, std::pair{0u, "none"}}) {
        EXPECT_NE(slicingDescription({.type = type}, job).find(std::string("\"type\": \"") + name + "\""),
                  std::string::npos);
    }
}

TEST(EncodeJob, ACancelledJobWritesNothingAndAddsNoProgress) {
    TarvoTest::TemporaryFolder folder;
    BuildControl control;
    std::vector<std::size_t> seen;
    control.progress = [&](std::size_t done, std::size_t) { seen.push_back(done); };
    control.cancellation->request();
    BuildTracker tracker(control, 1);
    Data::BuildTask task;
    BuildJob job;
    job.task = &task;
    job.outputURI = makeOutputURI(folder / "a.png");
    BuildResult result;
    runEncodeJob(job, result, tracker, PreparedImage{});
    EXPECT_TRUE(result.cancelled);
    EXPECT_TRUE(result.issues.empty());
    EXPECT_TRUE(seen.empty());
    EXPECT_FALSE(std::filesystem::exists(folder / "a.png"));
}

} // namespace
