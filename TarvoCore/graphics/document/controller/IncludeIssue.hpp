#pragma once
// One include of a document that could not be shown as asked, as the
// document controller reports it to the client: the include layer at the top
// level of the controller (nested includes are reported under it), its page,
// where the failing include points, why, and the chain of documents that
// led to it.

#include "TarvoCore/foundation/HashKey.hpp"
#include "TarvoCore/foundation/URI.hpp"
#include "TarvoCore/graphics/document/include/IncludeStatus.hpp"

#include <string>
#include <vector>

namespace TarvoCore::Graphics::Document {

struct IncludeIssue {
    Foundation::Hash::Key layerKey{};
    Foundation::Hash::Key pageKey{};
    Foundation::Locator::URI resolvedURL{};
    IncludeStatus status = IncludeStatus::unset;
    std::string statusDetail{};
    std::vector<Foundation::Locator::URI> chain{};
};

} // namespace TarvoCore::Graphics::Document
