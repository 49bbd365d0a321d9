/*
 * Writes an image to a stream as a TGA file: an 18-byte header, an optional ID text, the pixel
 * rows and a footer. Encode drives the work. It resolves the options against the image, converts a
 * copy only when the stored form differs, and builds the header from the result, so exceptions
 * raised in those steps come before the first byte is written. The resolved options then steer
 * both SetImageType, which records compression and origin in the header, and EncodeImage, which
 * orders rows and pixels. The two must agree, or a reader sees a flipped or garbled picture.
 */
#include "TarvoCore/image/codec/TGAEncoder.hpp"

#include "TarvoCore/foundation/Debug.hpp"
#include "TarvoCore/image/CallSequence.hpp"
#include "TarvoCore/image/ImageInfo.hpp"
#include "TarvoCore/image/processing/ChannelFormatTransform.hpp"
#include "TarvoCore/image/processing/ChannelTypeTransform.hpp"

#include <algorithm>
#include <bit>
#include <cstring>
#include <optional>
#include <vector>
#include <type_traits>

namespace TarvoCore::Foundation::FileFormat::TGA::Encoder
{
    using Image::Channel::Format;
    using Image::Channel::Type;
    namespace Container = Image::Container;

    namespace
    {
        // The component types whose pixels EncodeImage writes; widening this also means extending
        // writeElement, which tells only one-byte and two-byte components apart.
        template <typename T>
        inline constexpr bool isStoredType = std::is_same_v<T, std::uint8_t> || std::is_same_v<T, std::uint16_t>;

        // Writes the components in memory order, so any change from RGB to BGR has to be made
        // before the call. Being noexcept, it would end the program if the writer threw; stream
        // failures are left to the check() that follows the pixel data.
        template <typename T, std::size_t N>
        void writeElement(const Math::Vector::packed_vec<T, N>& element, StreamWriter& writer) noexcept
        {
            // TGA stores multi-byte values low byte first, which is already the memory layout on a
            // little-endian host. Elsewhere each component goes through the writer one at a time.
            if constexpr (std::endian::native == std::endian::little)
                writer.write(std::as_bytes(std::span(element.elements)));
            else
                for (const T value : element.elements)
                {
                    if constexpr (sizeof(T) == 1)
                        writer.writeUInt8(value);
                    else
                        writer.writeUInt16(value);
                }
        }
    } // namespace

    // Splits one row into packets of 1 to 128 elements, each a header byte followed by data.
    // Packets never cross into the next row, since each call starts afresh. For the row A A A B C
    // the output is 0x82 A, then 0x01 B C. An empty row writes nothing.
    template <typename T, std::size_t N>
    void Detail::EncodeRowRLE(std::span<const Math::Vector::packed_vec<T, N>> row, bool rightToLeft,
                              StreamWriter& writer)
    {
        const std::size_t count = row.size();
        // Maps a position in file order to one in the row, so the packet logic below is the same
        // for both directions. With 5 elements and rightToLeft, position 0 is row[4].
        const auto at = [&](std::size_t k) -> const Math::Vector::packed_vec<T, N>& {
            return row[rightToLeft ? count - 1 - k : k];
        };
        std::size_t p = 0;
        while (p < count)
        {
            // A lone last element has no neighbour to compare with, so it becomes a literal packet
            // of length one.
            if (p == count - 1)
            {
                writer.writeUInt8(0x00);
                writeElement(at(p), writer);
                break;
            }
            // k counts the further copies of the element at p. The limit of 127 keeps the count
            // within the header's low seven bits, and the row bound is tested before the element
            // is read.
            std::size_t k = 0;
            while (k < 127 && p + 1 + k < count && at(p + 1 + k) == at(p))
                ++k;
            if (k >= 1)
            {
                // The high bit marks a run and the low bits hold its length minus one: three equal
                // elements give k = 2 and the byte 0x82, with the value stored once.
                writer.writeUInt8(static_cast<std::uint8_t>(0x80 + k));
                writeElement(at(p), writer);
                p += k + 1;
                continue;
            }
            // No run starts here, so m counts the following elements that differ from the one at
            // p, again up to 127. The header then holds m with the high bit clear, and m + 1
            // elements follow.
            std::size_t m = 0;
            while (m < 127 && p + 1 + m < count && !(at(p + 1 + m) == at(p)))
                ++m;
            writer.writeUInt8(static_cast<std::uint8_t>(m));
            for (std::size_t j = p; j <= p + m; ++j)
                writeElement(at(j), writer);
            p += m + 1;
        }
    }

    // The image plays no part in the choice: an unspecified type becomes 8-bit, and a requested
    // one is mapped by NearestType.
    std::function<Type(Type)> Detail::MakeChannelTypeValidator(const Container::StorageVariant&)
    {
        return [](Type requested) { return requested == Type::Unspecified ? Type::UInt8 : NearestType(requested); };
    }

