#pragma once

// The path coverage route's direct gathering of fill draws: the changes of
// a draw's sample masks straight from its segments, without the object and
// mesh stages, for the draws where that is provably the same.
//
// A fill draw whose pieces are all finite, lie within the mesh stage's
// window (so it clips none), within directReach of the origin, and join
// end to start into closed loops draws, at every pixel of a clip that lies
// within the window, the XOR of each piece's own masks with nothing cut
// off (what the fragment computes for the piece at any pixel):
// - left of, above and below a piece's quad its masks are empty: the quad
//   reaches fillMargin beyond the piece, so the nearest sample of a pixel
//   outside it lies 1/32 + 1/256 of a pixel beyond the piece sideways and
//   1/16 + 1/256 up or down, and the roundings of the crossings, the quad's
//   corners and their snapping stay below a hundredth of a pixel within
//   directReach (coordinates to 2^14, a float's step there 2^-9), given a
//   projection that is axis-aligned and puts each pixel within 1/1024 of a
//   pixel of the samples the fragment gives it;
// - right of a quad's right edge the piece's masks are whole sample rows,
//   and those of every piece of a run, or of every piece at all past the
//   batch's extent (the loops are closed), XOR to exactly the rows the
//   run's carry flips, or to none.
// Such a draw's changes come straight from its segments, decoded as the
// object stage decodes them and flattened as the mesh stage flattens them,
// without the stages; any other draw goes through them.
//
//   Detail::DirectDraw d;
//   if (Detail::directDraw(draw, clip, offset, d)) {
//       Detail::DirectEnds ends;
//       Detail::directChanges(d, 0, d.segmentCount, clipPixels, offset, bands, crossings, &ends);
//       // the changes stand when directLoopsClose({&ends, 1})
//   }

#include "TarvoCore/shader/BezierPathChanges.hpp"

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace TarvoCore::Foundation::GPU::Software::Detail {
struct RenderDraw;
struct ClipRect;
} // namespace TarvoCore::Foundation::GPU::Software::Detail

namespace TarvoCore::Shader::Detail {

inline constexpr float directReach = 16384.0f;

// What the segments of one direct draw are read from.
struct DirectDraw {
    struct Matrix {
        float m[16];
    };
    // The mesh stage's window of fill pieces: the viewport from the
    // projection, grown by the margin.
    struct Window {
        float left, top, right, bottom;
    };

    const double* vertices = nullptr;
    const std::uint32_t* segments = nullptr;
    const char* commands = nullptr;
    std::uint32_t vertexCount = 0;
    std::uint32_t segmentCount = 0; // of those the grid reaches
    bool lastCloses = false;        // the last segment is the draw's last element
    Matrix local{}, second{};
    Window window{};
};

// Whether the fill draw can be drawn straight from its segments, by what
// every piece shares (bindings, matrices, window, clip, the fragment's
// region offset); `out` then reads it. Each piece is checked as it is made.
[[nodiscard]] bool directDraw(const Foundation::GPU::Software::Detail::RenderDraw& draw,
                              const Foundation::GPU::Software::Detail::ClipRect& clip,
                              const std::array<float, 2>& offset, DirectDraw& out);

// How one run of segments of a direct draw ended: whether its pieces joined
// and kept to the window, and where its first piece started and its last
// ended (when it has any), for the joins between runs.
struct DirectEnds {
    bool sound = true;
    bool any = false;
    float first[2] = {};
    float last[2] = {};
};

// The changes of segments [first, end) of a direct draw within the clip's
// pixels, by band of rows (some as crossings, in `crossings`' rows: one
// list for each pixel row of the pass),
// decoded and flattened as the stages do; `out` (written once) says whether
// they stand.
void directChanges(const DirectDraw& d, std::uint32_t first, std::uint32_t end, const Pixels& clip,
                   const std::array<float, 2>& offset, std::vector<Change>* bands,
                   CrossingRows* crossings, DirectEnds* out);

// Whether the direct gathering may compute eight lanes at a time where the
// processor allows (the default), or four: both give the same changes, and
// tests check each.
void allowWideDirectLanes(bool allowed) noexcept;

// Whether the runs of one direct draw, in order, make closed loops that
// kept to the window: each run sound, each starting where the one before
// ended, the last ending where the first started.
[[nodiscard]] bool directLoopsClose(std::span<const DirectEnds> runs) noexcept;

} // namespace TarvoCore::Shader::Detail
