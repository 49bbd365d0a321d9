/*
 * Checks what planBuild makes of a document before anything is rendered: the image jobs, the
 * sprite sheets and the issues it reports. Most of it is a table of cases. For each one, a new
 * fixture is altered by setUp and planned through planOf, and then the issue codes, job files and
 * sheet count are compared in order before the case's own check looks at details. The tests after
 * the table call the smaller parts directly: solving of clipping values, building of issues from
 * jobs and sheets, and file extensions.
 */
#include "TarvoCore/action/BuildPlan.hpp"

#include "ActionTestSupport.hpp"
#include "TarvoCore/data/ExpressionSolver.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <limits>

namespace {

using namespace TarvoCore;
using namespace TarvoCore::Action;
using Code = BuildIssueCode;
using Foundation::Locator::URIFromFileSystemPath;

// A saved document of 100 x 100 with one build group "G" holding one PNG
// image task "png" (folder "out", one output at scale 1) and one page "P"
// that is not built itself.
struct Fixture {
    TarvoTest::TemporaryFolder folder;
    Data::Document document;
    Data::BuildGroup* group = nullptr;
    Data::Page* page = nullptr;
    // Left unset, planOf collects the items from the document. Setting it stands for a build of
    // just these items, and an empty vector for a build that requests nothing.
    std::optional<std::vector<BuildItem>> items;
    bool dryRun = false;

    Fixture() {
        document.size = {100.0, 100.0};
        group = &document.buildGroupList.append();
        group->name = "G";
        addImageTask("png");
        page = &document.pageList.append();
        page->name = "P";
    }

    Data::BuildTask& addImageTask(std::string name, std::vector<double> scales = {1.0}) {
        return TarvoTest::appendImageTask(*group, std::move(name), scales);
    }

    Data::BuildTask& addSheetTask(std::string name) { return TarvoTest::appendSheetTask(*group, std::move(name)); }

    // std::get throws if task t is not an image task, so the index has to match the order in which
    // the tasks were added. Task 0 is the "png" task from the constructor.
    Data::BuildExportImage& imageOf(std::size_t t) {
        return std::get<Data::BuildExportImage>(group->taskList[t]->exportOptions);
    }

    // With grouped set to false the layer keeps its default building and is not collected as an
    // item.
    Data::PageLayer& addLayer(std::string name, bool grouped = true) {
        Data::PageLayer& layer = page->layerList.append();
        layer.name = std::move(name);
        if (grouped) {
            layer.building.buildGroupKey = group->key;
        }
        return layer;
    }

