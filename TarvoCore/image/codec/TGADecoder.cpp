/*
 * Turns a TGA stream into an image storage, and can tell from the header whether a stream is such
 * a file. The decode reads strictly forwards: header, skipped identification bytes, colour map,
 * then pixels row by row, with the reader's check() called between the parts. Header fields decide
 * the storage's type and format before a pixel is read, and the memory is reserved ahead of that
 * storage. Rows are turned to top-down, left-to-right order while they are read. What is left, map
 * lookup, unpacking of bitfields and the caller's processing, runs afterwards as two call
 * sequences over the whole storage.
 */
#include "TarvoCore/image/codec/TGADecoder.hpp"

#include "TarvoCore/foundation/Debug.hpp"
#include "TarvoCore/image/codec/CodecSteps.hpp"
#include "TarvoCore/image/processing/IndexedColorTransform.hpp"
#include "TarvoCore/image/processing/ShuffleTransform.hpp"
#include "TarvoCore/image/processing/UnpackTransform.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <ios>
#include <type_traits>
#include <vector>

namespace TarvoCore::Foundation::FileFormat::TGA::Decoder
{
    using Image::Channel::Encoding;
    using Image::Channel::Format;
    using Image::Channel::Type;
    namespace Container = Image::Container;

    namespace
    {
        /// Stored bytes to one element: components in stored order, 16-bit
        /// ones little-endian.
        template <typename T, std::size_t N>
        void loadElement(const std::byte* bytes, Math::Vector::packed_vec<T, N>& element) noexcept
        {
            for (std::size_t c = 0; c < N; ++c)
            {
                // Two-byte components are put together by shifts, so the result does not depend on
                // the machine's byte order: bytes 0x34, 0x12 give 0x1234.
                if constexpr (sizeof(T) == 1)
                    element.elements[c] = std::to_integer<T>(bytes[c]);
                else
                    element.elements[c] = static_cast<T>(std::to_integer<unsigned>(bytes[2 * c]) |
                                                         (std::to_integer<unsigned>(bytes[2 * c + 1]) << 8));
            }
        }

        // Places the elements of `bytes` from fill position `first` on. The caller keeps first +
        // count within the row, as nothing is checked here; bytes short of a whole element at the
        // end are left out.
        template <typename T, std::size_t N>
        void loadElements(std::span<const std::byte> bytes, std::span<Math::Vector::packed_vec<T, N>> row,
                          std::size_t first, bool rightToLeft) noexcept
        {
            constexpr std::size_t size = N * sizeof(T);
            const std::size_t count = bytes.size() / size;
            const std::size_t last = row.size() - 1;
            for (std::size_t k = 0; k < count; ++k)
            {
                // `position` counts in stored order and is mirrored for right-to-left rows: in a
                // row of 5 with `first` 1, the first element goes to index 4 - 1 = 3.
                const std::size_t position = first + k;
                loadElement<T, N>(bytes.data() + k * size, row[rightToLeft ? last - position : position]);
            }
        }

        /// Stored blue, green, red(, alpha) to red, green, blue(, alpha), in
        /// place, for colour storages that are not packed.
        template <typename T, std::size_t N>
        void toColorOrder(const Container::Storage<T, N>& storage, std::span<Math::Vector::packed_vec<T, N>> row) noexcept
        {
            // The size test is made at compile time because elements of one or two components have
            // no elements[2]. Packed storages are left alone: their colours are bitfields inside a
            // word, which MakeFormatProcessing() puts in order later.
            if constexpr (N >= 3)
                if (storage.encoding != Encoding::Packed &&
                    (storage.format == Format::RGB || storage.format == Format::RGBA))
                    for (auto& element : row)
                        std::swap(element.elements[0], element.elements[2]);
        }

        // The storage variant holds more element types than a file can store; the visitors below
        // use this to compile their reading code for these two and do nothing for the others.
        template <typename T>
        inline constexpr bool isStoredType = std::is_same_v<T, std::uint8_t> || std::is_same_v<T, std::uint16_t>;

        /// Where the stream is now, or -1.
        [[nodiscard]] std::streampos tell(std::streambuf& stream)
        {
            // An offset of 0 from the current position reports the position without moving it.
            return stream.pubseekoff(0, std::ios_base::cur, std::ios_base::in);
        }
    } // namespace

