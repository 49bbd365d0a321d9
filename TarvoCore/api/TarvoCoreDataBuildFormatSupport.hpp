#pragma once
// Which colour types and colour formats an image format writes, and which
// it writes in place of others. A value class over a copy of the build
// pipeline's support record.
//
//   auto support = TarvoCoreDataBuildFormatSupport::initWithSupport(Action::formatSupportFor(format));
//   support->supportsColorFormat(7);            // RGBA
//   support->colorFormatSubstitutedFor(9);      // what DS is written as
//   support->alphaFilterAppliesToColorFormat(6);
//
// A plain `init` object has nil arrays, supports nothing and returns every
// argument unchanged. Failure contract: nothing throws except std::bad_alloc.

#include "TarvoCore/action/FormatSupport.hpp"
#include "TarvoCore/api/TarvoCoreObject.hpp"

#include <memory>
#include <optional>
#include <vector>

class TarvoCoreDataBuildFormatSupport final : public TarvoCoreObject {
public:
    [[nodiscard]] std::string_view className() const noexcept override { return "TarvoCoreDataBuildFormatSupport"; }

    [[nodiscard]] static std::shared_ptr<TarvoCoreDataBuildFormatSupport> init();
    [[nodiscard]] static std::shared_ptr<TarvoCoreDataBuildFormatSupport>
    initWithSupport(const TarvoCore::Action::BuildFormatSupport& support);

    [[nodiscard]] bool supportsColorType(NSUInteger type) const noexcept;
    [[nodiscard]] bool supportsColorFormat(NSUInteger format) const noexcept;
    [[nodiscard]] NSUInteger colorTypeSubstitutedFor(NSUInteger type) const noexcept;
    [[nodiscard]] NSUInteger colorFormatSubstitutedFor(NSUInteger format) const noexcept;
    [[nodiscard]] bool alphaFilterAppliesToColorFormat(NSUInteger format) const noexcept;

    [[nodiscard]] const std::optional<std::vector<NSUInteger>>& colorTypes() const noexcept { return colorTypes_; }
    [[nodiscard]] const std::optional<std::vector<NSUInteger>>& colorFormats() const noexcept { return colorFormats_; }

private:
    TarvoCore::Action::BuildFormatSupport support_{};
    std::optional<std::vector<NSUInteger>> colorTypes_{};
    std::optional<std::vector<NSUInteger>> colorFormats_{};
};
