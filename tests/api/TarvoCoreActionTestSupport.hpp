#pragma once
// Shared by the tests of the action classes: a client document read from
// document text.

#include "TarvoCore/api/TarvoCoreActionDocument.hpp"

#include <cstddef>
#include <memory>
#include <stdexcept>
#include <string>

namespace TarvoTest::Api {

[[nodiscard]] inline std::shared_ptr<TarvoCoreDataDocument> documentFromText(const std::string& text)
{
    const TarvoCoreData bytes(reinterpret_cast<const std::byte*>(text.data()),
                              reinterpret_cast<const std::byte*>(text.data() + text.size()));
    auto document = TarvoCoreActionDocument::init()->openDocumentFromData(bytes, nullptr);
    if (!document) {
        throw std::runtime_error("the test document does not read");
    }
    return document;
}

} // namespace TarvoTest::Api