    // Fills one row from run-length packets. A packet may go on past the row's end, so what is
    // left of it stays in `state` for the next call: with rows of 100 pixels, a run of 128 fills
    // the first row and leaves 28 for the second. The same `state` must therefore be passed for
    // every row of an image, in stored order.
    template <typename T, std::size_t N>
    void Detail::DecodeRowRLE(StreamReader& reader, std::span<Math::Vector::packed_vec<T, N>> row, bool rightToLeft,
                              PacketState<Math::Vector::packed_vec<T, N>>& state)
    {
        constexpr std::size_t size = N * sizeof(T);
        // A packet holds at most 128 elements, so a raw part of any length fits.
        std::array<std::byte, 128 * size> bytes{};
        const std::size_t count = row.size();
        // Wraps round for an empty row, but the loop then does not run and the value goes unused.
        const std::size_t last = count - 1;
        std::size_t filled = 0;
        while (filled < count)
        {
            if (state.remaining == 0)
            {
                const std::uint8_t h = reader.readUInt8();
                // The low seven bits hold the count less one and the top bit marks a run: 0x83 is
                // a run of 4, 0x03 is 4 raw elements.
                state.remaining = (h & 0x7Fu) + 1;
                state.run = (h & 0x80u) != 0;
                if (state.run)
                {
                    // A run stores its element once. It is kept in `state` so that the next row
                    // can continue the run without reading again.
                    reader.read(std::span(bytes.data(), size));
                    loadElement<T, N>(bytes.data(), state.value);
                }
                // Stops before an element that was not read is spread over the row; the caller
                // finds the failure with check().
                if (reader.failed())
                    return;
            }
            // Whichever ends first, the packet or the row: 128 left in the packet and 100 free
            // places give 100.
            const std::size_t n = std::min<std::size_t>(state.remaining, count - filled);
            if (state.run)
            {
                for (std::size_t k = filled; k < filled + n; ++k)
                    row[rightToLeft ? last - k : k] = state.value;
            }
            else
            {
                // Reads just the part that belongs to this row; the packet's other elements stay
                // in the stream, where the next call goes on reading them.
                const std::span<std::byte> packet(bytes.data(), n * size);
                reader.read(packet);
                loadElements<T, N>(packet, row, filled, rightToLeft);
            }
            filled += n;
            state.remaining -= static_cast<unsigned>(n);
            if (reader.failed())
                return;
        }
    }

    // Decides from the header alone whether the element types are known. Colour-mapped pixels are
    // indices, so they must have no format of their own, and the map's entries must have a
    // complete one instead; other pixels need a format themselves.
    bool Detail::isSupportedHeader(const Common::FileHeader& header) noexcept
    {
        const ElementInfo pixel = GetImageElementInfo(header);
        if (pixel.type == Type::Unspecified || pixel.channels == 0 || pixel.encoding == Encoding::Unspecified)
            return false;
        if (header.isColorMapped())
        {
            const ElementInfo entry = GetColorMapElementInfo(header);
            return pixel.format == Format::Unspecified && entry.type != Type::Unspecified && entry.channels != 0 &&
                   entry.format != Format::Unspecified && entry.encoding != Encoding::Unspecified;
        }
        return pixel.format != Format::Unspecified;
    }

    // Tests the header and puts the stream back where it was, so that the caller can try another
    // format or decode from the same place.
    bool IsTGA(std::streambuf& stream)
    {
        const std::streampos start = tell(stream);
        Common::FileHeader header;
        bool read = true;
        try
        {
            StreamReader reader(stream);
            header = Detail::ReadHeader(reader);
        }
        catch (const std::exception&)
        {
            // A header that cannot be read means "not a TGA" here, not an error for the caller.
            read = false;
        }
        // Stands after the try block so that it runs whether or not the header could be read.
        stream.pubseekpos(start, std::ios_base::in);
        return read && Detail::isSupportedHeader(header);
    }

    namespace
    {
        /// A colour-mapped file's colour map takes part in decoding; any
        /// other file's map is skipped.
        [[nodiscard]] bool usesColorMap(const Common::FileHeader& header) noexcept
        {
            // A map of length 0 counts as none, so MakeColorMap() then gives an invalid storage.
            return header.colorMapType == 1 && header.isColorMapped() && header.colorMapLength > 0;
        }
    } // namespace

