#include "TarvoCore/action/OutputFileName.hpp"

#include "ActionTestSupport.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>

namespace {

using namespace TarvoCore;
using namespace TarvoCore::Action;
using Transform = Enum::BuildNameTransform;

TEST(OutputFileName, TransformsNames) {
    struct Case {
        std::string name;
        Transform transform;
        std::string expected;
    };
    const Case cases[] = {
        {"  Hello   World  ", Transform::CamelCase, "helloWorld"},
        {"  Hello   World  ", Transform::PascalCase, "HelloWorld"},
        {"  Hello   World  ", Transform::SnakeCase, "hello_world"},
        {"  Hello   World  ", Transform::KebabCase, "hello-world"},
        {"  Hello   World  ", Transform::None, "Hello   World"},
        {"iOS app-icon 2x", Transform::PascalCase, "IosAppIcon2x"},
        {"iOS app-icon 2x", Transform::CamelCase, "iosAppIcon2x"},
        {"App Icon (Dark)", Transform::KebabCase, "app-icon-(dark)"},
        {"!!!", Transform::CamelCase, ""},
        {" Mixed\tCASE ", static_cast<Transform>(7), "Mixed\tCASE"},
        {"\xC3\x89t\xC3\xA9 Name", Transform::SnakeCase, "\xC3\x89t\xC3\xA9_name"},
        {"\xC3\x89t\xC3\xA9 Name", Transform::PascalCase, "TName"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(transformFileName(c.name, c.transform), c.expected) << c.name;
    }
}

TEST(OutputFileName, SanitisesComponents) {
    struct Case {
        std::string component;
        std::string expected;
    };
    const Case cases[] = {
        {"a/b:c*?", "abc"},   {"a\tb\x01" "c", "abc"}, {"  ..  ", ""},         {"...", ""},
        {" .hidden ", ".hidden"}, {"<|>\"\\", ""},     {"x\x7F\xC3\xA9", "x\x7F\xC3\xA9"}, {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(sanitiseFileName(c.component), c.expected) << c.component;
    }
}

TEST(OutputFileName, MakesRelativeFileNames) {
    struct Case {
        std::string name;
        std::string prefix;
        std::string suffix;
        std::string extension;
        std::string nameSuffix;
        std::string expected;
    };
    const Case cases[] = {
        {"Home", "icons/ios/app-", "_2x", "png", "", "icons/ios/app-Home_2x.png"},
        {"a", "../x//y/", "", "png", "", "x/y/a.png"},
        {"a", "/abs/", "", "png", "", "abs/a.png"},
        {"logo.png", "", "", "png", "", "logo.png"},
        {"logo.PNG", "", "", "png", "", "logo.PNG.png"},
        {"", "pre", "", "png", "", "pre.png"},
        {"", "pre", "", "png", "-sprites", ""},
        {"G", "", "", "png", "-sprites", "G-sprites.png"},
        {"a/b", "", "/c", "", "", "abc"},
        {"..", "", "", "png", "", ""},
        {"  ", "./../", "  ", "jpg", "", ""},
        {".png", "", "", "png", "", ".png"},
    };
    for (const Case& c : cases) {
        Data::BuildTask task;
        Data::BuildOutput output;
        output.prefix = c.prefix;
        output.suffix = c.suffix;
        EXPECT_EQ(makeFileName(c.name, task, output, c.extension, c.nameSuffix), c.expected)
            << c.name << " | " << c.prefix << " | " << c.suffix;
    }
}

TEST(OutputFileName, RandomBytesNeverLeaveTheFolder) {
    std::mt19937 random(20261219);
    std::uniform_int_distribution<int> byte(0, 255);
    std::uniform_int_distribution<int> length(0, 12);
    // Bytes that matter for paths come up often.
    const std::string interesting = "/./..\\ \t.";
    const auto text = [&] {
        std::string s;
        const int n = length(random);
        for (int i = 0; i < n; ++i) {
            const int b = byte(random);
            s.push_back(b < 128 ? interesting[static_cast<std::size_t>(b) % interesting.size()] : static_cast<char>(b));
        }
        return s;
    };
    for (int round = 0; round < 20000; ++round) {
        Data::BuildTask task;
        task.nameTransform = static_cast<Transform>(round % 6);
        Data::BuildOutput output;
        output.prefix = text();
        output.suffix = text();
        const std::string name = text();
        const std::string result = makeFileName(name, task, output, round % 2 ? "png" : "", "");
        const auto fail = [&] {
            return ::testing::Message() << "name '" << name << "' prefix '" << output.prefix << "' suffix '"
                                        << output.suffix << "' gave '" << result << "'";
        };
        if (result.empty()) {
            continue;
        }
        ASSERT_NE(result.front(), '/') << fail();
        std::size_t start = 0;
        while (start <= result.size()) {
            const std::size_t end = std::min(result.find('/', start), result.size());
            const std::string component = result.substr(start, end - start);
            ASSERT_FALSE(component.empty()) << fail();
            ASSERT_NE(component, ".") << fail();
            ASSERT_NE(component, "..") << fail();
            start = end + 1;
        }
    }
}

TEST(OutputFileName, CreatesParentFolders) {
    TarvoTest::TemporaryFolder folder;
    EXPECT_EQ(createParentDirectories("bare.png"), "");
    EXPECT_EQ(createParentDirectories(folder / "inside.png"), "");
    EXPECT_EQ(createParentDirectories(folder / "a/b/c.png"), "");
    EXPECT_TRUE(std::filesystem::is_directory(folder / "a/b"));
    const std::string file = folder.write("file", "x");
    const std::string error = createParentDirectories(file + "/sub/c.png");
    EXPECT_TRUE(error.starts_with("Could not create the folder \"" + file + "/sub\": ")) << error;
    EXPECT_EQ(TarvoTest::readFile(file), "x");
}

} // namespace
