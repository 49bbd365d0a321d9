#pragma once
// Sprite-sheet listings: where each sprite lies on which sheet image, as
// XML, CSS, tab-separated text or JSON.
//
//   std::vector<Action::ListedSheet> sheets{{"s.png", {64, 32}, {{"a", 0, 0, 16, 16}}}};
//   std::string text = Action::makeListing(Enum::BuildExportSpriteSheetListing::JSON, sheets, 1.0);
//   std::string error = Action::writeTextFile("/out/s.json", text);   // "" when written
//   Action::formatNumber(0.5);                                        // "0.5"
//
// writeTextFile writes a temporary file beside the target and renames it
// over the target only once every byte is on disk, so a failed write leaves
// no half listing and an older file stays as it was.
//
// Failure contract: the text makers never fail (a listing kind outside XML
// to JSON gives ""); writeTextFile returns "" or a one-line reason and never
// throws for a write failure.

#include "TarvoCore/action/SpritePacking.hpp"
#include "TarvoCore/data/Enumerations.hpp"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace TarvoCore::Action {

struct ListedSprite {
    std::string name{};
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
};

struct ListedSheet {
    std::string image{};
    PackerSize size{};
    std::vector<ListedSprite> sprites{};
};

// "0" for infinities and NaN; integers below 10^15 in magnitude as decimal
// integers; everything else in the shortest form that reads back exactly.
[[nodiscard]] std::string formatNumber(double value);

// For the inside of a JSON string.
[[nodiscard]] std::string escapeJSON(std::string_view text);

// For an XML attribute value; control bytes other than tab, line feed and
// carriage return are dropped.
[[nodiscard]] std::string escapeXML(std::string_view text);

[[nodiscard]] std::string makeListing(Enum::BuildExportSpriteSheetListing kind, const std::vector<ListedSheet>& sheets,
                                      double scale);

// Makes the file's folder and writes the text as its whole content.
[[nodiscard]] std::string writeTextFile(const std::string& path, std::string_view text);

} // namespace TarvoCore::Action