    Container::StorageVariant Detail::MakeColorMap(const Common::FileHeader& header)
    {
        // The empty storage is the sign for "no map": ReadColorMap(), MakeFormatProcessing() and
        // Decode() all test isValid().
        if (!usesColorMap(header))
            return {};
        const ElementInfo entry = GetColorMapElementInfo(header);
        if (entry.type == Type::Unspecified)
            throw Debug::Exception(TARVO_DEBUG_ERROR, "Invalid color map data in file.\n");
        // The map is made to start at index 0, though the file stores entries from
        // colorMapFirstIndex on, so that pixel values can index it directly: first index 16 and
        // length 240 give 256 entries, of which 16 to 255 are read.
        const int entries = int{header.colorMapFirstIndex} + int{header.colorMapLength};
        Container::StorageVariant colorMap;
        Container::Detail::MakeStorage(entry.type, entry.channels, entry.format, entry.encoding, {entries, 1, 1},
                                       colorMap);
        return colorMap;
    }

    void Detail::ReadColorMap(StreamReader& reader, const Common::FileHeader& header,
                              Container::StorageVariant& colorMap)
    {
        if (!colorMap.isValid())
            return;
        std::visit(
            [&]<typename T, std::size_t N>(Container::Storage<T, N>& map) {
                if constexpr (isStoredType<T>)
                {
                    // Sized for the stored entries, without the places before the first index.
                    std::vector<std::byte> bytes(std::size_t{header.colorMapLength} * N * sizeof(T));
                    reader.read(bytes);
                    // The first index is the fill position, so the entry stored first lands at its
                    // own index. A failed read is not reported here; Decode() calls check() right
                    // after.
                    loadElements<T, N>(bytes, map.row(0), header.colorMapFirstIndex, false);
                    toColorOrder(map, map.row(0));
                }
            },
            colorMap.base());
    }

    Container::StorageVariant Detail::MakeImageStorage(const Common::FileHeader& header)
    {
        const ElementInfo pixel = GetImageElementInfo(header);
        if (pixel.type == Type::Unspecified)
            throw Debug::Exception(TARVO_DEBUG_ERROR, "Invalid image data in file.\n");
        // Comes before MakeStorage(), so that the dimensions are checked before storage is made
        // for them.
        FileFormat::Common::Detail::checkImagePixels(header.width, header.height);
        Format format = pixel.format;
        // Grey pixels whose bits are all attribute bits hold nothing but alpha: a depth of 8 with
        // 8 attribute bits gives Format::A.
        if (format == Format::Y && header.attributeBits() == header.pixelDepth)
            format = Format::A;
        Container::StorageVariant image;
        Container::Detail::MakeStorage(pixel.type, pixel.channels, format, pixel.encoding,
                                       {int{header.width}, int{header.height}, 1}, image);
        return image;
    }

    // Fills `image`, which must have been made by MakeImageStorage() from the same header, as its
    // element type decides how many bytes are read a pixel.
    void Detail::DecodeImage(StreamReader& reader, const Common::FileHeader& header, Container::StorageVariant& image)
    {
        std::visit(
            [&]<typename T, std::size_t N>(Container::Storage<T, N>& storage) {
                if constexpr (isStoredType<T>)
                {
                    using Element = Math::Vector::packed_vec<T, N>;
                    const int height = storage.height();
                    const bool bottomUp = !header.topToBottom();
                    const bool rightToLeft = header.rightToLeft();
                    // Lives outside the row loop because a packet can cross from one row into the
                    // next.
                    PacketState<Element> state;
                    std::vector<std::byte> bytes;
                    // A buffer is needed just for uncompressed rows on a machine that is not
                    // little-endian; otherwise rows are read straight into the storage, or through
                    // DecodeRowRLE()'s own buffer.
                    if (!header.isRLE() && std::endian::native != std::endian::little)
                        bytes.resize(storage.countPerRow * N * sizeof(T));
                    for (int i = 0; i < height; ++i)
                    {
                        // Rows are read in stored order and placed by origin: with 4 rows stored
                        // bottom-up, the first one read goes to row 3.
                        const std::span<Element> row = storage.row(bottomUp ? height - 1 - i : i);
                        if (header.isRLE())
                            DecodeRowRLE<T, N>(reader, row, rightToLeft, state);
                        else if constexpr (std::endian::native == std::endian::little)
                        {
                            // Stored rows are the storage's bytes, in fill order.
                            if (reader.read(std::as_writable_bytes(row)) && rightToLeft)
                                std::reverse(row.begin(), row.end());
                        }
                        else if (reader.read(bytes))
                            loadElements<T, N>(bytes, row, 0, rightToLeft);
                        // Checked at each row, so that a stream that ends early is noticed there
                        // and not after all the rows left, and before the row's colours are
                        // swapped.
                        reader.check();
                        toColorOrder(storage, row);
                    }
                }
            },
            image.base());
    }

