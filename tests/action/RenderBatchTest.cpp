/*
 * Tests how a build plan becomes render requests and how their answers come back. Jobs are first
 * grouped into batches with unique paths, then batches whose answers would be too large are split
 * into parts, and each is sent to a stub canvas that records the request. Jobs are referred to by
 * their index in the plan, so a batch is meaningful only together with the plan it was made from.
 * A separate check decides for a whole batch whether the canvas may answer in bytes of one colour
 * profile instead of floats.
 */
#include "TarvoCore/action/RenderBatch.hpp"

#include "StubCanvas.hpp"
#include "TarvoCore/foundation/Async.hpp"

#include <gtest/gtest.h>

#include <limits>

namespace {

using namespace TarvoCore;
using namespace TarvoCore::Action;

// Task and profile are left at their defaults, so a test that asks for a byte profile must set
// both itself.
[[nodiscard]] BuildJob jobOf(IndexPath path, double scale, std::uint32_t type, bool isPage = false) {
    BuildJob job;
    job.indexPath = std::move(path);
    job.scale = scale;
    job.clipping.type = type;
    job.clipping.isPage = isPage;
    return job;
}

// Jobs with kCrop that are not pages need a measured box, while kCanvas jobs and pages are cropped
// to the document.
constexpr std::uint32_t kCrop = 0;
constexpr std::uint32_t kCanvas = 1;

TEST(RenderBatch, JobsShareOneBatchPerScaleAndCrop) {
    BuildPlan plan;
    // Job 5 repeats job 0 and must share its render. Job 2 is a page, so it joins the canvas job 3
    // in spite of its crop type.
    plan.jobs = {jobOf({0, 1}, 1.0, kCrop),  jobOf({0, 1}, 2.0, kCrop), jobOf({0}, 1.0, kCrop, true),
                 jobOf({0, 2}, 1.0, kCanvas), jobOf({0, 3}, 2.0, kCrop), jobOf({0, 1}, 1.0, kCrop)};
    SpriteSheetJob sheet;
    sheet.members.push_back({.indexPath = {0, 4}});
    // This path is already wanted by jobs 0 and 5, so it must not be listed twice.
    sheet.members.push_back({.indexPath = {0, 1}});
    SpriteMember page{.indexPath = {1}};
    page.clipping.isPage = true;
    sheet.members.push_back(page);
    plan.spriteSheets.push_back(sheet);

    const std::vector<RenderBatch> batches = makeRenderBatches(plan);
    ASSERT_EQ(batches.size(), 3u);
    EXPECT_TRUE(batches[0].measure);
    EXPECT_EQ(batches[0].scale, 1.0);
    EXPECT_FALSE(batches[0].cropToDocument);
    // The measuring batch takes every cropped path at 1x, whatever scale its job has. That is why
    // {0, 3} is here although its only job is at 2x. The sheet adds {0, 4}, and its page member
    // adds nothing.
    EXPECT_EQ(batches[0].paths, (std::vector<IndexPath>{{0, 1}, {0, 3}, {0, 4}}));
    // Only jobs that use this batch's pixels are listed, so job 4, which needs only the box of {0,
    // 3}, is absent.
    EXPECT_EQ(batches[0].jobIndices, (std::vector<std::size_t>{0, 5}));
    EXPECT_EQ(batches[1].scale, 2.0);
    EXPECT_EQ(batches[1].paths, (std::vector<IndexPath>{{0, 1}, {0, 3}}));
    EXPECT_EQ(batches[1].jobIndices, (std::vector<std::size_t>{1, 4}));
    EXPECT_TRUE(batches[2].cropToDocument);
    EXPECT_FALSE(batches[2].measure);
    EXPECT_EQ(batches[2].paths, (std::vector<IndexPath>{{0}, {0, 2}}));
    EXPECT_EQ(batches[2].jobIndices, (std::vector<std::size_t>{2, 3}));
}

// A 10 x 10 document at scale 2 answers 20 x 20 x 16 = 6,400 bytes a path.
TEST(RenderBatch, BatchesSplitIntoPartsWhoseAnswersStayWithinTheBound) {
    BuildPlan plan;
    // Five different paths at 2x, then a job that repeats {0, 1} and a page at 1x. None of them
    // needs measuring, so two batches result, one per scale.
    for (std::size_t i = 0; i < 5; ++i) {
        plan.jobs.push_back(jobOf({0, i}, 2.0, kCanvas));
    }
    plan.jobs.push_back(jobOf({0, 1}, 2.0, kCanvas));
    plan.jobs.push_back(jobOf({1}, 1.0, kCrop, true));
    EXPECT_EQ(batchAnswerBytesPerPath({10.0, 10.0}, 2.0), 6400u);
    // 2560 x 2560 pixels of 16 bytes.
    EXPECT_EQ(batchAnswerBytesPerPath({2560.0, 2560.0}, 1.0), 104857600u);
    // A side counts at least one pixel, so even an empty document has a cost and the division into
    // parts stays defined.
    EXPECT_EQ(batchAnswerBytesPerPath({0.2, 0.0}, 1.0), 16u);
    // The product would overflow 64 bits, so it stops at the maximum instead of wrapping to a
    // small number that would pass any bound.
    EXPECT_EQ(batchAnswerBytesPerPath({1e300, 1e300}, 64.0), std::numeric_limits<std::uint64_t>::max());

    const std::vector<RenderBatch> whole = makeRenderBatches(plan);
    ASSERT_EQ(whole.size(), 2u);
    struct Case {
        std::uint64_t maximumBytes;
        std::vector<std::vector<IndexPath>> paths;
        std::vector<std::vector<std::size_t>> jobs;
        std::vector<std::vector<std::size_t>> jobPaths;
    };
    // With 12800 bytes two paths of 6400 fit in a part, so five paths split 2, 2, 1. Job 5 follows
    // its path {0, 1} into the first part beside job 1. The positions in jobPaths count from the
    // start of the part, which is why {0, 1} has position 1 there but 0 when it is rendered alone.
    const std::vector<Case> cases{
        {std::uint64_t{1} << 30, {{{0, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 4}}, {{1}}}, {{0, 1, 2, 3, 4, 5}, {6}},
         {{0, 1, 2, 3, 4, 1}, {0}}},
        {12800, {{{0, 0}, {0, 1}}, {{0, 2}, {0, 3}}, {{0, 4}}, {{1}}}, {{0, 1, 5}, {2, 3}, {4}, {6}},
         {{0, 1, 1}, {0, 1}, {0}, {0}}},
        // A bound below one path's answer still renders every path, alone.
        {100, {{{0, 0}}, {{0, 1}}, {{0, 2}}, {{0, 3}}, {{0, 4}}, {{1}}}, {{0}, {1, 5}, {2}, {3}, {4}, {6}},
         {{0}, {0, 0}, {0}, {0}, {0}, {0}}},
    };
    for (const Case& test : cases) {
        const std::vector<RenderBatch> parts = splitRenderBatches(plan, whole, {10.0, 10.0}, test.maximumBytes);
        ASSERT_EQ(parts.size(), test.paths.size()) << test.maximumBytes;
        for (std::size_t i = 0; i < parts.size(); ++i) {
            EXPECT_EQ(parts[i].paths, test.paths[i]) << test.maximumBytes << " part " << i;
            EXPECT_EQ(parts[i].jobIndices, test.jobs[i]) << test.maximumBytes << " part " << i;
            EXPECT_EQ(parts[i].jobPaths, test.jobPaths[i]) << test.maximumBytes << " part " << i;
            // The page is the only path at 1x and its batch comes second, so it is the last part
            // in each case. Parts never mix scales.
            EXPECT_EQ(parts[i].scale, i + 1 < parts.size() ? 2.0 : 1.0);
            EXPECT_TRUE(parts[i].cropToDocument);
            EXPECT_FALSE(parts[i].measure);
        }
    }
    // A batch made by hand, without positions, is split by its paths alone.
    std::vector<RenderBatch> unpositioned = whole;
    for (RenderBatch& batch : unpositioned) {
        batch.jobPaths.clear();
    }
    // The jobs must land in the same parts as in the second case, found by comparing paths, and
    // the positions stay empty instead of being filled in.
    const std::vector<RenderBatch> looked = splitRenderBatches(plan, unpositioned, {10.0, 10.0}, 12800);
    ASSERT_EQ(looked.size(), cases[1].jobs.size());
    for (std::size_t i = 0; i < looked.size(); ++i) {
        EXPECT_EQ(looked[i].jobIndices, cases[1].jobs[i]) << "part " << i;
        EXPECT_TRUE(looked[i].jobPaths.empty()) << "part " << i;
    }
    // The measuring batch keeps its flag in every part.
    SpriteSheetJob sheet;
    for (std::size_t i = 0; i < 3; ++i) {
        sheet.members.push_back({.indexPath = {2, i}});
    }
    plan.spriteSheets.push_back(sheet);
    // The batches are made again because the plan has grown by a sheet, whose members bring in a
    // measuring batch that comes first. One path at 1x takes 10 x 10 x 16 = 1600 bytes, just
    // within the bound, so its three paths make three parts. The five paths at 2x exceed the bound
    // and go alone, and the page adds one.
    const std::vector<RenderBatch> measuring = splitRenderBatches(plan, makeRenderBatches(plan), {10.0, 10.0}, 1600);
    ASSERT_EQ(measuring.size(), 3u + 5u + 1u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_TRUE(measuring[i].measure);
        EXPECT_EQ(measuring[i].paths, (std::vector<IndexPath>{{2, i}}));
    }
}

TEST(RenderBatch, EachJobKnowsWhereItsPathIs) {
    BuildPlan plan;
    plan.jobs = {jobOf({0, 7}, 1.0, kCrop), jobOf({0, 3}, 1.0, kCrop), jobOf({0, 7}, 1.0, kCrop),
                 jobOf({0, 3}, 3.0, kCanvas), jobOf({0, 5}, 3.0, kCanvas), jobOf({0, 3}, 3.0, kCanvas)};
    SpriteSheetJob sheet;
    sheet.members.push_back({.indexPath = {0, 9}});
    plan.spriteSheets.push_back(sheet);

    const std::vector<RenderBatch> batches = makeRenderBatches(plan);
    ASSERT_EQ(batches.size(), 2u);
    // Paths keep the order of first use and are not sorted, with those of sheets after those of
    // jobs.
    EXPECT_EQ(batches[0].paths, (std::vector<IndexPath>{{0, 7}, {0, 3}, {0, 9}}));
    // One entry per entry of jobIndices, not per path. Jobs 0 and 2 both point to {0, 7}, and {0,
    // 9} has no entry because only a sheet wants it.
    EXPECT_EQ(batches[0].jobPaths, (std::vector<std::size_t>{0, 1, 0}));
    EXPECT_EQ(batches[1].paths, (std::vector<IndexPath>{{0, 3}, {0, 5}}));
    EXPECT_EQ(batches[1].jobPaths, (std::vector<std::size_t>{0, 1, 0}));
}

TEST(RenderBatch, RendersThroughTheCanvasQueueAndPassesItsAnswerOn) {
    auto state = std::make_shared<TarvoTest::StubState>();
    state->documentSize = {4.0, 4.0};
    state->contents[IndexPath{0, 0}] = {.rect = {0, 0, 2, 2}};
    TarvoTest::StubCanvas canvas(state);
    // The stub has no content for {0, 9}, which shows what a path without pixels gives.
    const RenderBatch batch{.scale = 2.0, .cropToDocument = true, .paths = {{0, 0}, {0, 9}}};
    auto answer = Foundation::Concurrency::Async([&] { return renderBatch(canvas, batch); }).get();
    ASSERT_EQ(state->calls.size(), 1u);
    EXPECT_EQ(state->calls[0].request.scale, 2.0);
    EXPECT_TRUE(state->calls[0].request.cropToDocument);
    // The missing layer keeps its slot as an invalid image. Dropping it would shift the later
    // images away from their paths.
    ASSERT_EQ(answer.images.size(), 2u);
    // The request crops to the document, so the width is 4 x 2 = 8 and not the 4 pixels of the
    // layer's own box.
    EXPECT_EQ(answer.images[0].size()[0], 8);
    EXPECT_FALSE(answer.images[1].isValid());
    EXPECT_EQ(Foundation::Colorimetry::deduceProfileName(answer.profile), Foundation::Colorimetry::Name::sRGB);

    // An empty batch still asks once.
    answer = Foundation::Concurrency::Async([&] { return renderBatch(canvas, RenderBatch{}); }).get();
    EXPECT_EQ(state->calls.size(), 2u);
    EXPECT_TRUE(answer.images.empty());

    // A request that throws, and an answer that never comes.
    state->throwOnCall = 2;
    EXPECT_THROW(
        {
            try {
                static_cast<void>(renderBatch(canvas, batch));
            } catch (const std::runtime_error& error) {
                // The message is checked inside and the error thrown again, because EXPECT_THROW
                // itself looks only at the type.
                EXPECT_STREQ(error.what(), "GPU lost");
                throw;
            }
        },
        std::runtime_error);
    state->dropCallbacks = true;
    // A promise destroyed without a value makes its future throw std::future_error, so a lost
    // callback ends the wait instead of blocking it for good.
    EXPECT_THROW(static_cast<void>(renderBatch(canvas, batch)), std::future_error);
}

// Bytes are asked only when every job of the batch writes 8-bit RGBA PNG
// rows that the encoder makes from the floats by the colour pass alone, in
// one profile, and never for the measuring batch.
TEST(RenderBatch, BytesAreAskedOnlyForRowsTheEncoderMakesInOnePass) {
    using Foundation::Colorimetry::Profile;
    // The base format that qualifies for bytes. The cases below each change one field of it, so a
    // failure names the field that was misjudged.
    const auto plain = [] {
        Data::BuildFormatPNG png;
        png.colorType = Enum::ColorType::UInt8;
        png.colorFormat = Enum::ColorFormat::RGBA;
        png.ditherFilter = Enum::ColorDither::Unspecified;
        return png;
    };
    struct Case {
        const char* name;
        Data::BuildFormatVariant format;
        bool bytes;
    };
    std::vector<Case> cases;
    cases.push_back({"8-bit RGBA", plain(), true});
    Data::BuildFormatPNG png = plain();
    // An unspecified format still allows bytes, while an unspecified type below does not. The two
    // fields must not be treated alike.
    png.colorFormat = Enum::ColorFormat::Unspecified;
    cases.push_back({"format of the image", png, true});
    // Starting again from the base keeps the change of the previous case from deciding this one.
    png = plain();
    png.colorType = Enum::ColorType::Unspecified;
    cases.push_back({"type of the image", png, false});
    png = plain();
    png.colorType = Enum::ColorType::UInt16;
    cases.push_back({"16-bit", png, false});
    png = plain();
    png.colorFormat = Enum::ColorFormat::RGB;
    cases.push_back({"no alpha", png, false});
    png = plain();
    png.ditherFilter = Enum::ColorDither::BlueNoise;
    cases.push_back({"dithered", png, false});
    png = plain();
    png.alphaFilter = Enum::ColorAlpha::PremultiplyAlpha;
    cases.push_back({"premultiplied", png, false});
    png = plain();
    png.clampNegatives = true;
    cases.push_back({"clamped", png, false});
    png = plain();
    png.enableProofing = true;
    cases.push_back({"proofed", png, false});
    cases.push_back({"JPEG", Data::BuildFormatJPEG{}, false});

    const Profile srgb = Profile::sRGB();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The jobs hold a plain pointer to this task, so it must outlive the calls that read the
        // plan.
        Data::BuildTask task;
        task.formatOptions = c.format;
        BuildPlan plan;
        // Pages need no measuring, so both jobs fall into a single batch.
        plan.jobs = {jobOf({0}, 1.0, kCrop, true), jobOf({1}, 1.0, kCrop, true)};
        for (BuildJob& job : plan.jobs) {
            job.task = &task;
            job.profile = srgb;
        }
        const std::vector<RenderBatch> batches = makeRenderBatches(plan);
        ASSERT_EQ(batches.size(), 1u);
        const std::optional<Profile> bytes = byteProfileOf(plan, batches[0]);
        ASSERT_EQ(bytes.has_value(), c.bytes);
        if (bytes) {
            EXPECT_TRUE(*bytes == srgb);
        }
    }

