#pragma once
// Which colour types and colour formats each file format stores as they are,
// which stored form replaces one it cannot hold, and the two build warnings
// that tell about replacements and about images with nothing visible.
//
//   Action::BuildFormatSupport png = Action::formatSupportFor(Data::BuildFormatPNG{});
//   png.colorFormats;                               // Unspecified, Y, YA, RGB, RGBA
//   png.nearestFormat(Image::Channel::Format::DS);  // YA
//   std::string text = Action::formatSubstitutionMessage(task);   // "" when nothing is replaced
//   Action::reportFormatSubstitution(task, issue, reported, result);  // once per task and build
//   Action::reportEmptyImage(path, issue, reported, result);          // once per layer and build
//
// Failure contract: nothing here throws except std::bad_alloc. Stored
// enumeration values outside their range count as Unspecified.

#include "TarvoCore/action/BuildReported.hpp"
#include "TarvoCore/action/BuildResult.hpp"
#include "TarvoCore/data/BuildFormat.hpp"
#include "TarvoCore/data/BuildGroup.hpp"
#include "TarvoCore/data/Enumerations.hpp"
#include "TarvoCore/image/Channel.hpp"

#include <string>
#include <vector>

namespace TarvoCore::Action {

struct BuildFormatSupport {
    using NearestType = Foundation::Image::Channel::Type (*)(Foundation::Image::Channel::Type) noexcept;
    using NearestFormat = Foundation::Image::Channel::Format (*)(Foundation::Image::Channel::Format) noexcept;

    std::string formatName{};
    bool hasColorType = false;
    bool hasAlphaFilter = false;
    std::vector<Enum::ColorType> colorTypes{};
    std::vector<Enum::ColorFormat> colorFormats{};
    NearestType nearestType = nullptr;
    NearestFormat nearestFormat = nullptr;
};

[[nodiscard]] BuildFormatSupport formatSupportFor(const Data::BuildFormatVariant& format);

// "The task "<name>" asks for <value> color type, which <format> cannot
// store. <nearest> was used." and " It also asks for ..." for each further
// replaced option; empty when the format stores everything the task asks for.
[[nodiscard]] std::string formatSubstitutionMessage(const Data::BuildTask& task);

// Appends the formatOptionSubstituted warning for the task, once per build.
// The template keeps its task, group, task index and related layers.
void reportFormatSubstitution(const Data::BuildTask& task, BuildIssue issue, BuildReported& reported,
                              BuildResult& result);

// Appends the emptyImage warning for the layer, once per build. The template
// keeps its layer and group.
void reportEmptyImage(const Foundation::Locator::IndexPath& path, BuildIssue issue, BuildReported& reported,
                      BuildResult& result);

} // namespace TarvoCore::Action
