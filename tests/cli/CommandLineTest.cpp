// The program's entry: the "-b" rewrite, tilde expansion, and what the
// program prints on which stream with which status.

#include "TarvoCLI/cli/CommandLine.hpp"

#include "TarvoCore/foundation/URI.hpp"
#include "TarvoCore/image/codec/BitmapLoad.hpp"
#include "TarvoCore/image/processing/ImageRegions.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>
#include "TestPaths.hpp"

namespace {

namespace fs = std::filesystem;

TEST(RewriteBuildShortcut, MovesTheFirstShortFormToTheFront) {
    struct Case {
        std::vector<std::string> given;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {{"-b", "doc.tarvo"}, {"build", "doc.tarvo"}},
        {{"doc.tarvo", "-b"}, {"build", "doc.tarvo"}},
        {{"doc.tarvo", "-b", "-o", "out"}, {"build", "doc.tarvo", "-o", "out"}},
        {{"-b"}, {"build"}},
        {{"build", "doc.tarvo", "-b"}, {"build", "doc.tarvo", "-b"}},
        {{"-b", "a.tarvo", "-b", "b.tarvo"}, {"build", "a.tarvo", "-b", "b.tarvo"}},
        {{"mcp", "-b"}, {"build", "mcp"}},
        {{"build", "x"}, {"build", "x"}},
        {{"--b", "x"}, {"--b", "x"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TarvoCLI::rewriteBuildShortcut(c.given), c.expected);
    }
}

TEST(ExpandTilde, ExpandsOnlyALeadingTilde) {
    const char* home = std::getenv("HOME");
    ASSERT_NE(home, nullptr);
    EXPECT_EQ(TarvoCLI::expandTilde("~"), std::string(home));
    EXPECT_EQ(TarvoCLI::expandTilde("~/x.tarvo"), std::string(home) + "/x.tarvo");
    EXPECT_EQ(TarvoCLI::expandTilde("a/~/x"), "a/~/x");
    EXPECT_EQ(TarvoCLI::expandTilde("~root/x"), "/root/x");
    EXPECT_EQ(TarvoCLI::expandTilde("~no-such-user-here/x"), "~no-such-user-here/x");
}

struct ProgramRun {
    int status = -1;
    std::string out;
    std::string err;
};

// Runs the program with the arguments in the folder; reads both streams.
ProgramRun run(const std::vector<std::string>& arguments, const fs::path& folder) {
    const fs::path outFile = folder / "stdout.txt";
    const fs::path errFile = folder / "stderr.txt";
    const pid_t child = ::fork();
    if (child == 0) {
        if (::chdir(folder.c_str()) != 0) {
            ::_exit(127);
        }
        std::FILE* out = std::freopen(outFile.c_str(), "w", stdout);
        std::FILE* err = std::freopen(errFile.c_str(), "w", stderr);
        if (out == nullptr || err == nullptr) {
            ::_exit(127);
        }
        std::vector<char*> argv;
        std::string program = TARVO_CLI_PROGRAM;
        argv.push_back(program.data());
        std::vector<std::string> copies = arguments;
        for (std::string& argument : copies) {
            argv.push_back(argument.data());
        }
        argv.push_back(nullptr);
        ::execv(program.c_str(), argv.data());
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    const auto read = [](const fs::path& path) {
        std::ifstream file(path, std::ios::binary);
        return std::string{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    };
    ProgramRun result;
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.out = read(outFile);
    result.err = read(errFile);
    return result;
}

// A build that ran and failed: nothing on standard output, the issue lines
// and "Build failed" on standard error, status 1.
void expectBuildFailed(const ProgramRun& result, const std::string& issueLines) {
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, issueLines + "Build failed\n");
}

class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "tarvo-cli-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        folder = pattern;
    }
    void TearDown() override {
        std::error_code error;
        fs::remove_all(folder, error);
    }
    fs::path folder;
};

TEST_F(ProgramTest, NoArgumentPrintsTheRootHelpOnStandardError) {
    const ProgramRun result = run({}, folder);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_TRUE(result.err.starts_with("Invalid parameters\n\nBuild Tarvo documents and serve them to agents.\n"))
        << result.err;
    EXPECT_NE(result.err.find("build"), std::string::npos);
    EXPECT_NE(result.err.find("mcp"), std::string::npos);
}

TEST_F(ProgramTest, BuildHelpShowsTheExamples) {
    const ProgramRun result = run({"build", "--help"}, folder);
    EXPECT_EQ(result.status, 0);
    EXPECT_NE(result.out.find("EXAMPLES:\n  TarvoCLI build MyGreatDesign.tarvo\n"
                              "  TarvoCLI build MyGreatDesign.tarvo -o ~/Downloads/Temp/\n"
                              "  TarvoCLI -b MyGreatDesign.tarvo"),
              std::string::npos)
        << result.out;
    EXPECT_NE(result.out.find("The path to the Tarvo document you want to build, including the file name."),
              std::string::npos);
}

TEST_F(ProgramTest, DocumentsThatAreNotThereOrNoFilesAreRefused) {
    fs::create_directory(folder / "A Folder.tarvo");
    ASSERT_EQ(::mkfifo((folder / "pipe.tarvo").c_str(), 0600), 0);
    struct Case {
        std::vector<std::string> arguments;
        std::string path;
    };
    const Case cases[] = {
        {{"build", "missing.tarvo"}, (folder / "missing.tarvo").string()},
        {{"-b", "A Folder.tarvo"}, (folder / "A Folder.tarvo").string()},
        {{"build", "pipe.tarvo"}, (folder / "pipe.tarvo").string()},
    };
    for (const Case& c : cases) {
        const ProgramRun result = run(c.arguments, folder);
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err, "Unable to build Tarvo Document: No Tarvo document at " + c.path + "\n");
    }
}

