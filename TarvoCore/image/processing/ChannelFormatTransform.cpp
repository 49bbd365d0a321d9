/*
 * Converts between channel formats by looking up a channel map for the source and target pair and
 * running it through the kernel of the image's element type. The pairs are fixed at compile time
 * as indices into channelMaps, and a hash table of callable conversions is filled from them on
 * first use. Both ChannelFormatTransform forms ask conversionFor for an entry and return their
 * input when there is none. The channel reversal skips the table, because its source and target
 * labels are equal and the lookup would convert nothing.
 */
#include "TarvoCore/image/processing/ChannelFormatTransform.hpp"

#include <array>
#include <optional>

namespace TarvoCore::Foundation::Image::Processing
{
    namespace
    {
        using Channel::Format;
        using Detail::MapKind;
        constexpr std::size_t Z = Channel::ConstantZero;
        constexpr std::size_t O = Channel::ConstantOne;

        // Turns a selector list into its channelMaps index during compilation, so a table entry
        // whose map is not listed there stops the build.
        template <std::size_t... S>
        constexpr std::size_t F = Detail::mapIndex<MapKind::Format, S...>();
        template <std::size_t... S>
        constexpr std::size_t L = Detail::mapIndex<MapKind::Luminance, S...>();

        constexpr std::size_t formatCount = 10;

        // The channel map of every pair: rows by source, columns by target,
        // both in the order A, Y, YA, R, RG, RGB, RGBA, D, DS, S.
        constexpr std::array<std::array<std::size_t, formatCount>, formatCount> tableMaps{{
            // A
            {F<0>, F<0>, F<Z, 0>, F<0>, F<0, 0>, F<0, 0, 0>, F<Z, Z, Z, 0>, F<0>, F<Z, 0>, F<0>},
            // Y
            {F<0>, F<0>, F<0, O>, F<0>, F<0, 0>, F<0, 0, 0>, F<0, 0, 0, O>, F<0>, F<0, O>, F<0>},
            // YA
            {F<1>, F<0>, F<0, 1>, F<0>, F<0, 0>, F<0, 0, 0>, F<0, 0, 0, 1>, F<0>, F<0, 1>, F<1>},
            // R
            {L<0, Z, Z>, L<0, Z, Z>, L<0, Z, Z, O>, F<0>, F<0, Z>, F<0, Z, Z>, F<0, Z, Z, O>, L<0, Z, Z>,
             L<0, Z, Z, O>, L<0, Z, Z>},
            // RG
            {L<0, 1, Z>, L<0, 1, Z>, L<0, 1, Z, O>, F<0>, F<0, 1>, F<0, 1, Z>, F<0, 1, Z, O>, L<0, 1, Z>,
             L<0, 1, Z, O>, L<0, 1, Z>},
            // RGB
            {L<0, 1, 2>, L<0, 1, 2>, L<0, 1, 2, O>, F<0>, F<0, 1>, F<0, 1, 2>, F<0, 1, 2, O>, L<0, 1, 2>,
             L<0, 1, 2, O>, L<0, 1, 2>},
            // RGBA
            {F<3>, L<0, 1, 2>, L<0, 1, 2, 3>, F<0>, F<0, 1>, F<0, 1, 2>, F<0, 1, 2, 3>, L<0, 1, 2>, L<0, 1, 2, 3>,
             F<3>},
            // D
            {F<0>, F<0>, F<0, O>, F<0>, F<0, 0>, F<0, 0, 0>, F<0, 0, 0, O>, F<0>, F<0, Z>, F<0>},
            // DS
            {F<1>, F<0>, F<0, 1>, F<0>, F<0, 0>, F<0, 0, 0>, F<0, 0, 0, 1>, F<0>, F<0, 1>, F<1>},
            // S
            {F<0>, F<0>, F<Z, 0>, F<0>, F<0, 0>, F<0, 0, 0>, F<Z, Z, Z, 0>, F<0>, F<Z, 0>, F<0>},
        }};

        // One conversion function per map; the entries that share a map share it.
        template <std::size_t I>
        Container::StorageVariant convertByMap(const Container::StorageVariant& image, Format format)
        {
            return Detail::runChannelMap(image, format, I, Detail::KernelOptions::standard());
        }

        using Conversion = Container::StorageVariant (*)(const Container::StorageVariant&, Format);

