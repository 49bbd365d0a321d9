#pragma once

// The textures that committed, unfinished command buffers may still write,
// for the read-back check: reading a texture back while the GPU timeline may
// still write it is the caller's error, and with the check on the read-back
// logs it (naming the texture's label) instead of returning half-written
// pixels silently.
//
// The check is on by default in debug builds and off in release builds,
// where committing and reading back then cost one relaxed load each. A
// buffer that registered its textures at commit always withdraws them when
// its passes have run, whatever the switch says by then.

#include <cstddef>
#include <span>

namespace TarvoCore::Foundation::GPU::Software::Detail
{
    struct TextureObject;

    /// Whether command buffers register the textures they may write and
    /// read-backs check them. Never throws.
    [[nodiscard]] bool readBackChecks() noexcept;
    /// Turns the check on or off for the whole process (tests turn it on in
    /// release builds). Buffers already committed keep what they did.
    void setReadBackChecks(bool enabled) noexcept;

    /// Counts each texture once more as possibly written (a texture may be
    /// listed several times). Fails only for exhausted memory, registering
    /// nothing then.
    void registerPendingWrites(std::span<TextureObject* const> textures);
    /// Takes back what registerPendingWrites counted for the same list.
    /// Never throws.
    void withdrawPendingWrites(std::span<TextureObject* const> textures) noexcept;
    /// True when a committed, unfinished buffer may still write the texture.
    [[nodiscard]] bool hasPendingWrites(const TextureObject* texture) noexcept;
} // namespace TarvoCore::Foundation::GPU::Software::Detail