    // An unspecified request becomes the file's own type; any other passes unchanged. The type of
    // a packed storage is that of its whole word, so UInt8 is given for its components. The type
    // is captured by value, so the function does not depend on `reference` living on.
    std::function<Type(Type)> Detail::MakeChannelTypeValidator(const Container::StorageVariant& reference)
    {
        const Type native = reference.encoding() == Encoding::Packed ? Type::UInt8 : reference.type();
        return [native](Type requested) { return requested != Type::Unspecified ? requested : native; };
    }

    std::function<Format(Format)> Detail::MakeChannelFormatValidator(const Container::StorageVariant& reference,
                                                                     const DecompressionOptions& options)
    {
        Format native = reference.format();
        // Changes the default alone: a caller that asks for RGBA outright still gets it past this
        // validator, even with ignoreAlpha set.
        if (native == Format::RGBA && options.ignoreAlpha)
            native = Format::RGB;
        return [native](Format requested) { return requested != Format::Unspecified ? requested : native; };
    }

    // Builds the steps that are particular to the file, in an order that matters: indices become
    // map entries first, packed words are then split, and the components are shuffled last.
    // `reference` is the map when there is one, so "packed" then speaks of its entries.
    Functional::CallSequence Detail::MakeFormatProcessing(const Container::StorageVariant& colorMap,
                                                          const Container::StorageVariant& reference)
    {
        Functional::CallSequence steps;
        if (colorMap.isValid())
            steps.append(Image::Processing::MakeIndexedColorTransform(colorMap));
        const bool packed = reference.encoding() == Encoding::Packed;
        if (packed)
            steps.append(Image::Processing::MakeUnpackTransform(Image::Processing::BitfieldLayout{std::in_place_index<2>}));
        // Attribute-red-green-blue words to red, green, blue(, alpha); 15-bit
        // values have no alpha. Stored blue-green-red orders are turned
        // round while the pixels are read.
        if (packed && reference.format() == Format::RGB)
            steps.append(Image::Processing::MakeShuffleTransform({1, 2, 3}));
        else if (packed && reference.format() == Format::RGBA)
            steps.append(Image::Processing::MakeShuffleTransform({1, 2, 3, 0}));
        // May be empty, as for unmapped 24-bit colour, which needs none of these steps.
        return steps;
    }

    namespace
    {
        /// The fewest bytes the colour map and pixel data can take.
        [[nodiscard]] std::uint64_t smallestEncoding(const Common::FileHeader& header) noexcept
        {
            std::uint64_t bytes = 0;
            // Counted for every file that has a map, as an unused one still has to be skipped
            // over.
            if (header.colorMapType == 1)
                bytes += std::uint64_t{header.colorMapLength} * Common::bytesOfBits(header.colorMapEntrySize);
            // The factors are 64 bits wide before they are multiplied, so 65535 by 65535 does not
            // overflow.
            const std::uint64_t pixels =
                std::max<std::uint64_t>(header.width, 1) * std::max<std::uint64_t>(header.height, 1);
            const std::uint64_t element = Common::bytesOfBits(header.pixelDepth);
            // A packet covers at most 128 pixels and takes at least its header byte and one
            // element. 300 pixels of 3 bytes need (300 + 127) / 128 = 3 packets, so 3 * 4 = 12
            // bytes at least, against 900 uncompressed.
            if (header.isRLE())
                bytes += (pixels + 127) / 128 * (1 + element);
            else
                bytes += pixels * element;
            return bytes;
        }
    } // namespace

