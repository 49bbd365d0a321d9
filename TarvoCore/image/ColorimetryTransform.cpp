#include "TarvoCore/image/ColorimetryTransform.hpp"

#include "TarvoCore/foundation/Debug.hpp"
#include "TarvoCore/image/ColorimetryContext.hpp"

#include <cstring>
#include <limits>
#include <sstream>

namespace TarvoCore::Foundation::Colorimetry {

std::uint64_t sizeOf(ValueType type) noexcept
{
    switch (type) {
    case ValueType::UInt8: return 1;
    case ValueType::UInt16: return 2;
    case ValueType::Half: return 2;
    case ValueType::Float: return 4;
    case ValueType::Double: return 8;
    default: return 0;
    }
}

std::uint64_t PixelLayout::pixelSize() const noexcept
{
    // Saturating: absurd channel counts must not wrap to a small size.
    const std::uint64_t size = sizeOf(valueType);
    const std::uint64_t channelsTotal = channels + extraChannels;
    if (channelsTotal < channels)
        return std::numeric_limits<std::uint64_t>::max();
    if (size != 0 && channelsTotal > std::numeric_limits<std::uint64_t>::max() / size)
        return std::numeric_limits<std::uint64_t>::max();
    return size * channelsTotal;
}

Transform::Record::~Record()
{
    if (handle != nullptr)
        cmsDeleteTransform(handle);
}

Transform::Transform(const TransformDescriptor& descriptor)
{
    const std::uint64_t inputSize = descriptor.inputLayout.pixelSize();
    const std::uint64_t outputSize = descriptor.outputLayout.pixelSize();
    if (inputSize == 0 || outputSize == 0)
        throw Debug::Exception(TARVO_DEBUG_ERROR,
                               "Failed to create a colorimetry transform. Input or output layout was zero.");
    if (descriptor.inputLayout == descriptor.outputLayout && descriptor.input.isIdentityWith(descriptor.output))
        return;

    Detail::LCMSParameters parameters;
    parameters.flags = cmsFLAGS_COPY_ALPHA | cmsFLAGS_HIGHRESPRECALC | cmsFLAGS_NOCACHE;
    if (descriptor.clampNegatives)
        parameters.flags |= cmsFLAGS_NONEGATIVES;

    const bool bpc = descriptor.blackPointCompensation;
    if (descriptor.proofing) {
        parameters.addProfile(descriptor.input, bpc, descriptor.input.intent(), -1.0, false);
        parameters.addProfile(descriptor.output, bpc, descriptor.output.intent(), -1.0, true);
        parameters.addProfile(descriptor.output, false, Intent::RelativeColorimetric, -1.0, false);
        parameters.addProfile(descriptor.output, false, descriptor.output.intent(), -1.0, false);
    } else {
        parameters.addProfile(descriptor.input, bpc, descriptor.input.intent(), descriptor.adaptationState, false);
        parameters.addProfile(descriptor.output, bpc, descriptor.output.intent(), descriptor.adaptationState, false);
    }
    parameters.inputFormat = Detail::formatWord(descriptor.inputLayout, descriptor.input);
    parameters.outputFormat = Detail::formatWord(descriptor.outputLayout, descriptor.output);

    cmsHTRANSFORM handle = cmsCreateExtendedTransform(
        sharedContext(), parameters.count, parameters.profiles.data(), parameters.blackPointCompensation.data(),
        parameters.intents.data(), parameters.adaptationStates.data(), parameters.gamutProfile,
        parameters.gamutPCSPosition, parameters.inputFormat, parameters.outputFormat, parameters.flags);
    if (handle == nullptr)
        throw Debug::Exception(TARVO_DEBUG_ERROR, "Failed to create a colorimetry transform.\n",
                               Detail::makeDebugInfo(parameters));

    auto record = std::make_shared<Record>();
    record->handle = handle;
    record->inputBytesPerPixel = inputSize;
    record->outputBytesPerPixel = outputSize;
    record_ = std::move(record);
}

void Transform::apply(const void* source, void* destination, std::uint64_t count) const noexcept
{
    if (count == 0)
        return;
    if (empty()) {
        // The identity keeps the layout; nothing else would make sense here.
        return;
    }
    // The library takes 32-bit pixel counts: feed it in pieces.
    const auto* in = static_cast<const std::uint8_t*>(source);
    auto* out = static_cast<std::uint8_t*>(destination);
    constexpr std::uint64_t kChunk = 1u << 30;
    while (count > 0) {
        const std::uint64_t n = count < kChunk ? count : kChunk;
        cmsDoTransform(record_->handle, in, out, static_cast<cmsUInt32Number>(n));
        in += n * record_->inputBytesPerPixel;
        out += n * record_->outputBytesPerPixel;
        count -= n;
    }
}

std::expected<Transform, std::string> makeTransform(const TransformDescriptor& descriptor)
{
    try {
        return Transform(descriptor);
    } catch (const std::exception& error) {
        return std::unexpected(std::string(error.what()));
    }
}

namespace Detail {

void LCMSParameters::addProfile(const Profile& profile, bool compensation, Intent intent, double adaptationState,
                                bool gamutCheck)
{
    ++count;
    profiles.push_back(profile.handle());
    blackPointCompensation.push_back(compensation ? TRUE : FALSE);
    const auto value = static_cast<std::uint32_t>(intent);
    intents.push_back(value >= 1 && value <= 4 ? value - 1 : 1);
    adaptationStates.push_back(adaptationState);
    if (compensation)
        flags |= cmsFLAGS_BLACKPOINTCOMPENSATION;
    if (gamutCheck) {
        gamutProfile = profile.handle();
        gamutPCSPosition = count - 1;
        flags |= cmsFLAGS_GAMUTCHECK;
    }
}

cmsUInt32Number formatWord(const PixelLayout& layout, const Profile& profile) noexcept
{
    cmsUInt32Number kind = 0;
    switch (layout.valueType) {
    case ValueType::UInt8: kind = 1; break;
    case ValueType::UInt16: kind = 2; break;
    case ValueType::Half: kind = 0x400002; break;
    case ValueType::Float: kind = 0x400004; break;
    case ValueType::Double: kind = 0x400000; break;
    default: return 0;
    }
    cmsUInt32Number space = 0;
    switch (profile.space()) {
    case ProfileSpace::Grey: space = 0x30000; break;
    case ProfileSpace::RGB: space = 0x40000; break;
    default: break;
    }
    // Channel fields are 4 and 3 bits wide; larger counts cannot be described.
    if (layout.channels > 15 || layout.extraChannels > 7)
        return 0;
    const auto channels = static_cast<cmsUInt32Number>(layout.channels) << 3;
    const auto extra = static_cast<cmsUInt32Number>(layout.extraChannels) << 7;
    if ((space | channels | extra) == 0)
        return 0;
    return kind | space | channels | extra;
}

std::string debugLCMSDescriptor(cmsUInt32Number format, int)
{
    if (format == 0)
        return "\t\tNULL (Not Supported)";
    std::ostringstream out;
    out << "\t\t";
    auto field = [&](const char* label, cmsUInt32Number value) {
        if (value != 0)
            out << label << value << ' ';
    };
    field("Float:", (format >> 22) & 1);
    field("Optimised:", (format >> 21) & 1);
    field("ColorSpace:", (format >> 16) & 31);
    field("SwapFirst:", (format >> 14) & 1);
    field("Flavour:", (format >> 13) & 1);
    field("Planar:", (format >> 12) & 1);
    field("Endian:", (format >> 11) & 1);
    field("DoSwap:", (format >> 10) & 1);
    field("Extra:", (format >> 7) & 7);
    field("Channels:", (format >> 3) & 15);
    out << "Bytes:" << (format & 7) << ' ';
    return std::move(out).str();
}

std::string makeDebugInfo(const LCMSParameters& parameters, int)
{
    std::ostringstream out;
    for (std::uint32_t i = 0; i < parameters.count && i < parameters.profiles.size(); ++i) {
        cmsHPROFILE handle = parameters.profiles[i];
        out << '\t';
        if (i == 0)
            out << "Input Profile:\n";
        else if (i + 1 == parameters.count)
            out << "Output Profile:\n";
        else if (parameters.gamutProfile != nullptr && i == parameters.gamutPCSPosition)
            out << "Proofing Profile:\n";
        else
            out << "Profile Stage " << i << ":\n";
        // A view of the stage's handle, so the dump never closes it.
        out << debugProfile(Profile::view(handle)) << '\n';
    }
    if (parameters.inputFormat != 0)
        out << "\tInput LCMS Format Descriptor:\n" << debugLCMSDescriptor(parameters.inputFormat) << '\n';
    if (parameters.outputFormat != 0)
        out << "\tOutput LCMS Format Descriptor:\n" << debugLCMSDescriptor(parameters.outputFormat) << '\n';
    return std::move(out).str();
}

} // namespace Detail

} // namespace TarvoCore::Foundation::Colorimetry
