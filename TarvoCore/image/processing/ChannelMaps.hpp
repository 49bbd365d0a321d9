#pragma once

// The channel maps that the format and luminance transforms are compiled
// for: a fixed list, so that each map is one instantiation of the per-type
// kernels and ApplyFormatTransform<...> / ApplyLuminanceTransform<...> can
// name it by its selectors.
//
// A format map copies source channels and constants into the output channels
// (one selector per output channel). A luminance map has three selectors that
// feed the luminance and an optional fourth that gives a second output channel.

#include "TarvoCore/image/processing/ChannelSelector.hpp"

#include <array>
#include <cstddef>

namespace TarvoCore::Foundation::Image::Processing::Detail
{
    enum class MapKind
    {
        Format,
        Luminance,
    };

    struct ChannelMap
    {
        MapKind kind = MapKind::Format;
        std::size_t count = 0;
        std::array<std::size_t, 4> selectors{};

        /// Output channels: the selector count, or 1 or 2 for luminance.
        [[nodiscard]] constexpr std::size_t outputs() const noexcept
        {
            return kind == MapKind::Format ? count : count - 2;
        }
    };

    namespace MapList
    {
        inline constexpr std::size_t Z = Channel::ConstantZero;
        inline constexpr std::size_t O = Channel::ConstantOne;
        inline constexpr MapKind F = MapKind::Format;
        inline constexpr MapKind L = MapKind::Luminance;

        inline constexpr std::array<ChannelMap, 28> maps{{
            {F, 1, {0}},          {F, 1, {1}},          {F, 1, {3}},          {F, 2, {0, 0}},
            {F, 2, {0, 1}},       {F, 2, {Z, 0}},       {F, 2, {0, Z}},       {F, 2, {0, O}},
            {F, 3, {0, 0, 0}},    {F, 3, {0, 1, 2}},    {F, 3, {0, 1, Z}},    {F, 3, {0, Z, Z}},
            {F, 4, {0, 0, 0, 1}}, {F, 4, {0, 0, 0, O}}, {F, 4, {Z, Z, Z, 0}}, {F, 4, {0, 1, 2, 3}},
            {F, 4, {0, 1, 2, O}}, {F, 4, {0, 1, Z, O}}, {F, 4, {0, Z, Z, O}}, {F, 3, {2, 1, 0}},
            {F, 4, {2, 1, 0, 3}}, {L, 3, {0, Z, Z}},    {L, 4, {0, Z, Z, O}}, {L, 3, {0, 1, Z}},
            {L, 4, {0, 1, Z, O}}, {L, 3, {0, 1, 2}},    {L, 4, {0, 1, 2, O}}, {L, 4, {0, 1, 2, 3}},
        }};
    } // namespace MapList

    inline constexpr const auto& channelMaps = MapList::maps;

    /// The position of the map in channelMaps; fails to compile for a map
    /// that is not in the list.
    template <MapKind Kind, std::size_t... Selectors>
    [[nodiscard]] consteval std::size_t mapIndex()
    {
        constexpr std::array<std::size_t, sizeof...(Selectors)> wanted{Selectors...};
        for (std::size_t i = 0; i < channelMaps.size(); ++i)
        {
            const ChannelMap& map = channelMaps[i];
            if (map.kind != Kind || map.count != wanted.size())
                continue;
            bool same = true;
            for (std::size_t j = 0; j < wanted.size(); ++j)
                same = same && map.selectors[j] == wanted[j];
            if (same)
                return i;
        }
        throw "the channel map is not in channelMaps";
    }
} // namespace TarvoCore::Foundation::Image::Processing::Detail