TEST_F(ProgramTest, ParseErrorsAreTheParsers) {
    const ProgramRun misplaced = run({"build", "doc.tarvo", "-b"}, folder);
    EXPECT_NE(misplaced.status, 0);
    EXPECT_EQ(misplaced.out, "");
    const ProgramRun missing = run({"-b"}, folder);
    EXPECT_NE(missing.status, 0);
    EXPECT_NE(missing.err.find("document"), std::string::npos) << missing.err;
}

TEST_F(ProgramTest, AnInvalidFileGivesTheReadersMessage) {
    std::ofstream(folder / "bad.tarvo") << "<notTarvo/>";
    const ProgramRun result = run({"build", "bad.tarvo"}, folder);
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.err.find("Unable to build Tarvo Document: XML root element does not correspond to a Tarvo "
                              "document.\n"),
              std::string::npos)
        << result.err;
}

// A warning without a layer prints as the severity and the message; the
// success line follows with the count 0.
TEST_F(ProgramTest, ABuildWithNothingToDoSucceedsWithNoFiles) {
    std::ofstream(folder / "empty.tarvo")
        << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<tarvo xmlns=\"https://dravik.com/tarvo\">\n"
           "  <document>\n    <version>1.0.0</version>\n  </document>\n</tarvo>\n";
    const ProgramRun result = run({"build", "empty.tarvo", "-o", "out"}, folder);
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, "Build Completed Successfully (0 files)\n");
    EXPECT_EQ(result.err, "  warning: The document has no build groups, so nothing was exported.\n");
}

// An error about a layer names the layer before the message.
TEST_F(ProgramTest, AnIssueAboutALayerNamesIt) {
    std::ofstream(folder / "missing group.tarvo")
        << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<tarvo xmlns=\"https://dravik.com/tarvo\">\n"
           "  <document>\n    <version>1.0.0</version>\n    <buildGroupList>\n      <group id=\"B100\">\n"
           "        <name>Pages</name>\n      </group>\n    </buildGroupList>\n    <pageList>\n"
           "      <page id=\"C100\">\n        <name>Board</name>\n        <building>\n"
           "          <buildGroupKey>B999</buildGroupKey>\n        </building>\n      </page>\n"
           "    </pageList>\n  </document>\n</tarvo>\n";
    expectBuildFailed(run({"-b", "missing group.tarvo"}, folder),
                      "  error: Board: \"Board\" is assigned to a build group that no longer exists.\n");
}

TEST_F(ProgramTest, IconsBuildsItsPagesIconsAndSheet) {
    const std::string icons = std::string(TARVO_SOURCE_DIR) + "/examples/Icons.tarvo";
    const ProgramRun result = run({"build", icons, "-o", "out/"}, folder);
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.out, "Build Completed Successfully (7 files)\n");
    for (const char* file : {"pages/Board.png", "icons/Square.png", "icons/Square@2x.png", "icons/Dot.png",
                             "icons/Dot@2x.png", "sheets/Icons-sprites.png", "sheets/Icons-sprites.json"}) {
        EXPECT_TRUE(fs::is_regular_file(folder / "out" / file)) << file;
    }
}

