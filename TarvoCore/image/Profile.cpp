/*
 * Makes, loads, compares and prints ICC profiles on top of Little CMS. A Profile is a shared
 * handle: the descriptor constructor, adopt and view put one in, asGrey and loadProfile go through
 * adopt, and the tag queries read it through small helpers that answer null or nothing for an
 * absent tag. A built-in's name travels inside the profile as the tag kProfileNameTag; where that
 * is missing or 0, deduceProfileName compares the content with the built-ins in order. The profile
 * ID is a digest of the content, so it is computed after the tags are written.
 */
#include "TarvoCore/image/Profile.hpp"

#include "TarvoCore/foundation/Debug.hpp"
#include "TarvoCore/image/ColorimetryContext.hpp"
#include "TarvoCore/math/Scalar.hpp"

#include <cmath>
#include <cstring>
#include <limits>
#include <sstream>

namespace TarvoCore::Foundation::Colorimetry {

namespace {

// Indexed by the value of Name, so the order must match both the enumeration and the rows in
// BuiltIns: entry 0, then the Extended names, then their twins in the same order.
constexpr std::string_view kNames[] = {
    "Unspecified", "ExtendedSRGB", "ExtendedLinearSRGB", "ExtendedBT709", "ExtendedBT2020", "ExtendedDCIP3",
    "ExtendedDCIP3_D65", "ExtendedDisplayP3", "ExtendedLinearDisplayP3", "ExtendedAdobeRGB1998", "ExtendedACEScg",
    "ExtendedACEScg_D65", "ExtendedGrey", "ExtendedLinearGrey", "sRGB", "LinearSRGB", "BT709", "BT2020", "DCIP3",
    "DCIP3_D65", "DisplayP3", "LinearDisplayP3", "AdobeRGB1998", "ACEScg", "ACEScg_D65", "Grey", "LinearGrey",
};

// The ICC header number of an intent; Unspecified, Perceptual and unknown
// values write 0.
cmsUInt32Number iccIntent(Intent intent) noexcept
{
    // Profile::intent reverses this by adding 1 to the header number. Since Unspecified is written
    // as 0, it reads back as the intent of value 1, not as Unspecified.
    switch (intent) {
    case Intent::RelativeColorimetric: return 1;
    case Intent::Saturation: return 2;
    case Intent::AbsoluteColorimetric: return 3;
    default: return 0;
    }
}

// The deleter of owning handles; view installs one that does nothing instead.
void closeProfile(void* handle) noexcept
{
    if (handle != nullptr)
        cmsCloseProfile(handle);
}

// A Gamut point holds chromaticity only, so the luminance Y is fixed at 1.
cmsCIExyY toxyY(const Gamut::Point& point) noexcept
{
    return cmsCIExyY{point.x(), point.y(), 1.0};
}

// Chromaticity of an XYZ tag, with x + y kept at most 1.
Gamut::Point chromaticity(const cmsCIEXYZ& xyz) noexcept
{
    // X = 0.9505, Y = 1, Z = 1.089 sum to 3.0395 and give (0.3127, 0.3290). A sum near 0, as for a
    // black point, gives (0, 0) instead of a division by zero.
    const double s = xyz.X + xyz.Y + xyz.Z;
    double x = 0.0, y = 0.0;
    if (!Math::Scalar::nearZero(s)) {
        x = xyz.X / s;
        y = xyz.Y / s;
    }
    // A negative Z can push x + y above 1; the larger of the two is then cut. X = 0.6, Y = 0.6, Z
    // = -0.2 give x = y = 0.6, and y becomes 0.4.
    if (x > y)
        x = std::min(x, 1.0 - y);
    else
        y = std::min(y, 1.0 - x);
    return Gamut::Point{x, y};
}

// Left squared to save the root: the limit of 0.001 in isIdentityWith stands for a distance of
// about 0.032.
double squaredDistance(const Gamut::Point& a, const Gamut::Point& b) noexcept
{
    const double dx = a.x() - b.x(), dy = a.y() - b.y();
    return dx * dx + dy * dy;
}

// In Little CMS the colorant and matrix column names of a channel are the same signature value, so
// the red, green and blue tags are each listed twice.
const cmsTagSignature kColorantSignatures[] = {
    cmsSigRedColorantTag, cmsSigGreenColorantTag, cmsSigBlueColorantTag,
    cmsSigRedMatrixColumnTag, cmsSigGreenMatrixColumnTag, cmsSigBlueMatrixColumnTag,
    cmsSigMediaBlackPointTag, cmsSigMediaWhitePointTag, cmsSigLuminanceTag,
};

const cmsTagSignature kToneCurveSignatures[] = {
    cmsSigRedTRCTag, cmsSigGreenTRCTag, cmsSigBlueTRCTag, cmsSigGrayTRCTag,
};

// Nothing when the tag is absent or unreadable. The value comes back unchecked: a loaded profile
// can carry 0 or a number beyond the built-in names, so callers must handle both.
std::optional<cmsUInt32Number> profileNameTag(cmsHPROFILE handle) noexcept
{
    if (handle == nullptr || !cmsIsTag(handle, kProfileNameTag))
        return std::nullopt;
    const auto* value = static_cast<const cmsUInt32Number*>(cmsReadTag(handle, kProfileNameTag));
    if (value == nullptr)
        return std::nullopt;
    return *value;
}

// The result points into the profile, which owns it: do not free it, and do not use it after the
// handle is closed or the tag is rewritten. The same holds for readCurve.
const cmsCIEXYZ* readXYZ(cmsHPROFILE handle, cmsTagSignature signature) noexcept
{
    if (handle == nullptr || !cmsIsTag(handle, signature))
        return nullptr;
    return static_cast<const cmsCIEXYZ*>(cmsReadTag(handle, signature));
}

const cmsToneCurve* readCurve(cmsHPROFILE handle, cmsTagSignature signature) noexcept
{
    if (handle == nullptr || !cmsIsTag(handle, signature))
        return nullptr;
    return static_cast<const cmsToneCurve*>(cmsReadTag(handle, signature));
}

std::string readText(cmsHPROFILE handle, cmsTagSignature signature)
{
    if (handle == nullptr || !cmsIsTag(handle, signature))
        return {};
    return Detail::mluToString(static_cast<const cmsMLU*>(cmsReadTag(handle, signature)));
}

bool writeText(cmsContext context, cmsHPROFILE handle, cmsTagSignature signature, const std::string& text)
{
    // Empty text comes back from stringToMLU as null and takes the removal path below.
    auto mlu = Detail::stringToMLU(context, text);
    if (!mlu) {
        // Writing no data removes the tag.
        cmsWriteTag(handle, signature, nullptr);
        return true;
    }
    return cmsWriteTag(handle, signature, mlu.get());
}

// Other colour spaces, such as CMYK or Lab, count as Unspecified, the same answer as for no
// handle.
ProfileSpace spaceOf(cmsHPROFILE handle) noexcept
{
    if (handle == nullptr)
        return ProfileSpace::Unspecified;
    switch (cmsGetColorSpace(handle)) {
    case cmsSigGrayData: return ProfileSpace::Grey;
    case cmsSigRgbData: return ProfileSpace::RGB;
    default: return ProfileSpace::Unspecified;
    }
}

// The built-in profiles, made together in the order of their names.
struct BuiltIns {
    // Indexed by Name; entry 0 stays a default-made, empty profile, which builtIn gives for
    // Unspecified and for values out of range.
    std::array<Profile, kBuiltInProfileCount + 1> profiles;