    std::function<Format(Format)> Detail::MakeChannelFormatValidator(const Container::StorageVariant& image)
    {
        // Captured by value, so the returned function stays usable after the image is gone.
        const Format own = image.format();
        return [own](Format requested) { return NearestFormat(requested == Format::Unspecified ? own : requested); };
    }

    // The order of the three calls matters: colorimetry is resolved against the finished
    // processing options, and metadata against the finished colorimetry.
    Detail::ValidatedOptions Detail::validateOptions(const Container::StorageVariant& image,
                                                     const EncoderOptions& options)
    {
        namespace Common = FileFormat::Common;
        Common::Validator validator;
        validator.validateChannelType = MakeChannelTypeValidator(image);
        validator.validateChannelFormat = MakeChannelFormatValidator(image);
        ValidatedOptions result;
        result.processing = Common::Detail::validateProcessingOptions(options.processing, validator);
        result.colorimetry = Common::Detail::validateColorimetryOptions(options.colorimetry, result.processing);
        result.metadata = Common::Detail::validateMetadataOptions(options.metadata, result.colorimetry);
        result.rle = options.rle;
        result.rightToLeft = options.rightToLeft;
        result.bottomToTop = options.bottomToTop;
        return result;
    }

    Container::StorageVariant Detail::convertImage(const Container::StorageVariant& image,
                                                   const ValidatedOptions& options)
    {
        namespace Processing = Image::Processing;
        const auto& processing = options.processing;
        // Dithering is given the target channel type and is listed ahead of the type conversion,
        // because it has to act while the values still have the precision that the conversion
        // removes.
        const Functional::CallSequence steps(
            Processing::MakeChannelFormatTransform(processing.channelFormat),
            Processing::MakeColorimetryTransform(FileFormat::Common::Detail::transformOptions(options.colorimetry)),
            Processing::MakeDitherTransform(processing.ditherMode, processing.channelType),
            Processing::MakeAlphaTransform(processing.alphaMode),
            Processing::MakeChannelTypeTransform(processing.channelType));
        // The caller's image is const, so the steps consume a copy.
        Container::StorageVariant copy = image;
        return steps(std::move(copy));
    }

    // Lets Encode avoid copying the whole image. A step added to convertImage needs a matching
    // test here, or it is skipped whenever the other tests find no difference.
    bool Detail::needsConversion(const Container::StorageVariant& image, const ValidatedOptions& options)
    {
        const auto& processing = options.processing;
        const auto& colorimetry = options.colorimetry;
        // Enabled colorimetry with equal source and target profiles counts as no change.
        const bool colourChanges = colorimetry.enable && !(colorimetry.sourceProfile == colorimetry.targetProfile);
        return image.format() != processing.channelFormat || image.type() != processing.channelType ||
               colourChanges || processing.ditherMode != Image::Processing::DitherMode{} ||
               processing.alphaMode != Image::Processing::AlphaMode{};
    }

    // Takes the converted image, since depth and attribute bits depend on the stored format. An
    // 8-bit RGBA image gives a pixelDepth of 32 and 8 attribute bits; 8-bit RGB gives 24 and 0.
    Common::FileHeader Detail::MakeHeader(const Container::StorageVariant& image)
    {
        const auto& size = image.size();
        // Width and height are 16-bit fields, so 65535 is the largest accepted value. The third
        // dimension is held to the same limit though it has no header field.
        if (std::max({size[0], size[1], size[2]}) >= 65536)
            throw Debug::Exception(TARVO_DEBUG_ERROR, "Image size is too big.\n");
        Common::FileHeader header;
        header.width = static_cast<std::uint16_t>(std::clamp(size[0], 0, 65535));
        header.height = static_cast<std::uint16_t>(std::clamp(size[1], 0, 65535));
        header.pixelDepth = static_cast<std::uint8_t>(std::min<std::uint64_t>(8 * image.bytesPerElement(), 255));
        const Format format = image.format();
        // The lower bound of 1 on the divisor prevents a division by zero for an element without
        // components.
        const std::uint64_t componentBytes = image.bytesPerElement() / std::max<std::uint64_t>(image.countPerElement(), 1);
        const std::uint64_t attribute = format == Format::RGBA || format == Format::A ? 8 * componentBytes : 0;
        header.imageDescriptor = static_cast<std::uint8_t>(attribute & 0x0F);
        return header;
    }

    // Must run after MakeHeader, whose attribute bits in the low half of the descriptor are kept
    // while the origin bits are added.
    void Detail::SetImageType(Common::FileHeader& header, const Container::StorageVariant& image,
                              const ValidatedOptions& options)
    {
        std::uint8_t type = 0;
        switch (image.format())
        {
        case Format::RGB:
        case Format::RGBA:
            type = 2;
            break;
        case Format::A:
        case Format::Y:
            type = 3;
            break;
        default:
            throw Debug::Exception(TARVO_DEBUG_ERROR, "Unknown or unsupported format.\n",
                                   Image::Utility::ImageInfo(image, 0));
        }
        // Adding 8 selects the run-length form of a type: 2 becomes 10 and 3 becomes 11.
        header.imageType = static_cast<std::uint8_t>(type + (options.rle ? 8 : 0));
        // Bit 0x20 means top row first, so it is set when bottomToTop is off; 0x10 means pixels
        // run from right to left.
        header.imageDescriptor = static_cast<std::uint8_t>((header.imageDescriptor & 0x0F) |
                                                           (options.rightToLeft ? 0x10 : 0) |
                                                           (options.bottomToTop ? 0 : 0x20));
    }

