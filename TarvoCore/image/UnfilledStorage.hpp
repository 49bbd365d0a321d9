#pragma once

// Image storage made without the zero fill, for a maker that writes every
// pixel before any is read; it says, above the call, which loop does.
//
//   namespace Container = TarvoCore::Foundation::Image::Container;
//   Container::StorageVariant image = Container::MakeStorage(
//       Channel::Type::UInt8, Channel::Format::RGBA, Channel::Encoding::Normalised, {w, h, 1}, Container::unfilled);
//
// The pixels hold unspecified values until written (a freed image's, or
// fresh pages); the layout, the limits and the failures are MakeStorage's
// (Storage.hpp). Skipping the fill saves writing the memory twice: a kept
// block is not cleared first, a fresh one is first touched by its writer.

#include "TarvoCore/image/Storage.hpp"

#include <cstdint>
#include <optional>

namespace TarvoCore::Foundation::Image::Container
{
    /// Tag of the makers that leave the pixels unwritten.
    struct Unfilled
    {
        explicit Unfilled() = default;
    };
    inline constexpr Unfilled unfilled{};

    /// MakeStorage without the zero fill; throws as MakeStorage does.
    [[nodiscard]] StorageVariant MakeStorage(Channel::Type type, Channel::Format format, Channel::Encoding encoding,
                                             const Size& size, Unfilled);

    namespace Detail
    {
        /// Detail::MakeStorage without the zero fill; on failure `into` is
        /// left unchanged.
        void MakeStorage(Channel::Type type, Channel::Count count, Channel::Format format,
                         Channel::Encoding encoding, const Size& size, StorageVariant& into, Unfilled);

        /// While one lives, the pixel arrays made on its thread skip the
        /// zero fill. Only the unfilled makers above open one, around the
        /// one array they make.
        class UnfilledPixelsScope
        {
        public:
            UnfilledPixelsScope() noexcept;
            ~UnfilledPixelsScope();
            UnfilledPixelsScope(const UnfilledPixelsScope&) = delete;
            UnfilledPixelsScope& operator=(const UnfilledPixelsScope&) = delete;

        private:
            bool m_outer;
        };

        /// Tests only: from now on every unfilled array is filled with
        /// `byte` (a poison that shows a pixel its maker left unwritten);
        /// std::nullopt goes back to leaving the bytes as they are.
        void setUnfilledPoison(std::optional<std::uint8_t> byte) noexcept;
    } // namespace Detail
} // namespace TarvoCore::Foundation::Image::Container