    BuiltIns()
    {
        struct Row {
            ProfileSpace space;
            const Gamut* gamut;
            const Curve* curve;
        };
        // The DCI-P3 primaries with the white point of sRGB, for the DCIP3_D65 pair.
        static const Gamut dcip3D65{Gamut::DCIP3.red, Gamut::DCIP3.green, Gamut::DCIP3.blue, Gamut::sRGB.white};
        // One row for each pair of twins, in the order of kNames. A row inserted or moved without
        // the same change to the names gives profiles the wrong name.
        const Row rows[] = {
            {ProfileSpace::RGB, &Gamut::sRGB, &Curve::DisplayP3},
            {ProfileSpace::RGB, &Gamut::sRGB, &Curve::Linear},
            {ProfileSpace::RGB, &Gamut::sRGB, &Curve::BT709},
            {ProfileSpace::RGB, &Gamut::BT2020, &Curve::BT2020},
            {ProfileSpace::RGB, &Gamut::DCIP3, &Curve::DCIP3},
            {ProfileSpace::RGB, &dcip3D65, &Curve::DCIP3},
            {ProfileSpace::RGB, &Gamut::DisplayP3, &Curve::DisplayP3},
            {ProfileSpace::RGB, &Gamut::DisplayP3, &Curve::Linear},
            {ProfileSpace::RGB, &Gamut::AdobeRGB1998, &Curve::AdobeRGB1998},
            {ProfileSpace::RGB, &Gamut::ACEScg, &Curve::Linear},
            {ProfileSpace::RGB, &Gamut::ACEScg_D65, &Curve::Linear},
            {ProfileSpace::Grey, &Gamut::sRGB, &Curve::DisplayP3},
            {ProfileSpace::Grey, &Gamut::sRGB, &Curve::Linear},
        };
        constexpr std::uint32_t pairs = std::size(rows);
        for (std::uint32_t twin = 0; twin < 2; ++twin) {
            for (std::uint32_t i = 0; i < pairs; ++i) {
                // The first pass makes the Extended names, the second their twins. Row 6,
                // DisplayP3, becomes 1 + 6 + 0 = 7, ExtendedDisplayP3, and then 1 + 6 + 13 = 20,
                // DisplayP3. Twins differ only in name tag and description.
                const auto name = static_cast<Name>(1 + i + twin * pairs);
                ProfileDescriptor descriptor;
                descriptor.space = rows[i].space;
                descriptor.gamut = *rows[i].gamut;
                descriptor.curve = *rows[i].curve;
                descriptor.intent = Intent::RelativeColorimetric;
                descriptor.name = name;
                descriptor.description = Detail::toDescription(name);
                profiles[static_cast<std::size_t>(name)] = Profile(descriptor);
            }
        }
    }
};

} // namespace

std::string_view toString(Name name) noexcept
{
    const auto value = static_cast<std::uint32_t>(name);
    // The range check matters because a Name may be cast straight from a tag of a loaded file.
    return value <= kBuiltInProfileCount ? kNames[value] : kNames[0];
}

Profile::Profile(const ProfileDescriptor& descriptor)
{
    cmsContext context = sharedContext();
    auto fail = [] { return Debug::Exception(TARVO_DEBUG_CRITICAL, "Failed to create a colorimetry profile.\n"); };

    // The library stores its own copies of the curve in the profile, so this one is freed when the
    // constructor ends, by return or by exception.
    std::unique_ptr<cmsToneCurve, void (*)(cmsToneCurve*)> curve(
        cmsBuildParametricToneCurve(context, static_cast<cmsInt32Number>(descriptor.curve.type.identifier),
                                    descriptor.curve.parameters.data()),
        cmsFreeToneCurve);
    const cmsCIExyY white = toxyY(descriptor.gamut.white);

    cmsHPROFILE handle = nullptr;
    if (descriptor.space == ProfileSpace::RGB) {
        if (!curve)
            throw fail();
        const cmsCIExyYTRIPLE primaries{toxyY(descriptor.gamut.red), toxyY(descriptor.gamut.green),
                                        toxyY(descriptor.gamut.blue)};
        // One curve serves all three channels.
        cmsToneCurve* curves[3] = {curve.get(), curve.get(), curve.get()};
        handle = cmsCreateRGBProfileTHR(context, &white, &primaries, curves);
    } else if (descriptor.space == ProfileSpace::Grey) {
        handle = cmsCreateGrayProfileTHR(context, &white, curve.get());
    }
    // Also taken when the space is neither RGB nor Grey: no branch ran and the handle is still
    // null.
    if (handle == nullptr)
        throw fail();
    // Ownership is taken before the first step that can throw below; the member then closes the
    // profile when the constructor fails.
    handle_ = std::shared_ptr<void>(handle, closeProfile);

    cmsSetHeaderRenderingIntent(handle, iccIntent(descriptor.intent));
    if (descriptor.name != Name::Unspecified) {
        cmsUInt32Number value = static_cast<cmsUInt32Number>(descriptor.name);
        if (!cmsWriteTag(handle, kProfileNameTag, &value))
            throw fail();
    } else {
        // Unspecified is stored as no tag at all, so profileNameTag answers nothing for such a
        // profile.
        cmsWriteTag(handle, kProfileNameTag, nullptr);
    }
    if (!writeText(context, handle, cmsSigProfileDescriptionTag, descriptor.description) ||
        !writeText(context, handle, cmsSigCopyrightTag, descriptor.copyright))
        throw fail();
    // Must stay after the tag writes: a tag changed later would leave an ID that no longer fits
    // the content.
    if (!cmsMD5computeID(handle))
        throw fail();
}

// Takes over the handle, which is closed with the last copy of the Profile; the caller must not
// close it. Null gives an empty profile.
Profile Profile::adopt(cmsHPROFILE handle)
{
    Profile profile;
    if (handle != nullptr)
        profile.handle_ = std::shared_ptr<void>(handle, closeProfile);
    return profile;
}

// Borrows the handle: the deleter does nothing, so the owner must keep it open for as long as this
// Profile or a copy of it is in use.
Profile Profile::view(cmsHPROFILE handle)
{
    Profile profile;
    if (handle != nullptr)
        profile.handle_ = std::shared_ptr<void>(handle, [](void*) {});
    return profile;
}

const Profile& Profile::builtIn(Name name)
{
    // Never destroyed: pool work still running while the process exits
    // (a canvas's last frame) may hold or copy these profiles after the
    // static destructors have run.
    static const BuiltIns& builtIns = *new BuiltIns;
    // The static is made once even when several threads ask first. If making a profile throws, the
    // exception reaches the caller and the next call tries again.
    const auto value = static_cast<std::uint32_t>(name);
    return builtIns.profiles[value <= kBuiltInProfileCount ? value : 0];
}

Intent Profile::intent() const noexcept
{
    if (empty())
        return Intent::Unspecified;
    const cmsUInt32Number icc = cmsGetHeaderRenderingIntent(handle());
    // Relies on each Intent enumerator being its ICC header number plus 1. Header values above 3
    // are not ICC intents and count as Unspecified.
    return icc <= 3 ? static_cast<Intent>(icc + 1) : Intent::Unspecified;
}

// The tag is cast as it stands, so a loaded profile may yield a value that is no enumerator;
// toString and builtIn check the range themselves.
Name Profile::name() const noexcept
{
    const auto value = profileNameTag(handle());
    return value ? static_cast<Name>(*value) : Name::Unspecified;
}

ProfileSpace Profile::space() const noexcept
{
    return spaceOf(handle());
}

// Needs all four tags, so a profile without colorants gives nothing. The points come from the
// stored XYZ values with no chromatic adaptation undone, and can differ from the Gamut in the
// descriptor the profile was made from.
std::optional<Gamut> Profile::colorGamut() const noexcept
{
    const cmsCIEXYZ* r = readXYZ(handle(), cmsSigRedColorantTag);
    const cmsCIEXYZ* g = readXYZ(handle(), cmsSigGreenColorantTag);
    const cmsCIEXYZ* b = readXYZ(handle(), cmsSigBlueColorantTag);
    const cmsCIEXYZ* w = readXYZ(handle(), cmsSigMediaWhitePointTag);
    if (r == nullptr || g == nullptr || b == nullptr || w == nullptr)
        return std::nullopt;
    return Gamut{chromaticity(*r), chromaticity(*g), chromaticity(*b), chromaticity(*w)};
}

std::optional<Gamut::Point> Profile::whitePoint() const noexcept
{
    const cmsCIEXYZ* w = readXYZ(handle(), cmsSigMediaWhitePointTag);
    if (w == nullptr)
        return std::nullopt;
    return chromaticity(*w);
}

// Nothing unless all three channels have a curve. A curve without a supported parametric form
// comes back as a default Curve.
std::optional<std::array<Curve, 3>> Profile::colorCurves() const noexcept
{
    const cmsToneCurve* r = readCurve(handle(), cmsSigRedTRCTag);
    const cmsToneCurve* g = readCurve(handle(), cmsSigGreenTRCTag);
    const cmsToneCurve* b = readCurve(handle(), cmsSigBlueTRCTag);
    if (r == nullptr || g == nullptr || b == nullptr)
        return std::nullopt;
    return std::array<Curve, 3>{Detail::toneCurveParameters(r), Detail::toneCurveParameters(g),
                                Detail::toneCurveParameters(b)};
}

std::optional<Curve> Profile::greyCurve() const noexcept
{
    const cmsToneCurve* k = readCurve(handle(), cmsSigGrayTRCTag);
    if (k == nullptr)
        return std::nullopt;
    return Detail::toneCurveParameters(k);
}

std::string Profile::description() const
{
    return readText(handle(), cmsSigProfileDescriptionTag);
}

std::string Profile::copyright() const
{
    return readText(handle(), cmsSigCopyrightTag);
}

// All zero for an empty profile.
std::array<std::uint8_t, 16> Profile::identifier() const noexcept
{
    std::array<std::uint8_t, 16> id{};
    if (!empty())
        cmsGetHeaderProfileID(handle(), id.data());
    return id;
}

// Keeps the white point and intent and takes the green curve for grey, even where red and blue
// differ. Empty and non-RGB profiles, and those lacking either tag, come back as a copy sharing
// the same handle. The new profile gets no name tag.
Profile Profile::asGrey() const
{
    if (empty() || space() != ProfileSpace::RGB)
        return *this;
    const cmsToneCurve* green = readCurve(handle(), cmsSigGreenTRCTag);
    const cmsCIEXYZ* white = readXYZ(handle(), cmsSigMediaWhitePointTag);
    if (green == nullptr || white == nullptr)
        return *this;
    cmsCIExyY whitexyY;
    cmsXYZ2xyY(&whitexyY, white);
    cmsHPROFILE grey = cmsCreateGrayProfileTHR(sharedContext(), &whitexyY, green);
    if (grey == nullptr)
        return *this;
    // Adopted at once, so the handle has an owner during the steps that follow.
    Profile result = adopt(grey);
    const cmsUInt32Number icc = cmsGetHeaderRenderingIntent(handle());
    // Intent numbers outside 0 to 3 are written as 0.
    cmsSetHeaderRenderingIntent(grey, icc <= 3 ? icc : 0);
    cmsMD5computeID(grey);
    return result;
}

// A shared handle or an equal non-zero name tag settles it as a match. Otherwise space, gamut,
// white point and curves must agree, each being present on both sides or on neither. Unequal name
// tags decide nothing, so sRGB and ExtendedSRGB, made from the same row, still match by content.
bool Profile::isIdentityWith(const Profile& other) const noexcept
{
    // Also true for two empty profiles, whose handles are both null.
    if (handle() == other.handle())
        return true;
    if (const auto tag = profileNameTag(handle()); tag && *tag != 0 && static_cast<cmsUInt32Number>(other.name()) == *tag)
        return true;
    const ProfileSpace mine = space(), theirs = other.space();
    if (mine != theirs)
        return false;

    const auto gamutA = colorGamut(), gamutB = other.colorGamut();
    if (gamutA && gamutB) {
        // Written as a negated "less than" so that a NaN counts as a difference. D65 (0.3127,
        // 0.3290) and D50 (0.3457, 0.3585) are 0.00196 apart when squared, so they differ.
        if (!(squaredDistance(gamutA->red, gamutB->red) < 0.001) ||
            !(squaredDistance(gamutA->green, gamutB->green) < 0.001) ||
            !(squaredDistance(gamutA->blue, gamutB->blue) < 0.001) ||
            !(squaredDistance(gamutA->white, gamutB->white) < 0.001))
            return false;
    } else if (gamutA || gamutB) {
        return false;
    }

    // Not covered by the gamut test when both gamuts are missing, as for grey profiles, which can
    // still have a white point.
    const auto whiteA = whitePoint(), whiteB = other.whitePoint();
    if (whiteA && whiteB) {
        if (!(squaredDistance(*whiteA, *whiteB) < 0.001))
            return false;
    } else if (whiteA || whiteB) {
        return false;
    }

    const auto curvesA = colorCurves(), curvesB = other.colorCurves();
    if (curvesA && curvesB) {
        if (!((*curvesA)[0] == (*curvesB)[0] && (*curvesA)[1] == (*curvesB)[1] && (*curvesA)[2] == (*curvesB)[2]))
            return false;
    } else if (curvesA || curvesB) {
        return false;
    }

    const auto greyA = greyCurve(), greyB = other.greyCurve();
    if (greyA && greyB)
        return *greyA == *greyB;
    // Without a grey curve on either side, the tests above have already settled the match.
    return !greyA && !greyB;
}

std::expected<std::vector<std::uint8_t>, std::string> Profile::iccData() const
{
    if (empty())
        return std::unexpected(Debug::Message(TARVO_DEBUG_ERROR, "The colorimetry profile is empty.\n"));
    // The first call, without a buffer, only reports the size needed; the second writes the bytes.
    cmsUInt32Number size = 0;
    if (!cmsSaveProfileToMem(handle(), nullptr, &size) || size == 0)
        return std::unexpected(Debug::Message(TARVO_DEBUG_ERROR, "Failed to save a colorimetry profile.\n"));
    std::vector<std::uint8_t> bytes(size);
    if (!cmsSaveProfileToMem(handle(), bytes.data(), &size))
        return std::unexpected(Debug::Message(TARVO_DEBUG_ERROR, "Failed to save a colorimetry profile.\n"));
    bytes.resize(size);
    return bytes;
}

std::expected<Profile, std::string> loadProfile(std::span<const std::uint8_t> bytes)
{
    auto failure = [] {
        return std::unexpected(Debug::Message(TARVO_DEBUG_CRITICAL, "Failed to load a colorimetry profile.\n"));
    };
    // 128 bytes is the fixed ICC header; the upper bound keeps the size within the 32 bits the
    // library takes.
    if (bytes.size() < 128 || bytes.size() > std::numeric_limits<cmsUInt32Number>::max())
        return failure();
    // The library reads tags lazily and accepts data shorter than the size
    // its header declares; a truncated profile would then lose tags later.
    const std::uint32_t declared = std::uint32_t(bytes[0]) << 24 | std::uint32_t(bytes[1]) << 16 |
                                   std::uint32_t(bytes[2]) << 8 | std::uint32_t(bytes[3]);
    if (declared > bytes.size())
        return failure();
    // The library trusts the tag table: every tag must lie inside the
    // declared size, counted in 64 bits so that no offset wraps.
    const auto word = [&](std::size_t at) {
        // ICC numbers are big-endian. The caller must make sure that at + 3 lies inside the bytes,
        // since nothing is checked here.
        return std::uint32_t(bytes[at]) << 24 | std::uint32_t(bytes[at + 1]) << 16 |
               std::uint32_t(bytes[at + 2]) << 8 | std::uint32_t(bytes[at + 3]);
    };
    // The tag count takes the 4 bytes after the header. This test also keeps the subtraction below
    // from wrapping.
    if (declared < 132)
        return failure();
    const std::uint64_t tagCount = word(128);
    // Bounds the table itself, so the loop reads only inside the data. A declared size of 3144 has
    // room for (3144 - 132) / 12 = 251 entries of 12 bytes.
    if (tagCount > (declared - 132) / 12)
        return failure();
    for (std::uint64_t k = 0; k < tagCount; ++k) {
        // An entry is signature, offset and size, 4 bytes each: entry 2 starts at 156, with its
        // offset at 160 and its size at 164.
        const std::size_t entry = 132 + static_cast<std::size_t>(k) * 12;
        const std::uint64_t offset = word(entry + 4), size = word(entry + 8);
        // In 32 bits, offset 0xFFFFFFF0 with size 0x20 would wrap to 0x10 and pass.
        if (offset + size > declared)
            return failure();
    }
    cmsContext context;
    try {
        // A failure to get the context becomes an error result like the others, not an exception.
        context = sharedContext();
    } catch (const std::exception&) {
        return failure();
    }
    // Little CMS reads from its own copy of the bytes, so the profile may outlive the caller's
    // span.
    cmsHPROFILE handle =
        cmsOpenProfileFromMemTHR(context, bytes.data(), static_cast<cmsUInt32Number>(bytes.size()));
    if (handle == nullptr)
        return failure();
    Profile profile = Profile::adopt(handle);
    // A file may leave the ID field zero; computing it here lets identifier answer from the
    // content.
    cmsMD5computeID(handle);
    return profile;
}

// A non-zero name tag wins and is returned without a range check; only untagged profiles are
// compared with the built-ins.
Name deduceProfileName(const Profile& profile)
{
    if (const auto tag = profileNameTag(profile.handle()); tag && *tag != 0)
        return static_cast<Name>(*tag);
    if (profile.empty())
        return Name::Unspecified;
    // The first match wins. Twins have the same content, so an untagged sRGB profile is named
    // ExtendedSRGB (1), never sRGB (14).
    for (std::uint32_t value = 1; value <= kBuiltInProfileCount; ++value) {
        const auto name = static_cast<Name>(value);
        if (profile.isIdentityWith(Profile::builtIn(name)))
            return name;
    }
    return Name::Unspecified;
}

namespace Detail {

std::string toDescription(Name name)
{
    if (name == Name::Unspecified)
        return {};
    return "TarvoCore::" + std::string(toString(name));
}

// The language and country codes must stay the same as in mluToString, which asks for this entry.
std::unique_ptr<cmsMLU, void (*)(cmsMLU*)> stringToMLU(cmsContext context, const std::string& text)
{
    if (text.empty())
        return {nullptr, [](cmsMLU*) {}};
    std::unique_ptr<cmsMLU, void (*)(cmsMLU*)> mlu(cmsMLUalloc(context, 1), cmsMLUfree);
    if (mlu && !cmsMLUsetASCII(mlu.get(), "en", "AU", text.c_str()))
        mlu.reset();
    return mlu;
}

std::string mluToString(const cmsMLU* mlu)
{
    if (mlu == nullptr)
        return {};
    // The size includes the terminating zero: "sRGB" needs 5 bytes, and the loop below drops the
    // extra one.
    const cmsUInt32Number size = cmsMLUgetASCII(mlu, "en", "AU", nullptr, 0);
    if (size == 0)
        return {};
    std::string text(size, '\0');
    cmsMLUgetASCII(mlu, "en", "AU", text.data(), size);
    while (!text.empty() && text.back() == '\0')
        text.pop_back();
    return text;
}

// Skips tags that are absent or cannot be read. The list holds pointers owned by the profile, so
// it must not be used after the profile is closed.
TagList readTags(cmsHPROFILE profile, std::span<const cmsTagSignature> signatures)
{
    TagList tags;
    if (profile == nullptr)
        return tags;
    for (const cmsTagSignature signature : signatures) {
        if (!cmsIsTag(profile, signature))
            continue;
        if (const void* data = cmsReadTag(profile, signature))
            tags.emplace(signature, data);
    }
    return tags;
}

TagList readColorantTags(cmsHPROFILE profile)
{
    return readTags(profile, kColorantSignatures);
}

TagList readToneCurveTags(cmsHPROFILE profile)
{
    return readTags(profile, kToneCurveSignatures);
}

// Gives a default Curve for null, for curves not made of a single parametric segment, such as
// sampled tables, and for types not listed below, which include the negative numbers of inverse
// curves.
Curve toneCurveParameters(const cmsToneCurve* curve) noexcept
{
    if (curve == nullptr)
        return {};
    const cmsInt32Number type = cmsGetToneCurveParametricType(curve);
    const cmsFloat64Number* parameters = cmsGetToneCurveParams(curve);
    if (parameters == nullptr)
        return {};
    const Curve::Type* known = nullptr;
    switch (type) {
    case 1: known = &Curve::Type1; break;
    case 2: known = &Curve::Type2; break;
    case 3: known = &Curve::Type3; break;
    case 4: known = &Curve::Type4; break;
    case 5: known = &Curve::Type5; break;
    case 6: known = &Curve::Type6; break;
    case 7: known = &Curve::Type7; break;
    case 8: known = &Curve::Type8; break;
    case 108: known = &Curve::Type108; break;
    default: return {};
    }
    Curve result;
    result.type = *known;
    // Bounded by the array as well as by the type; parameters past the type's count keep their
    // default values.
    for (std::uint64_t i = 0; i < known->count && i < result.parameters.size(); ++i)
        result.parameters[i] = parameters[i];
    return result;
}

// Signature 0x7258595A prints as "rXYZ". If one of the four bytes is not printable ASCII, the
// whole value is printed as a signed decimal number.
std::string debugEnum(cmsTagSignature signature)
{
    const auto value = static_cast<std::uint32_t>(signature);
    char text[5] = {static_cast<char>(value >> 24), static_cast<char>(value >> 16), static_cast<char>(value >> 8),
                    static_cast<char>(value), '\0'};
    for (int i = 0; i < 4; ++i)
        if (static_cast<unsigned char>(text[i]) < 0x20 || static_cast<unsigned char>(text[i]) > 0x7E)
            return std::to_string(static_cast<std::int32_t>(value));
    return text;
}

std::string debugProfile(const Profile& profile, int)
{
    if (profile.empty())
        return "\t\tNULL Profile\n";
    cmsHPROFILE handle = profile.handle();
    std::ostringstream out;
    const ProfileSpace space = spaceOf(handle);
    out << "\t\tSpace: " << (space == ProfileSpace::RGB ? "RGB" : space == ProfileSpace::Grey ? "Grey" : "Unspecified")
        << '\n';
    static const char* const intents[] = {"Perceptual", "Relative", "Saturation", "Absolute"};
    // Read from the header directly, since the texts above are indexed by the ICC number and not
    // by Intent.
    const cmsUInt32Number icc = cmsGetHeaderRenderingIntent(handle);
    out << "\t\tIntent: " << (icc <= 3 ? intents[icc] : "Unspecified") << '\n';
    const auto tag = profileNameTag(handle);
    out << "\t\tName: "
        << (tag && *tag >= 1 && *tag <= kBuiltInProfileCount ? toString(static_cast<Name>(*tag)) : "Unspecified")
        << '\n';
    if (const std::string text = readText(handle, cmsSigProfileDescriptionTag); !text.empty())
        out << "\t\tDescription: " << text << '\n';
    if (const std::string text = readText(handle, cmsSigCopyrightTag); !text.empty())
        out << "\t\tCopyright: " << text << '\n';

    const TagList colorants = readColorantTags(handle);
    if (!colorants.empty()) {
        out << "\t\tColorants:\n";
        for (const auto& [signature, data] : colorants) {
            const auto* xyz = static_cast<const cmsCIEXYZ*>(data);
            out << "\t\t\t" << debugEnum(signature) << ": X=" << xyz->X << " Y=" << xyz->Y << " Z=" << xyz->Z << '\n';
        }
    }
    const TagList curves = readToneCurveTags(handle);
    if (!curves.empty()) {
        out << "\t\tTone Curves:\n";
        // One letter per parameter, with the exponent g first; the limit of 10 in the loop is the
        // length of this string.
        static constexpr char letters[] = "gabcdefghi";
        for (const auto& [signature, data] : curves) {
            const Curve curve = toneCurveParameters(static_cast<const cmsToneCurve*>(data));
            out << "\t\t\t" << debugEnum(signature) << ": type=" << curve.type.identifier << ' ';
            for (std::uint64_t i = 0; i < curve.type.count && i < 10; ++i)
                out << letters[i] << '=' << curve.parameters[i] << ' ';
            out << '\n';
        }
    }
    // Moving the stream lets str() hand over its buffer instead of copying it.
    return std::move(out).str();
}

} // namespace Detail

} // namespace TarvoCore::Foundation::Colorimetry
