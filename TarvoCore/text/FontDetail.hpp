// The inside of a Font: the FreeType face and HarfBuzz font behind it. Only
// the text layer's own sources include this header.
#pragma once

#include "TarvoCore/text/Font.hpp"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb.h>

#include <mutex>
#include <unordered_map>

namespace TarvoCore::Foundation::Text {

// The process's FreeType library; faces keep it alive.
struct FreeTypeLibrary {
    FT_Library library = nullptr;
    std::mutex mutex; // guards face creation and destruction

    FreeTypeLibrary();
    ~FreeTypeLibrary();
};

struct Font::Impl {
    std::string postScriptName;
    std::string familyName;
    std::string filePath;
    FontMetrics metrics;
    std::shared_ptr<FreeTypeLibrary> freeType;
    FT_Face face = nullptr;
    hb_font_t* shaper = nullptr; // scaled to units per em; thread-safe

    mutable std::mutex mutex; // guards face and outlines
    mutable std::unordered_map<std::uint32_t, std::vector<PathElement>> outlines;

    Impl() = default;
    Impl(Impl const&) = delete;
    Impl& operator=(Impl const&) = delete;
    ~Impl();

    // Opens face `index` of the file; null when it cannot be read.
    [[nodiscard]] static std::shared_ptr<Impl> open(std::shared_ptr<FreeTypeLibrary> freeType,
                                                    std::string const& path, int index);
};

} // namespace TarvoCore::Foundation::Text
