#pragma once
// Shared by the tests of the canvas controller: a document read from
// document text.

#include "TarvoCore/data/Document.hpp"
#include "TarvoCore/file/Unserialiser.hpp"

#include <cstddef>
#include <span>
#include <stdexcept>
#include <string>
#include <utility>

namespace TarvoTest::Graphics {

// Throws the reader's message when the text does not read.
[[nodiscard]] inline TarvoCore::Data::Document documentFromText(const std::string& text)
{
    auto document = TarvoCore::Action::File::Tarvo::Unserialiser::Load<TarvoCore::Data::Document>(
        std::as_bytes(std::span(text.data(), text.size())));
    if (!document) {
        throw std::runtime_error(document.error());
    }
    return std::move(*document);
}

} // namespace TarvoTest::Graphics
