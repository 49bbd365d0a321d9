#pragma once
// What the view's canvas targets hold from the frames before, so that a
// frame can leave a target as it is when drawing it again would write the
// same pixels.
//
//   View::DrawInputs inputs;
//   inputs.add(opacity);              // every number the pass reads, bit for bit
//   inputs.hold(tileTexture);         // every texture and pipeline it reads or writes
//   if (kept.content != inputs) { ...draw the content...; kept.content = std::move(inputs); }
//
// The rules (`drawCanvas` with reuse applies them):
// - the content target is drawn only from the inputs its record lists: the
//   frame's values, the viewport, every content quad, the tile textures, the
//   counts of tile writes of the document's tile caches, the content
//   pipeline and the target with its clear colour. Equal records mean equal
//   pixels, so a content pass whose record equals the kept one is left out;
// - a HUD pass that draws nothing but its clear leaves its slice in the
//   clear colour; when the kept flags say the slice holds only that already
//   (for the same target texture), the pass is left out;
// - the canvas texture is the resolve of the three targets with the
//   resolve's arguments; while no target was written since the kept resolve
//   and its record is equal, the resolve is left out.
// Numbers are compared by their bits, so 0 and -0 differ and NaN equals
// itself only bit for bit. Handles are held, so no texture or pipeline of a
// record can be freed and another made at its address while it lives. A
// frame that fails before its commit forgets everything kept (`forget`), and
// `reshape` does too.

#include <array>
#include <bit>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace TarvoCore::Graphics::View {

// The inputs of one GPU pass: the bit patterns of its numbers in the order
// added and the objects of its handles.
struct DrawInputs {
    std::vector<std::uint64_t> words{};
    std::vector<std::shared_ptr<const void>> held{};

    void add(float value) { words.push_back(std::bit_cast<std::uint32_t>(value)); }
    void add(double value) { words.push_back(std::bit_cast<std::uint64_t>(value)); }
    void add(std::uint64_t value) { words.push_back(value); }
    void add(std::uint32_t value) { words.push_back(value); }
    template <typename Number, std::size_t N>
    void add(const std::array<Number, N>& values) {
        for (const Number& value : values) {
            add(value);
        }
    }
    // An empty handle counts as a null object.
    template <typename Handle>
    void hold(const Handle& handle) {
        held.push_back(handle.shared());
    }

    [[nodiscard]] friend bool operator==(const DrawInputs& a, const DrawInputs& b) noexcept {
        if (a.words != b.words || a.held.size() != b.held.size()) {
            return false;
        }
        for (std::size_t i = 0; i < a.held.size(); ++i) {
            if (a.held[i].get() != b.held[i].get()) {
                return false;
            }
        }
        return true;
    }
};

// The records of the view's targets.
struct KeptCanvas {
    // What the content target was last drawn from; none when unknown.
    std::optional<DrawInputs> content{};
    // Per HUD target (colour, monochrome): the texture the flags speak of and
    // whether slices 0 and 1 hold only the clear colour.
    std::array<std::shared_ptr<const void>, 2> hudTargets{};
    std::array<std::array<bool, 2>, 2> hudClear{};
    // Counts every pass encoded into any of the three targets.
    std::uint64_t targetWrites = 0;
    // What the canvas texture was last resolved from (with the count of
    // target writes then); none when unknown.
    std::optional<DrawInputs> canvas{};

    void forget() noexcept {
        content.reset();
        hudTargets = {};
        hudClear = {};
        canvas.reset();
        ++targetWrites;
    }
};

} // namespace TarvoCore::Graphics::View
