#pragma once

// Small makers and readers of image storages for the processing tests.

#include "TarvoCore/image/Storage.hpp"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <random>
#include <variant>
#include <vector>

namespace ProcessingTest
{
    namespace Container = TarvoCore::Foundation::Image::Container;
    namespace Channel = TarvoCore::Foundation::Image::Channel;

    /// A storage of T with N channels, filled pixel by pixel from `values`
    /// (N values a pixel, in storage order; missing values stay zero).
    template <typename T, std::size_t N>
    Container::StorageVariant makeImage(Channel::Format format, Container::Size size, std::initializer_list<T> values,
                                        Channel::Encoding encoding = Channel::Encoding::Normalised)
    {
        Container::StorageVariant image;
        Container::Detail::MakeStorage(Channel::typeOf<T>, N, format, encoding, size, image);
        auto& storage = std::get<Container::Storage<T, N>>(image.base());
        std::size_t k = 0;
        for (const T value : values)
        {
            storage.data[k / N].elements[k % N] = value;
            ++k;
        }
        return image;
    }

    /// A storage of any alternative with random bytes (fixed seed).
    inline Container::StorageVariant randomImage(Channel::Type type, Channel::Count count, Channel::Format format,
                                                 Container::Size size, std::uint32_t seed,
                                                 Channel::Encoding encoding = Channel::Encoding::Normalised)
    {
        Container::StorageVariant image;
        Container::Detail::MakeStorage(type, count, format, encoding, size, image);
        std::mt19937 random(seed);
        auto bytes = image.volumeSpan();
        for (std::size_t k = 0; k < bytes.size(); k += 4)
        {
            const std::uint32_t word = random();
            std::memcpy(bytes.data() + k, &word, std::min<std::size_t>(4, bytes.size() - k));
        }
        return image;
    }

    /// The channel values of pixel i as T.
    template <typename T, std::size_t N>
    std::vector<T> pixel(const Container::StorageVariant& image, std::size_t i)
    {
        const auto& storage = std::get<Container::Storage<T, N>>(image.base());
        return {storage.data[i].elements, storage.data[i].elements + N};
    }
} // namespace ProcessingTest
