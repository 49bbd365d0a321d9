#pragma once

// The one colour-management library context of the process.
//
//   cmsContext context = TarvoCore::Foundation::Colorimetry::sharedContext();
//
// Every profile and transform is made in this context. It carries two
// plug-ins of ours: a parametric tone-curve evaluator that extends every curve
// to negative values by odd symmetry (so extended-range colours survive every
// transform), and the private tag "tvPN" that records which built-in profile a
// profile is. Out-of-gamut colours of a gamut check come out as mid-grey
// (alarm codes 0x8000). Errors the library reports go to the error log; they
// are never thrown from the handler.
//
// Failure contract: sharedContext() throws Debug::Exception ("critical",
// "Failed to create a colorimetry context.\n") when the context cannot be
// made; the next call tries again. Once made, the context lives until exit.

#include <lcms2.h>

#include <cstdint>

namespace TarvoCore::Foundation::Colorimetry {

[[nodiscard]] cmsContext sharedContext();

// The signature of the private profile-name tag and of its tag type.
inline constexpr cmsTagSignature kProfileNameTag = static_cast<cmsTagSignature>(0x7476504E); // 'tvPN'

namespace Detail {

[[nodiscard]] cmsContext makeContext();

[[nodiscard]] double parametricCurveEvaluatorCallback(int type, const double parameters[], double x);

} // namespace Detail

} // namespace TarvoCore::Foundation::Colorimetry
