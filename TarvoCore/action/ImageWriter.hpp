#pragma once
// Writes one finished image to one file in the format a build task asks for.
//
//   std::string error = Action::writeImage(image, renderProfile, job.profile, task.formatOptions, job.outputURI);
//   if (!error.empty()) { /* "Could not write "<file>": " + error */ }
//
// The pixels are converted from the source profile to the target profile
// and to what the format stores, encoded with the task's settings into a
// temporary file beside the target, and renamed over the target only once
// every byte is on disk: a failed write leaves no partial file, and an older
// file of that name stays as it was.
//
// Failure contract: returns "" on success or a one-line reason, in this
// order of checks: the folder could not be made (the folder message of
// createParentDirectories), the output could not be opened (the stream's
// reason), the codec refused or a write failed (the codec's or the stream's
// reason), the file could not be published (the commit's reason). Never
// throws for a write failure; std::bad_alloc escapes.

#include "TarvoCore/data/BuildFormat.hpp"
#include "TarvoCore/foundation/URI.hpp"
#include "TarvoCore/image/Profile.hpp"
#include "TarvoCore/image/Storage.hpp"

#include <string>

namespace TarvoCore::Action {

[[nodiscard]] std::string writeImage(const Foundation::Image::Container::StorageVariant& image,
                                     const Foundation::Colorimetry::Profile& sourceProfile,
                                     const Foundation::Colorimetry::Profile& targetProfile,
                                     const Data::BuildFormatVariant& format, const Foundation::Locator::URI& uri);

} // namespace TarvoCore::Action
