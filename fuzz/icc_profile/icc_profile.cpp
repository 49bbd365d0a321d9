// ICC profile loading: any bytes either load as a profile whose queries all
// answer, or give an error text.
#include "../common/FuzzEntry.hpp"

#include "TarvoCore/image/Profile.hpp"

using namespace TarvoCore::Foundation::Colorimetry;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto profile = loadProfile(std::span(data, size));
    if (!profile)
        return 0;
    (void)profile->intent();
    (void)profile->name();
    (void)profile->colorGamut();
    (void)profile->colorCurves();
    (void)profile->greyCurve();
    (void)profile->description();
    (void)profile->asGrey();
    (void)deduceProfileName(*profile);
    (void)Detail::debugProfile(*profile);
    (void)profile->iccData();
    return 0;
}
