#pragma once
// Sprite packing: how many sheets a sprite-sheet task makes, the size of
// each and where every sprite goes.
//
//   std::vector<Action::PackerSize> sizes{{100, 50}, {20, 20}};
//   Data::BuildExportSpriteSheet settings;                   // Manual 512 x 512, Automatic, Optimal
//   settings.sizing = Enum::BuildExportSpriteSheetSizing::BestFit;
//   Action::PackerResult r = Action::packSprites(sizes, settings);
//   r.placements[0];      // {sheet 0, x, y}; sheet -1 when not placed
//
// Automatic alignment packs with a MaxRects bin (best short side fit, never
// rotating); Grid alignment puts every sprite into one cell size. With
// padding p a sprite keeps at least p clear pixels towards its neighbours
// and every sheet edge. No sheet is ever larger than 16384 on a side: a
// Manual size is clamped to that.
//
// Failure contract: pure integer computation; never throws except
// std::bad_alloc. Settings that make no sense give empty results.

#include "TarvoCore/data/BuildExport.hpp"

#include <cstdint>
#include <optional>
#include <vector>

namespace TarvoCore::Action {

inline constexpr std::int32_t kMaximumSheetSide = 16384;

struct PackerSize {
    std::int32_t width = 0;
    std::int32_t height = 0;
    friend bool operator==(const PackerSize&, const PackerSize&) = default;
};

struct PackerPlacement {
    std::int32_t sheet = -1;
    std::int32_t x = 0;
    std::int32_t y = 0;
    friend bool operator==(const PackerPlacement&, const PackerPlacement&) = default;
};

struct PackerResult {
    std::vector<PackerSize> sheets{};
    // One per input size, indexed like the sizes.
    std::vector<PackerPlacement> placements{};
    // Sprites the layout tried and failed to place (not those too large for
    // the sheet limit, which are never tried).
    std::uint64_t unplaced = 0;
};

struct PackerOptions {
    std::int32_t sizing = 0;
    std::int32_t alignment = 0;
    std::int32_t packing = 0;
    PackerSize size{};
    std::int32_t padding = 0;
};

[[nodiscard]] PackerResult packSprites(const std::vector<PackerSize>& sizes,
                                       const Data::BuildExportSpriteSheet& settings);

namespace Detail {

struct Rect {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    friend bool operator==(const Rect&, const Rect&) = default;
};

// One sheet under construction: its free rectangles, in an order that
// decides ties.
class MaxRectsBin {
public:
    MaxRectsBin() noexcept = default;
    explicit MaxRectsBin(PackerSize size);

    // The rectangle placed, or nothing (the bin unchanged).
    [[nodiscard]] std::optional<Rect> insert(PackerSize request);
    [[nodiscard]] const std::vector<Rect>& freeRects() const noexcept { return freeRects_; }

private:
    std::vector<Rect> freeRects_{};
};

// The 43 sheet sizes PowerOfTwo sizing tries: (1, 1), (2, 1), (1, 2), (2, 2),
// ... (16384, 16384).
[[nodiscard]] std::vector<PackerSize> powerOfTwoCandidates();

} // namespace Detail

} // namespace TarvoCore::Action
