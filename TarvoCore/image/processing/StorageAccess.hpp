#pragma once

// The one switch by which a processing operation reaches the active storage
// of a StorageVariant, and the making of result storages.
//
//   Detail::withStorage(image, [&]<typename T, std::size_t N>(const Container::Storage<T, N>& s) { ... });
//   Container::Storage<T, K>& out = Detail::makeStorage<T, K>(result, format, encoding, size);
//
// withStorage selects the element type with Channel::forElementType and the
// channel count with a switch; a variant without a value throws
// std::bad_variant_access. makeStorage replaces `into` with a new zero-filled
// storage (sizes below 1 become 1, 64-bit counts) and throws as
// Container::Detail::MakeStorage does (Debug::Exception over the storage
// limit, std::bad_alloc), leaving `into` unchanged.

#include "TarvoCore/image/Storage.hpp"

#include <cstddef>
#include <type_traits>
#include <utility>
#include <variant>

namespace TarvoCore::Foundation::Image::Processing::Detail
{
    template <typename Variant, typename F>
        requires std::is_same_v<std::remove_cvref_t<Variant>, Container::StorageVariant>
    decltype(auto) withStorage(Variant&& image, F&& f)
    {
        using Result = decltype(f(std::get<0>(image.base())));
        if (image.valueless_by_exception())
            throw std::bad_variant_access();
        const std::size_t channels = image.index() % 4 + 1;
        if constexpr (std::is_void_v<Result>)
        {
            Channel::forElementType(image.type(), [&]<typename T>(std::type_identity<T>)
            {
                switch (channels)
                {
                case 1: f(std::get<Container::Storage<T, 1>>(image.base())); break;
                case 2: f(std::get<Container::Storage<T, 2>>(image.base())); break;
                case 3: f(std::get<Container::Storage<T, 3>>(image.base())); break;
                default: f(std::get<Container::Storage<T, 4>>(image.base())); break;
                }
            });
        }
        else
        {
            Result result{};
            Channel::forElementType(image.type(), [&]<typename T>(std::type_identity<T>)
            {
                switch (channels)
                {
                case 1: result = f(std::get<Container::Storage<T, 1>>(image.base())); break;
                case 2: result = f(std::get<Container::Storage<T, 2>>(image.base())); break;
                case 3: result = f(std::get<Container::Storage<T, 3>>(image.base())); break;
                default: result = f(std::get<Container::Storage<T, 4>>(image.base())); break;
                }
            });
            return result;
        }
    }

    template <Channel::ImageElement T, std::size_t K>
    Container::Storage<T, K>& makeStorage(Container::StorageVariant& into, Channel::Format format,
                                          Channel::Encoding encoding, const Container::Size& size)
    {
        Container::Detail::MakeStorage(Channel::typeOf<T>, K, format, encoding, size, into);
        return std::get<Container::Storage<T, K>>(into.base());
    }

    /// The number of pixels both storages hold (equal in every well-formed
    /// pair; the smaller keeps a malformed one inside both buffers).
    template <typename A, typename B>
    [[nodiscard]] std::uint64_t commonCount(const A& a, const B& b) noexcept
    {
        return std::min<std::uint64_t>(a.data.size(), b.data.size());
    }
} // namespace TarvoCore::Foundation::Image::Processing::Detail