        // Element i must run channelMaps[i], since the numbers in tableMaps index both arrays.
        // Building from the index sequence keeps them in step when a map is added.
        constexpr auto conversions = []<std::size_t... I>(std::index_sequence<I...>)
        { return std::array<Conversion, sizeof...(I)>{&convertByMap<I>...}; }(
            std::make_index_sequence<Detail::channelMaps.size()>());

        [[nodiscard]] bool isConcrete(Format format) noexcept
        {
            // The unsigned cast lets one range check reject zero and every value above ten before
            // anything uses the format as a table index.
            const auto value = static_cast<std::uint32_t>(format);
            return value >= 1 && value <= formatCount;
        }

        Detail::Table buildTable()
        {
            // Format values start at 1 and table rows at 0, hence the subtraction. For example,
            // from 4 and to 1 read tableMaps[3][0], the luminance map at index 21, and store
            // conversions[21].
            Detail::Table table;
            table.reserve(formatCount * formatCount);
            for (std::uint32_t from = 1; from <= formatCount; ++from)
                for (std::uint32_t to = 1; to <= formatCount; ++to)
                    table.emplace(std::pair{static_cast<Format>(from), static_cast<Format>(to)},
                                  conversions[tableMaps[from - 1][to - 1]]);
            return table;
        }

        const Detail::Table& formatTable()
        {
            // The static local is initialised once even when several threads arrive together.
            // Nothing changes it afterwards, so the entry pointers that conversionFor hands out
            // stay valid.
            static const Detail::Table table = buildTable();
            return table;
        }

        // Equal formats and pairs outside the table convert nothing.
        [[nodiscard]] const Detail::FormatTransformFunction* conversionFor(const Container::StorageVariant& image,
                                                                           Format target)
        {
            const Format source = image.format(); // throws for a variant without a value
            if (source == target || !isConcrete(source) || !isConcrete(target))
                return nullptr;
            const auto found = formatTable().find({source, target});
            return found == formatTable().end() ? nullptr : &found->second;
        }
    } // namespace

    namespace Detail
    {
        Container::StorageVariant runChannelMap(const Container::StorageVariant& image, Channel::Format format,
                                                std::size_t map, const KernelOptions& options)
        {
            Container::StorageVariant result;
            const Channel::Type type = image.type(); // throws for a variant without a value
            // The generic lambda turns the run-time type into the template argument T, and the
            // storage comes back through the captured result.
            Channel::forElementType(type, [&]<typename T>(std::type_identity<T>)
                                    { result = applyChannelMap<T>(image, format, map, options); });
            return result;
        }

        const Table& FormatTransformTable()
        {
            return formatTable();
        }

        std::optional<std::size_t> formatTransformMap(Channel::Format from, Channel::Format to) noexcept
        {
            if (!isConcrete(from) || !isConcrete(to))
                return std::nullopt;
            // With from 7 and to 2 this reads tableMaps[6][1], the luminance of channels 0, 1 and
            // 2, which is index 25. The check above keeps both subtractions from wrapping.
            return tableMaps[static_cast<std::size_t>(from) - 1][static_cast<std::size_t>(to) - 1];
        }
    } // namespace Detail

    Container::StorageVariant ChannelFormatTransform(Container::StorageVariant&& image, Channel::Format format)
    {
        // The conversion takes the image by const reference even here and builds a new storage, so
        // an exception leaves the caller's image as it was. Only the path without a conversion
        // moves from it.
        if (const auto* conversion = conversionFor(image, format))
            return (*conversion)(image, format);
        return std::move(image);
    }

    Container::StorageVariant ChannelFormatTransform(const Container::StorageVariant& image, Channel::Format format)
    {
        if (const auto* conversion = conversionFor(image, format))
            return (*conversion)(image, format);
        return image;
    }

    Container::StorageVariant ReverseColorChannelsStep::operator()(Container::StorageVariant&& image) const
    {
        switch (image.format())
        {
        // Output channel 0 reads source channel 2 and the reverse, so a pixel (10, 20, 30) becomes
        // (30, 20, 10) while the label stays RGB. The four-channel map below leaves alpha in
        // place.
        case Format::RGB: return Detail::ApplyFormatTransform<2, 1, 0>(image, Format::RGB);
        case Format::RGBA: return Detail::ApplyFormatTransform<2, 1, 0, 3>(image, Format::RGBA);
        default: return std::move(image);
        }
    }
} // namespace TarvoCore::Foundation::Image::Processing