    std::string Detail::MakeImageID(const std::string& text)
    {
        if (text.empty())
            return {};
        // 254 characters plus the terminator make 255, the most that the one-byte idLength can
        // express. Empty text gives an empty ID with no terminator, so Encode writes no ID block.
        std::string id = text.substr(0, 254);
        id.push_back('\0');
        return id;
    }

    void Detail::EncodeImage(const Container::StorageVariant& image, const ValidatedOptions& options,
                             StreamWriter& writer)
    {
        const Format format = image.format();
        const bool reverseColour = format == Format::RGB || format == Format::RGBA;
        std::visit(
            [&]<typename T, std::size_t N>(const Container::Storage<T, N>& storage) {
                // std::visit instantiates the lambda for every storage alternative; this keeps the
                // row code to the stored component types.
                if constexpr (isStoredType<T>)
                {
                    using Element = Math::Vector::packed_vec<T, N>;
                    // Colour is stored blue, green, red(, alpha): each row is
                    // reordered in a scratch row before it is written.
                    std::vector<Element> scratch;
                    // The compile-time test is needed because elements[2] does not exist for
                    // smaller N. The scratch row is allocated once and overwritten for each row.
                    if constexpr (N >= 3)
                        if (reverseColour)
                            scratch.resize(storage.countPerRow);
                    const int height = storage.height();
                    for (int i = 0; i < height; ++i)
                    {
                        // With bottomToTop and a height of 4, the rows go out as 3, 2, 1, 0.
                        std::span<const Element> row = storage.row(options.bottomToTop ? height - 1 - i : i);
                        if constexpr (N >= 3)
                            if (reverseColour)
                            {
                                for (std::size_t k = 0; k < row.size(); ++k)
                                {
                                    scratch[k] = row[k];
                                    // Swapping the first and third components turns RGBA into
                                    // BGRA; green and alpha stay in place.
                                    std::swap(scratch[k].elements[0], scratch[k].elements[2]);
                                }
                                row = scratch;
                            }
                        if (options.rle)
                            EncodeRowRLE<T, N>(row, options.rightToLeft, writer);
                        else if (!options.rightToLeft && std::endian::native == std::endian::little)
                            writer.write(std::as_bytes(row));
                        else
                            for (std::size_t k = row.size(); k-- > 0;)
                                writeElement(row[options.rightToLeft ? k : row.size() - 1 - k], writer);
                    }
                }
            },
            image.base());
        writer.flush();
        writer.check();
    }

    void Encode(const Container::StorageVariant& image, const EncoderOptions& options, std::streambuf& stream)
    {
        const Detail::ValidatedOptions validated = Detail::validateOptions(image, options);
        // An image already in the stored form is written as it is.
        std::optional<Container::StorageVariant> copy;
        if (Detail::needsConversion(image, validated))
            copy = Detail::convertImage(image, validated);
        // Refers either to the local copy or to the caller's image, so the copy has to live until
        // the pixels are written.
        const Container::StorageVariant& converted = copy ? *copy : image;
        Common::FileHeader header = Detail::MakeHeader(converted);
        Detail::SetImageType(header, converted, validated);
        const std::string id = Detail::MakeImageID(validated.metadata.text);
        header.idLength = static_cast<std::uint8_t>(id.size());

        StreamWriter writer(stream);
        // The fields are written one by one in file order, 18 bytes in all, so padding in
        // FileHeader cannot reach the file.
        writer.writeUInt8(header.idLength);
        writer.writeUInt8(header.colorMapType);
        writer.writeUInt8(header.imageType);
        writer.writeUInt16(header.colorMapFirstIndex);
        writer.writeUInt16(header.colorMapLength);
        writer.writeUInt8(header.colorMapEntrySize);
        writer.writeUInt16(header.xOrigin);
        writer.writeUInt16(header.yOrigin);
        writer.writeUInt16(header.width);
        writer.writeUInt16(header.height);
        writer.writeUInt8(header.pixelDepth);
        writer.writeUInt8(header.imageDescriptor);
        writer.flush();
        writer.check();

        if (!id.empty())
        {
            writer.write(std::as_bytes(std::span(id)));
            writer.flush();
            writer.check();
        }

        Detail::EncodeImage(converted, validated, writer);

        // The footer starts with the offsets of the extension area and the developer directory;
        // zero says that neither is present.
        writer.writeUInt32(0);
        writer.writeUInt32(0);
        writer.write(std::as_bytes(std::span(Common::footerSignature)));
        writer.flush();
        writer.check();
    }
} // namespace TarvoCore::Foundation::FileFormat::TGA::Encoder