// Every document among the examples builds with status 0 and no issue, and
// writes the files the README lists for it. Snippets are no documents.
TEST_F(ProgramTest, EveryExampleDocumentBuilds) {
    struct Case {
        std::string document;
        std::vector<std::string> files;
    };
    const std::vector<Case> cases{
        {"Badge.tarvo", {"badges/Badge.png"}},
        {"Icons.tarvo",
         {"icons/Dot.png", "icons/Dot@2x.png", "icons/Square.png", "icons/Square@2x.png", "pages/Board.png",
          "sheets/Icons-sprites.json", "sheets/Icons-sprites.png"}},
        {"Poster.tarvo", {"posters/summer-fair.png", "posters/summer-fair@2x.png"}},
        {"Showcase.tarvo",
         {"posters/preview-summer-fair.jpg", "posters/summer-fair.png", "posters/summer-fair@2x.png",
          "sprites/fair-icons.tga", "sprites/sprites-sprites.json", "sprites/sprites-sprites.webp"}},
    };
    const std::vector<std::string> snippets{"Snippet.tarvo"};
    const fs::path examples = fs::path(TARVO_SOURCE_DIR) / "examples";
    for (const auto& entry : fs::directory_iterator(examples)) {
        const std::string name = entry.path().filename().string();
        if (entry.path().extension() != ".tarvo" && entry.path().extension() != ".tarvoxz") {
            continue;
        }
        const bool listed = std::any_of(cases.begin(), cases.end(), [&](const Case& c) { return c.document == name; }) ||
                            std::find(snippets.begin(), snippets.end(), name) != snippets.end();
        EXPECT_TRUE(listed) << name << " is an example this test does not build";
    }
    for (const Case& c : cases) {
        const fs::path out = folder / ("out-" + c.document);
        const ProgramRun result = run({"build", (examples / c.document).string(), "-o", out.string() + "/"}, folder);
        EXPECT_EQ(result.status, 0) << c.document << ": " << result.err;
        EXPECT_EQ(result.err, "") << c.document;
        EXPECT_EQ(result.out, "Build Completed Successfully (" + std::to_string(c.files.size()) + " files)\n")
            << c.document;
        std::vector<std::string> written;
        for (const auto& file : fs::recursive_directory_iterator(out)) {
            if (file.is_regular_file()) {
                written.push_back(fs::relative(file.path(), out).string());
            }
        }
        std::sort(written.begin(), written.end());
        EXPECT_EQ(written, c.files) << c.document;
    }
}

// The poster's title is painted: the band above the badge and the card
// holds nothing but the title, and it is not empty.
TEST_F(ProgramTest, ThePostersTitleIsPainted) {
    const std::string poster = std::string(TARVO_SOURCE_DIR) + "/examples/Poster.tarvo";
    const ProgramRun result = run({"build", poster, "-o", "out/"}, folder);
    ASSERT_EQ(result.status, 0) << result.err;
    namespace Bitmap = TarvoCore::Foundation::FileFormat::Bitmap;
    namespace Processing = TarvoCore::Foundation::Image::Processing;
    auto image = Bitmap::Load(TarvoCore::Foundation::Locator::URIFromFileSystemPath(
                                  (folder / "out/posters/summer-fair.png").string()),
                              Bitmap::DecoderOptions{});
    ASSERT_TRUE(image.has_value()) << image.error();
    ASSERT_EQ(image->size()[0], 1080);
    ASSERT_EQ(image->size()[1], 1920);
    // The title's box: the margin (64) in from the sides, 240 high.
    const Processing::PixelBox band{{64, 64}, {1016, 304}};
    const auto inBand = Processing::AlphaBounds(Processing::Crop(*image, band));
    ASSERT_TRUE(inBand.has_value());
    EXPECT_GT(inBand->max[0] - inBand->min[0], 400);
    EXPECT_GT(inBand->max[1] - inBand->min[1], 30);
}