    Container::StorageVariant Decode(std::streambuf& stream, const DecoderOptions& options)
    {
        StreamReader reader(stream);
        const Common::FileHeader header = Detail::ReadHeader(reader);
        reader.skip(header.idLength);
        reader.check();

        FileFormat::Common::Detail::checkImagePixels(header.width, header.height);
        // Refuses a header that promises more than the stream holds before any large storage is
        // made. When the reader cannot tell how much is left, the test is passed over and a short
        // stream shows up while reading.
        if (const auto left = reader.remaining(); left && *left < smallestEncoding(header))
            throw Debug::Exception(TARVO_DEBUG_ERROR, "Stream I/O error.\n");

        Container::StorageVariant colorMap = Detail::MakeColorMap(header);
        // A map that takes no part must still be passed over, or its bytes would be read as
        // pixels.
        if (colorMap.isValid())
            Detail::ReadColorMap(reader, header, colorMap);
        else if (header.colorMapType == 1)
            reader.skip(std::uint64_t{header.colorMapLength} * Common::bytesOfBits(header.colorMapEntrySize));
        reader.check();

        // Mapped pixels become the map's entries; any other stay as stored.
        const Detail::ElementInfo pixel = Detail::GetImageElementInfo(header);
        // The reservation is for what the steps deliver, not for what is stored: one-byte indices
        // into a colour map grow to the map's element type.
        const Type deliveredType = colorMap.isValid() ? colorMap.type() : pixel.type;
        const Format deliveredFormat = colorMap.isValid()                 ? colorMap.format()
                                       : pixel.format == Format::Unspecified ? Format::Y
                                                                             : pixel.format;
        // Declared outside the condition so that it is held through decoding and processing, until
        // keepDecodeMemory() takes it. It stays empty for an unspecified type, for which
        // MakeImageStorage() throws.
        FileFormat::Common::DecodeBudget::Reservation reservation;
        if (deliveredType != Type::Unspecified)
            reservation = FileFormat::Detail::ReserveDecodeMemory(
                deliveredType, deliveredFormat, {int{header.width}, int{header.height}, 1}, 0,
                deliveredFormat == Format::Y || deliveredFormat == Format::YA ? Colorimetry::Profile::ExtendedGrey()
                                                                              : Colorimetry::Profile::ExtendedSRGB(),
                options.processing, options.colorimetry);
        Container::StorageVariant image = Detail::MakeImageStorage(header);
        Detail::DecodeImage(reader, header, image);
        reader.check();

        // A reference, not a copy: without a map it names `image`, so everything that reads it
        // must come before `image` is moved into the steps below.
        const Container::StorageVariant& reference = colorMap.isValid() ? colorMap : image;
        const DecompressionOptions decompression{options.ignoreAlpha};
        FileFormat::Common::Validator validator;
        validator.validateChannelType = Detail::MakeChannelTypeValidator(reference);
        validator.validateChannelFormat = Detail::MakeChannelFormatValidator(reference, decompression);

        const Format profileFormat = colorMap.isValid() ? colorMap.format() : image.format();
        // Copied because the source profile is replaced: it follows from the file's format,
        // whatever the caller put there.
        FileFormat::Common::ColorimetryOptions colorimetry = options.colorimetry;
        colorimetry.sourceProfile = profileFormat == Format::Y || profileFormat == Format::YA
                                        ? Colorimetry::Profile::ExtendedGrey()
                                        : Colorimetry::Profile::ExtendedSRGB();
        // Processing is validated first, since the colorimetry is then validated against its
        // result.
        const auto processing =
            FileFormat::Common::Detail::validateProcessingOptions(options.processing, colorimetry, validator);
        const auto validatedColorimetry = FileFormat::Common::Detail::validateColorimetryOptions(colorimetry, processing);

        const Functional::CallSequence tgaSteps = Detail::MakeFormatProcessing(colorMap, reference);
        const Functional::CallSequence commonSteps =
            FileFormat::Common::Detail::MakeDecodeProcessing(processing, validatedColorimetry);
        // The file's own steps run first, so that the common ones meet plain components and not
        // indices or packed words.
        image = commonSteps(tgaSteps(std::move(image)));
        FileFormat::Common::Detail::keepDecodeMemory(std::move(reservation));
        return image;
    }
} // namespace TarvoCore::Foundation::FileFormat::TGA::Decoder
