// Pins the fonts the text tests see: a fontconfig file in a temporary folder
// that lists only the Liberation, DejaVu and Noto font folders (no aliases,
// no system configuration), set as FONTCONFIG_FILE before the first font use.
// Noto (Arabic, Hebrew, Devanagari and more) comes after the others, so Latin
// text and its fallbacks find Liberation and DejaVu first.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <system_error>
#include <unistd.h>

namespace TarvoTest {

class TestFonts {
public:
    static void pin() {
        static TestFonts fonts;
    }

private:
    TestFonts() {
        folder_ = std::filesystem::temp_directory_path() / ("tarvo-text-fonts-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder_);
        std::filesystem::path const file = folder_ / "fonts.conf";
        std::ofstream out(file);
        out << "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n<fontconfig>\n"
               "  <dir>/usr/share/fonts/truetype/liberation2</dir>\n"
               "  <dir>/usr/share/fonts/truetype/dejavu</dir>\n"
               "  <dir>/usr/share/fonts/truetype/noto</dir>\n"
               "  <cachedir>" << (folder_ / "cache").string() << "</cachedir>\n"
               "</fontconfig>\n";
        out.close();
        ::setenv("FONTCONFIG_FILE", file.c_str(), 1);
    }
    ~TestFonts() {
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }

    std::filesystem::path folder_;
};

// Pins the fonts while static objects are made, before any test runs.
inline bool const testFontsPinned = (TestFonts::pin(), true);

} // namespace TarvoTest