    [[nodiscard]] std::string out(const std::string& name) const { return folder / ("out/" + name); }
};

// The jobs and sheets in the plan point at tasks inside the fixture's document, so the fixture has
// to outlive this.
struct Planned {
    BuildPlan plan;
    std::vector<BuildIssue> issues;
};

Planned planOf(Fixture& fixture) {
    Planned planned;
    const auto items = fixture.items ? *fixture.items : collectBuildItems(fixture.document);
    // The document URI matters although no such file is written: relative task folders and include
    // paths are resolved against the folder it lies in.
    planned.plan = planBuild(fixture.document, URIFromFileSystemPath(fixture.folder / "doc.tarvo"), items,
                             planned.issues, fixture.dryRun);
    return planned;
}

// The codes and jobFiles are compared in order, so they also fix the order in which the planner
// reports and emits. The sheets count defaults to 0 and check may be left out.
struct Case {
    std::string name;
    std::function<void(Fixture&)> setUp;
    std::vector<Code> codes;
    std::vector<std::string> jobFiles; // below the folder "out"
    std::size_t sheets = 0;
    std::function<void(const Fixture&, const Planned&)> check = nullptr;
};

TEST(BuildPlan, PlanningCases) {
    const Case cases[] = {
        {"no build groups",
         [](Fixture& f) {
             // The items are emptied too, which shows that the missing groups are reported even
             // when nothing is requested.
             f.document.buildGroupList.clear();
             f.items = std::vector<BuildItem>{};
         },
         {Code::noBuildGroups}, {}},
        {"groups but nothing requested", [](Fixture& f) { f.addLayer("a"); f.items = std::vector<BuildItem>{}; }, {}, {}},
        {"one layer, one file", [](Fixture& f) { f.addLayer("a"); }, {}, {"a.png"},
         0,
         [](const Fixture& f, const Planned& p) {
             ASSERT_EQ(p.plan.items.size(), 1u);
             const BuildJob& job = p.plan.jobs[0];
             EXPECT_EQ(job.outputURI.string(), "file://" + f.out("a.png"));
             EXPECT_TRUE(job.slicingURI.empty());
             EXPECT_EQ(job.taskIndex, 0u);
             EXPECT_EQ(job.task, f.group->taskList[0].get());
             EXPECT_EQ(job.scale, 1.0);
             EXPECT_FALSE(job.profile.empty());
             // outputPaths maps each claimed path to the layer that claimed it first, which is
             // what later collisions are reported against.
             EXPECT_EQ(p.plan.outputPaths.at(f.out("a.png")), f.page->layerList[0]->key);
         }},
        {"duplicates keep the first layer",
         [](Fixture& f) {
             f.addLayer("same");
             f.addLayer("same");
         },
         {Code::duplicateOutputPath}, {"same.png"},
         0,
         [](const Fixture& f, const Planned& p) {
             const BuildIssue& issue = p.issues[0];
             // The issue is about the layer that lost, the second one, and names the layer that
             // keeps the path as related.
             EXPECT_EQ(issue.layerKey, f.page->layerList[1]->key);
             EXPECT_EQ(issue.relatedLayerKeys, std::vector<Foundation::Hash::Key>{f.page->layerList[0]->key});
             EXPECT_EQ(issue.message, "More than one layer writes to \"" + f.out("same.png") + "\". Only the first was kept.");
             EXPECT_EQ(issue.outputURL.fileSystemPath(), f.out("same.png"));
         }},
        {"two outputs of one task collide within a layer",
         [](Fixture& f) {
             // The added output has no suffix, so scale 1 and scale 2 both resolve to a.png. The
             // first output keeps the path, and the layer is reported as colliding with itself.
             f.imageOf(0).outputList.append().scale = 2.0;
             f.addLayer("a");
         },
         {Code::duplicateOutputPath}, {"a.png"},
         0,
         [](const Fixture& f, const Planned& p) {
             EXPECT_EQ(p.issues[0].relatedLayerKeys, std::vector<Foundation::Hash::Key>{f.page->layerList[0]->key});
         }},
        {"letter case makes different paths",
         [](Fixture& f) {
             // Paths are compared by exact spelling, so Icon.png and icon.png count as two files
             // whatever the file system makes of them.
             f.addLayer("Icon");
             f.addLayer("icon");
         },
         {}, {"Icon.png", "icon.png"}},
        {"sliced layers get a description beside the image",
         [](Fixture& f) {
             f.addLayer("nine").clipping.type = Enum::LayerClipping::NinePart;
             f.addLayer("vertical").clipping.type = Enum::LayerClipping::Vertical;
             f.addLayer("canvas").clipping.type = Enum::LayerClipping::Canvas;
             // The page is built as well and comes before its layers, so it is job 0 and the
             // layers follow as jobs 1 to 3.
             f.page->building.buildGroupKey = f.group->key;
             f.page->clipping.type = Enum::LayerClipping::NinePart;
         },
         {}, {"P.png", "nine.png", "vertical.png", "canvas.png"},
         0,
         [](const Fixture& f, const Planned& p) {
             // A page gets no slicing description even with nine-part clipping, and neither does
             // the canvas layer in job 3. For the other two, ".json" is added to the full image
             // name, so nine.png gives nine.png.json.
             EXPECT_TRUE(p.plan.jobs[0].slicingURI.empty());
             EXPECT_TRUE(p.plan.jobs[0].clipping.isPage);
             EXPECT_EQ(p.plan.jobs[1].slicingURI.fileSystemPath(), f.out("nine.png.json"));
             EXPECT_EQ(p.plan.jobs[2].slicingURI.fileSystemPath(), f.out("vertical.png.json"));
             EXPECT_TRUE(p.plan.jobs[3].slicingURI.empty());
             // The description claims its path in the same map as the images, so it takes part in
             // the collision check.
             EXPECT_TRUE(p.plan.outputPaths.contains(f.out("nine.png.json")));
         }},
        {"mipmap tasks are refused per item, other tasks go on",
         [](Fixture& f) {
             Data::BuildTask& mipmap = f.group->taskList.append();
             mipmap.name = "mip";
             // The mipmap task is the second in the group, hence task index 1. It is refused once
             // for each of the two layers, while the "png" task still produces both files.
             mipmap.exportOptions = Data::BuildExportMipmap{};
             f.addLayer("a");
             f.addLayer("b");
         },
         {Code::unsupportedExportOption, Code::unsupportedExportOption}, {"a.png", "b.png"},
         0,
         [](const Fixture&, const Planned& p) {
             EXPECT_EQ(p.issues[0].message,
                       "The task \"mip\" uses a mipmap export, which is not supported in this version.");
             EXPECT_EQ(p.issues[0].taskIndex, 1u);
             EXPECT_EQ(p.issues[1].layerName, "b");
         }},
        {"missing image includes warn and the layer stays",
         [](Fixture& f) {
             Data::PageLayer& layer = f.addLayer("pic");
             Data::PageLayer& missing = layer.layerList.append();
             // Four includes lie below the layer. The file here.png is written to the document's
             // folder and the hidden include is not looked at, which leaves gone.png and also.png
             // as the two warnings.
             missing.content = Data::PageImageInclude{.path = URIFromFileSystemPath("gone.png")};
             Data::PageLayer& present = layer.layerList.append();
             present.content = Data::PageImageInclude{.path = URIFromFileSystemPath("here.png")};
             f.folder.write("here.png", "x");
             Data::PageLayer& hidden = layer.layerList.append();
             hidden.hidden = true;
             hidden.content = Data::PageImageInclude{.path = URIFromFileSystemPath("hidden.png")};
             layer.layerList.append().content = Data::PageImageInclude{.path = URIFromFileSystemPath("also.png")};
         },
         {Code::missingInclude, Code::missingInclude}, {"pic.png"},
         0,
         [](const Fixture& f, const Planned& p) {
             EXPECT_EQ(p.issues[0].message, "The image \"" + f.folder / "gone.png" +
                                                "\" included in \"pic\" could not be found, so it was left out.");
             EXPECT_EQ(p.issues[0].severity, BuildIssueSeverity::warning);
             // A missing include concerns the layer and not one of its tasks, so no task index is
             // set.
             EXPECT_FALSE(p.issues[0].taskIndex);
             EXPECT_EQ(p.issues[1].outputURL.fileSystemPath(), f.folder / "also.png");
         }},
        {"group, task and output problems",
         [](Fixture& f) {
             // The issues come layer by layer, and by task within a layer: "a" has an unknown
             // group, "b" a group without tasks, the blank name fails for "png" and then finds no
             // outputs in "none", and "c" is written by "png" before "none" is reported again.
             f.addLayer("a").building.buildGroupKey = Foundation::Hash::Key{999};
             Data::BuildGroup& empty = f.document.buildGroupList.append();
             empty.name = "Empty";
             f.addLayer("b").building.buildGroupKey = empty.key;
             f.addImageTask("none", {});
             f.addLayer("  ");
             f.addLayer("c");
         },
         {Code::missingBuildGroup, Code::noBuildTasks, Code::emptyFileName, Code::noOutputs, Code::noOutputs},
         {"c.png"},
         0,
         [](const Fixture&, const Planned& p) {
             EXPECT_EQ(p.issues[0].message, "\"a\" is assigned to a build group that no longer exists.");
             EXPECT_EQ(p.issues[0].severity, BuildIssueSeverity::error);
             EXPECT_EQ(p.issues[1].message, "The build group \"Empty\" has no tasks, so \"b\" was not exported.");
             EXPECT_EQ(p.issues[2].message, "\"  \" produces an empty file name for the task \"png\".");
             EXPECT_EQ(p.issues[3].message, "The task \"none\" has no outputs, so \"  \" was not exported.");
             // The blank-named layer still counts as a planned item beside "c", although it yields
             // no job. The layers "a" and "b" do not, since they never reach a task.
             EXPECT_EQ(p.plan.items.size(), 2u);
         }},
        {"scales outside the renderer's range are refused",
         [](Fixture& f) {
             f.imageOf(0).outputList.clear();
             // The first three scales are refused. 0 and -1 are not refused but planned at scale
             // 1, and 64 and 1/64 pass because both bounds belong to the range.
             for (const double scale : {65.0, 1.0 / 128, std::numeric_limits<double>::infinity(), 0.0, -1.0, 64.0, 1.0 / 64}) {
                 auto& output = f.imageOf(0).outputList.append();
                 output.scale = scale;
                 // The size is read after the append, so the suffixes run from @1 to @7 and keep
                 // the seven paths apart. The accepted scales are the fourth to the seventh.
                 output.suffix = "@" + std::to_string(f.imageOf(0).outputList.size());
             }
             f.addLayer("a");
         },
         {Code::unsupportedExportOption, Code::unsupportedExportOption, Code::unsupportedExportOption},
         {"a@4.png", "a@5.png", "a@6.png", "a@7.png"},
         0,
         [](const Fixture&, const Planned& p) {
             EXPECT_EQ(p.issues[0].message,
                       "The task \"png\" asks for the scale 65, which is outside 1/64 to 64, so \"a\" was not exported at it.");
             EXPECT_EQ(p.issues[1].message, "The task \"png\" asks for the scale 0.0078125, which is outside 1/64 to 64, "
                                            "so \"a\" was not exported at it.");
             EXPECT_EQ(p.issues[2].message, "The task \"png\" asks for the scale infinity, which is outside 1/64 to 64, "
                                            "so \"a\" was not exported at it.");
             EXPECT_EQ(p.plan.jobs[0].scale, 1.0);
             EXPECT_EQ(p.plan.jobs[1].scale, 1.0);
             EXPECT_EQ(p.plan.jobs[2].scale, 64.0);
         }},
        {"document-sized images larger than the renderer's limit are refused",
         [](Fixture& f) {
             // At 16.384 the longer side is 1000 * 16.384 = 16384, exactly the limit, and passes.
             // At 16.5 it is 16500 and is refused.
             f.document.size = {1000.0, 300.0};
             f.imageOf(0).outputList.clear();
             f.imageOf(0).outputList.append().scale = 16.384;
             auto& big = f.imageOf(0).outputList.append();
             big.scale = 16.5;
             big.suffix = "@big";
             f.page->building.buildGroupKey = f.group->key;
             f.addLayer("canvas").clipping.type = Enum::LayerClipping::Canvas;
             // This layer is not exported at the document's size, so the planner does not hold the
             // document's size against it and both of its outputs are planned.
             f.addLayer("measured");
         },
         {Code::unsupportedExportOption, Code::unsupportedExportOption},
         {"P.png", "canvas.png", "measured.png", "measured@big.png"},
         0,
         [](const Fixture&, const Planned& p) {
             EXPECT_EQ(p.issues[0].message, "\"P\" would be 16500 x 4950 pixels for the task \"png\", more than 16384 "
                                            "on a side, so it was not exported at this scale.");
             EXPECT_EQ(p.issues[1].layerName, "canvas");
         }},
        {"document-sized images of a size that is not finite are refused as such",
         [](Fixture& f) {
             // A size that is not finite gets a message of its own instead of the one about 16384
             // pixels. The layer "measured" does not depend on the document's size and is still
             // planned.
             f.document.size = {std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity()};
             f.page->building.buildGroupKey = f.group->key;
             f.addLayer("canvas").clipping.type = Enum::LayerClipping::Canvas;
             f.addLayer("measured");
         },
         {Code::unsupportedExportOption, Code::unsupportedExportOption},
         {"measured.png"},
         0,
         [](const Fixture&, const Planned& p) {
             EXPECT_EQ(p.issues[0].message, "\"P\" would be of a size that is not finite for the task \"png\" (the "
                                            "document is infinity x infinity), so it was not exported at this scale.");
             EXPECT_EQ(p.issues[1].layerName, "canvas");
         }},
        {"a document size that is not a number is refused as not finite",
         [](Fixture& f) {
             // One side that is not a number is enough, even though the other is a valid 300. A
             // plain "greater than the limit" test would let NaN through, as comparisons with it
             // are false.
             f.document.size = {std::numeric_limits<double>::quiet_NaN(), 300.0};
             f.page->building.buildGroupKey = f.group->key;
         },
         {Code::unsupportedExportOption},
         {},
         0,
         [](const Fixture&, const Planned& p) {
             EXPECT_EQ(p.issues[0].message, "\"P\" would be of a size that is not finite for the task \"png\" (the "
                                            "document is NaN x 300), so it was not exported at this scale.");
         }},
        {"a dry run plans into folders it only starts to make",
         [](Fixture& f) {
             f.dryRun = true;
             // The folder is three levels deep and none of it exists yet. The plan still gives the
             // full path, while on disk just the first level, "out", has been made afterwards.
             f.group->taskList[0]->path = URIFromFileSystemPath("out/deep/er");
             f.addLayer("a");
         },
         {}, {"deep/er/a.png"},
         0,
         [](const Fixture& f, const Planned&) {
             EXPECT_TRUE(std::filesystem::is_directory(f.folder / "out"));
             EXPECT_FALSE(std::filesystem::exists(f.folder / "out/deep"));
         }},
        {"an empty sprite sheet is planned all the same",
         [](Fixture& f) {
             f.addSheetTask("sheet");
             f.addLayer("loose", false).building.buildGroupKey = Foundation::Hash::Key{};
             f.page->building.buildGroupKey = f.group->key;
             // The item is made while the page has its group, and the key is cleared right after.
             // The job for P.png comes from the item, but the members of a sheet are looked up in
             // the document, where nothing belongs to the group any more.
             f.items = std::vector<BuildItem>{*makeBuildItem(f.page->building, f.page->key, f.page->name, {0})};
             f.page->building.buildGroupKey = Foundation::Hash::Key{};
         },
         {}, {"P.png"}, 1,
         [](const Fixture& f, const Planned& p) {
             const SpriteSheetJob& sheet = p.plan.spriteSheets[0];
             EXPECT_TRUE(sheet.members.empty());
             EXPECT_EQ(sheet.folder, f.folder / "sheets");
             EXPECT_EQ(sheet.extension, "png");
             EXPECT_EQ(sheet.taskIndex, 1u);
             // The sheet refers to the options inside the document's task and holds no copy of
             // them.
             EXPECT_EQ(sheet.sheet, &std::get<Data::BuildExportSpriteSheet>(f.group->taskList[1]->exportOptions));
         }},
        {"a sheet of a one-layer build holds every member of its group",
         [](Fixture& f) {
             Data::BuildTask& sheet = f.addSheetTask("sheet");
             // The transform belongs to the sheet task, so it shapes the sprite names and leaves
             // the "png" task's file as "First One.png".
             sheet.nameTransform = Enum::BuildNameTransform::KebabCase;
             f.addLayer("First One");
             f.addLayer("Second").building.fileName = "Second File";
             // Just the first layer is requested, which gives one image job. The sheet still needs
             // every sprite of the group, so "Second" is a member too.
             f.items = std::vector<BuildItem>{collectBuildItems(f.document)[0]};
         },
         {}, {"First One.png"}, 1,
         [](const Fixture&, const Planned& p) {
             const auto& members = p.plan.spriteSheets[0].members;
             ASSERT_EQ(members.size(), 2u);
             EXPECT_EQ(members[0].spriteName, "first-one");
             // The sprite name is derived from the file name set on the layer, "Second File", and
             // not from its name "Second".
             EXPECT_EQ(members[1].spriteName, "second-file");
             EXPECT_EQ(members[1].indexPath, (IndexPath{0, 1}));
         }},
        {"a sheet without a usable name is refused",
         [](Fixture& f) {
             // The sheet takes its file name from the group, and ".." leaves nothing usable. The
             // sheet is dropped while the image job, named after its layer, is kept.
             f.group->name = "..";
             f.addSheetTask("sheet");
             f.addLayer("a");
         },
         {Code::emptyFileName}, {"a.png"}, 0,
         [](const Fixture&, const Planned& p) {
             EXPECT_EQ(p.issues[0].message, "The build group \"..\" produces an empty file name for the task \"sheet\".");
             // The problem lies with the group, so the issue names no layer.
             EXPECT_EQ(p.issues[0].layerName, "");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new fixture, and with it a new temporary folder, keeps the cases independent of each
        // other.
        Fixture fixture;
        c.setUp(fixture);
        const Planned planned = planOf(fixture);
        std::vector<Code> codes;
        for (const BuildIssue& issue : planned.issues) {
            codes.push_back(issue.code);
        }
        EXPECT_EQ(codes, c.codes);
        std::vector<std::string> files;
        for (const BuildJob& job : planned.plan.jobs) {
            // The comparison is made on the path text alone, so it also works for files and
            // folders that do not exist.
            files.push_back(std::filesystem::path(job.outputURI.fileSystemPath()).lexically_relative(fixture.folder / "out"));
        }
        EXPECT_EQ(files, c.jobFiles);
        EXPECT_EQ(planned.plan.spriteSheets.size(), c.sheets);
        // The EXPECT lines above do not stop the test. This condition does, so that a check can
        // index issues, jobs and sheets without a failed case leading it out of range.
        if (c.check && codes == c.codes && files == c.jobFiles && planned.plan.spriteSheets.size() == c.sheets) {
            c.check(fixture, planned);
        }
    }
}

TEST(BuildPlan, ClippingIsSolvedLeftTopRightBottom) {
    Data::Document document;
    document.size = {200.0, 100.0};
    Data::PageLayer& layer = document.pageList.append().layerList.append();
    layer.clipping.type = Enum::LayerClipping::NinePart;
    layer.clipping.padding.left = Data::makeExpression(1);
    layer.clipping.padding.right = Data::makeExpression(2);
    layer.clipping.padding.top = Data::makeEquation("w / 100");
    // This does not parse, and the side it stands for is solved as 0 instead of failing the whole
    // clipping.
    layer.clipping.padding.bottom = Data::makeEquation("(((");
    layer.clipping.slicing.left = Data::makeEquation("h / 10");
    ExpressionSolver solver;
    // The equations use w and h, which come from the document's size, so the constants have to be
    // set before solving.
    solver.setConstants(document.constantList, document.size);
    const SolvedClipping solved = clippingFor(document, {0, 0}, solver);
    EXPECT_FALSE(solved.isPage);
    EXPECT_EQ(solved.type, 4u);
    // The order is left, top, right, bottom: 1, 200 / 100 = 2, 2, and 0 for the broken equation.
    // The slicing starts with 100 / 10 = 10, and its unset sides are 0.
    EXPECT_EQ(solved.padding, (std::array<double, 4>{1, 2, 2, 0}));
    EXPECT_EQ(solved.slicing, (std::array<double, 4>{10, 0, 0, 0}));
    // A path with a single index names a page, a longer one a layer.
    EXPECT_TRUE(clippingFor(document, {0}, solver).isPage);
    // There is no layer at index 5; the result is then all zeros and still counts as a layer's.
    const SolvedClipping absent = clippingFor(document, {0, 5}, solver);
    EXPECT_FALSE(absent.isPage);
    EXPECT_EQ(absent.padding, (std::array<double, 4>{}));
}

TEST(BuildPlan, IssuesAboutJobs) {
    BuildJob job{.indexPath = {0, 1},
                 .layerName = "L",
                 .taskName = "T",
                 .groupName = "G",
                 .layerKey = Foundation::Hash::Key{1},
                 .groupKey = Foundation::Hash::Key{2},
                 .taskIndex = 0,
                 .outputURI = URIFromFileSystemPath("/o.png")};
    const BuildIssue issue = makeJobIssue(job, Code::fileWriteFailed, "m");
    EXPECT_EQ(issue.code, Code::fileWriteFailed);
    EXPECT_EQ(issue.severity, BuildIssueSeverity::error);
    EXPECT_EQ(issue.layerName, "L");
    EXPECT_EQ(issue.taskIndex, 0u);
    EXPECT_EQ(issue.outputURL, job.outputURI);
    EXPECT_EQ(issue.message, "m");

    const SpriteSheetJob sheet{.taskName = "S", .groupName = "G", .groupKey = Foundation::Hash::Key{2}, .taskIndex = 3};
    const SpriteMember member{.name = "M", .layerKey = Foundation::Hash::Key{4}};
    // With a member given, the issue carries that sprite's layer name and key. With nullptr it is
    // about the sheet as a whole and the layer name stays empty.
    EXPECT_EQ(issueAbout(sheet, &member).layerName, "M");
    EXPECT_EQ(issueAbout(sheet, &member).layerKey, Foundation::Hash::Key{4});
    EXPECT_EQ(issueAbout(sheet, nullptr).layerName, "");
    EXPECT_EQ(issueAbout(sheet, nullptr).taskIndex, 3u);
    // The caller passes no code here, so renderFailed is what an issue has until another is set.
    EXPECT_EQ(issueAbout(sheet, nullptr).code, Code::renderFailed);
}

TEST(BuildPlan, FileExtensions) {
    EXPECT_EQ(fileExtensionFor(Data::BuildFormatPNG{}), "png");
    // JPEG is the one format here whose extension differs from its name: "jpg", not "jpeg".
    EXPECT_EQ(fileExtensionFor(Data::BuildFormatJPEG{}), "jpg");
    EXPECT_EQ(fileExtensionFor(Data::BuildFormatTGA{}), "tga");
    EXPECT_EQ(fileExtensionFor(Data::BuildFormatWebP{}), "webp");
}

} // namespace