    // One job that writes anything else, another profile, no profile, or
    // the measuring batch: floats.
    Data::BuildTask bytesTask;
    bytesTask.formatOptions = plain();
    Data::BuildTask jpegTask;
    jpegTask.formatOptions = Data::BuildFormatJPEG{};
    BuildPlan plan;
    // The third job is cropped and brings in the measuring batch, which comes first. batches[1]
    // then holds jobs 0 and 1, so changing job 1 below affects just that batch.
    plan.jobs = {jobOf({0}, 1.0, kCrop, true), jobOf({1}, 1.0, kCrop, true), jobOf({0, 1}, 1.0, kCrop)};
    for (BuildJob& job : plan.jobs) {
        job.task = &bytesTask;
        job.profile = srgb;
    }
    std::vector<RenderBatch> batches = makeRenderBatches(plan);
    ASSERT_EQ(batches.size(), 2u);
    EXPECT_FALSE(byteProfileOf(plan, batches[0]).has_value());  // measures
    EXPECT_TRUE(byteProfileOf(plan, batches[1]).has_value());
    // The batch is not made again: byteProfileOf reads the jobs through their indices and so sees
    // the change.
    plan.jobs[1].task = &jpegTask;
    EXPECT_FALSE(byteProfileOf(plan, batches[1]).has_value());
    // The task is put back first, so that only the profile can cause the next refusal.
    plan.jobs[1].task = &bytesTask;
    plan.jobs[1].profile = Profile::LinearSRGB();
    EXPECT_FALSE(byteProfileOf(plan, batches[1]).has_value());
    plan.jobs[1].profile = Profile{};
    EXPECT_FALSE(byteProfileOf(plan, batches[1]).has_value());
    // A batch without jobs has no profile to agree on and must not count as agreement.
    EXPECT_FALSE(byteProfileOf(plan, RenderBatch{}).has_value());

    // The request carries the profile to the canvas.
    auto state = std::make_shared<TarvoTest::StubState>();
    state->documentSize = {4.0, 4.0};
    TarvoTest::StubCanvas canvas(state);
    // The document has no content and the answer is dropped, since only the recorded request
    // matters here.
    static_cast<void>(Foundation::Concurrency::Async([&] {
        return Foundation::Concurrency::await(requestBatch(canvas, batches[1], srgb));
    }).get());
    ASSERT_EQ(state->calls.size(), 1u);
    ASSERT_TRUE(state->calls[0].request.bytesIn.has_value());
    EXPECT_TRUE(*state->calls[0].request.bytesIn == srgb);
}

TEST(RenderBatch, IncludeIssuesComeFromTheCanvas) {
    auto state = std::make_shared<TarvoTest::StubState>();
    state->includes.push_back({.status = 2, .statusDetail = "x"});
    TarvoTest::StubCanvas canvas(state);
    // No render is requested first, so the issues do not depend on one.
    const auto issues = includeIssuesOf(canvas);
    ASSERT_EQ(issues.size(), 1u);
    EXPECT_EQ(issues[0].statusDetail, "x");
}

} // namespace
