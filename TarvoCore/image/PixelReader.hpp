#pragma once

// Pixel access of the per-pixel kernels: every kernel addresses the pixels of
// a Storage<T,N> through a PixelReader and a PixelWriter, so that all of them
// treat positions outside the image the same way.
//
//   Utility::PixelReader<float, 4> source = Utility::makeReader(input);   // clamp to edge, zero border
//   Utility::PixelWriter<float, 4> target = Utility::makeWriter(output);
//   target.write(p, source.read(p + offset));
//
// A tiling function maps a coordinate and the axis extent to the coordinate to
// use; a negative result means "outside": the reader then returns the border
// value and the writer writes nothing. Readers and writers address the first
// plane only (the z tiling function is held for three-dimensional kernels).
// They refer to storages they do not own; they are plain values built on the
// operation's stack. Nothing here throws.

#include "TarvoCore/image/Storage.hpp"

#include <cstddef>

namespace TarvoCore::Foundation::Image::Utility
{
    using TilingFunction = int (*)(int coordinate, int extent);

    /// The library's tiling: 0 below 0, the last row or column at or beyond
    /// the extent. An extent of 0 or less gives a negative coordinate, so an
    /// image without pixels is read as border and never written.
    [[nodiscard]] inline int clampToEdge(int coordinate, int extent) noexcept
    {
        if (extent <= 0)
            return -1;
        if (coordinate < 0)
            return 0;
        return coordinate < extent - 1 ? coordinate : extent - 1;
    }

    template <typename T, std::size_t N>
    struct PixelReader
    {
        using Storage = Container::Storage<T, N>;
        using Element = typename Storage::Element;

        TilingFunction tileX = &clampToEdge;
        TilingFunction tileY = &clampToEdge;
        TilingFunction tileZ = &clampToEdge;
        Element border{};
        const Storage& storage;

        [[nodiscard]] Element read(const Math::Vector::vec<int, 2>& position) const noexcept
        {
            const int x = tileX(position[0], storage.size[0]);
            const int y = tileY(position[1], storage.size[1]);
            if (x < 0 || y < 0)
                return border;
            return storage.data[static_cast<std::size_t>(y) * storage.countPerRow + static_cast<std::size_t>(x)];
        }
    };

    template <typename T, std::size_t N>
    struct PixelWriter
    {
        using Storage = Container::Storage<T, N>;
        using Element = typename Storage::Element;

        TilingFunction tileX = &clampToEdge;
        TilingFunction tileY = &clampToEdge;
        TilingFunction tileZ = &clampToEdge;
        Storage& storage;

        void write(const Math::Vector::vec<int, 2>& position, const Element& value) const noexcept
        {
            const int x = tileX(position[0], storage.size[0]);
            const int y = tileY(position[1], storage.size[1]);
            if (x < 0 || y < 0)
                return;
            storage.data[static_cast<std::size_t>(y) * storage.countPerRow + static_cast<std::size_t>(x)] = value;
        }
    };

    /// A reader with clamp-to-edge tiling on every axis and an all-zero border.
    template <typename T, std::size_t N>
    [[nodiscard]] PixelReader<T, N> makeReader(const Container::Storage<T, N>& storage) noexcept
    {
        return PixelReader<T, N>{&clampToEdge, &clampToEdge, &clampToEdge, {}, storage};
    }

    /// A writer with clamp-to-edge tiling on every axis.
    template <typename T, std::size_t N>
    [[nodiscard]] PixelWriter<T, N> makeWriter(Container::Storage<T, N>& storage) noexcept
    {
        return PixelWriter<T, N>{&clampToEdge, &clampToEdge, &clampToEdge, storage};
    }
} // namespace TarvoCore::Foundation::Image::Utility