// A task with a mipmap export is refused by every build: the build fails
// and says why.
TEST_F(ProgramTest, AMipmapExportFailsTheBuild) {
    std::ofstream(folder / "mipmap.tarvo")
        << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
           "<tarvo xmlns=\"https://dravik.com/tarvo\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">\n"
           "  <document>\n    <version>1.0.0</version>\n    <size>8 8</size>\n    <buildGroupList>\n"
           "      <group id=\"B100\">\n        <name>Mipmaps</name>\n        <taskList>\n          <task>\n"
           "            <name>mipmap</name>\n            <path>out</path>\n"
           "            <exportOptions xsi:type=\"Data.BuildExportMipmap\">\n"
           "              <output>\n                <scale>1</scale>\n              </output>\n"
           "              <composition>SeparateImages</composition>\n            </exportOptions>\n"
           "            <formatOptions xsi:type=\"Data.BuildFormatTGA\"/>\n          </task>\n        </taskList>\n"
           "      </group>\n    </buildGroupList>\n    <pageList>\n      <page id=\"C100\">\n"
           "        <name>Board</name>\n        <building>\n          <buildGroupKey>B100</buildGroupKey>\n"
           "        </building>\n      </page>\n    </pageList>\n  </document>\n</tarvo>\n";
    expectBuildFailed(run({"build", "mipmap.tarvo"}, folder),
                      "  error: Board: The task \"mipmap\" uses a mipmap export, which is not supported in this "
                      "version.\n");
    EXPECT_FALSE(fs::exists(folder / "out" / "Board.tga"));
}

// A layer scaled far past what the renderer can draw is an error naming the
// size and the limit, never a layer with nothing visible in a build that
// succeeds with no files.
TEST_F(ProgramTest, ALayerTooLargeToDrawFailsTheBuild) {
    std::ofstream(folder / "huge.tarvo")
        << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
           "<tarvo xmlns=\"https://dravik.com/tarvo\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">\n"
           "  <document>\n    <version>1.0.0</version>\n    <size>64 64</size>\n    <materialList>\n"
           "      <material id=\"A100\">\n        <name>Red</name>\n        <layerList>\n          <layer id=\"A101\">\n"
           "            <content xsi:type=\"Data.MaterialColorGenerator\">\n"
           "              <color xsi:type=\"Data.Color\">\n                <components>1 0 0 1</components>\n"
           "              </color>\n            </content>\n          </layer>\n        </layerList>\n"
           "      </material>\n    </materialList>\n    <buildGroupList>\n      <group id=\"B100\">\n"
           "        <name>Icons</name>\n        <taskList>\n          <task>\n            <name>png</name>\n"
           "            <path>out</path>\n            <exportOptions xsi:type=\"Data.BuildExportImage\">\n"
           "              <outputList>\n                <output>\n                  <scale>1</scale>\n"
           "                </output>\n              </outputList>\n            </exportOptions>\n"
           "            <formatOptions xsi:type=\"Data.BuildFormatPNG\"/>\n          </task>\n        </taskList>\n"
           "      </group>\n    </buildGroupList>\n    <pageList>\n      <page id=\"C100\">\n"
           "        <name>Board</name>\n        <layerList>\n          <layer id=\"C101\">\n"
           "            <name>Square</name>\n            <building>\n"
           "              <buildGroupKey>B100</buildGroupKey>\n            </building>\n"
           "            <content xsi:type=\"Data.PageVectorGroup\">\n              <materialKey>A100</materialKey>\n"
           "            </content>\n            <layerList>\n              <layer id=\"C102\">\n"
           "                <name>Shape</name>\n                <transform>\n                  <scale>\n"
           "                    <x>1000000000</x>\n                    <y>1000000000</y>\n"
           "                    <z>1</z>\n                  </scale>\n                </transform>\n"
           "                <content xsi:type=\"Data.PageRectangleShape\"/>\n              </layer>\n"
           "            </layerList>\n          </layer>\n        </layerList>\n      </page>\n    </pageList>\n"
           "  </document>\n</tarvo>\n";
    const ProgramRun result = run({"build", "huge.tarvo"}, folder);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_NE(result.err.find("  error: Square: \"Square\" needs a surface of 1000000000 x 1000000000 pixels, more "
                              "than the renderer's limit of 16384 on a side, so it was not exported.\n"),
              std::string::npos)
        << result.err;
    EXPECT_TRUE(result.err.ends_with("Build failed\n")) << result.err;
    EXPECT_EQ(result.err.find("nothing visible"), std::string::npos) << result.err;
    EXPECT_FALSE(fs::exists(folder / "out" / "Square.png"));
}

TEST_F(ProgramTest, AnOutputFolderThatIsAFileFailsTheBuild) {
    std::ofstream(folder / "taken") << "x";
    const std::string icons = std::string(TARVO_SOURCE_DIR) + "/examples/Icons.tarvo";
    const ProgramRun result = run({"build", icons, "-o", "taken"}, folder);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_TRUE(result.err.ends_with("Build failed\n")) << result.err;
    EXPECT_NE(result.err.find("  error: "), std::string::npos);
}

} // namespace
