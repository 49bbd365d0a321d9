// Document files from anywhere: the reader must turn any bytes into a
// document, a snippet or an error text, and whatever it reads must save to
// a file that reads back and saves to the same text again.
#include "../common/FuzzEntry.hpp"

#include "TarvoCore/file/Serialiser.hpp"
#include "TarvoCore/file/Unserialiser.hpp"

#include <cstdlib>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace Data = TarvoCore::Data;
namespace Serialiser = TarvoCore::Action::File::Tarvo::Serialiser;
namespace Unserialiser = TarvoCore::Action::File::Tarvo::Unserialiser;

namespace {

std::vector<std::byte> save(const Data::TarvoDocumentVariant& value) {
    Data::SerialiserOptions options;
    options.saveAllNodes = true;
    options.saveAllKeys = true;
    return std::visit([&](const auto& root) { return Serialiser::SaveData(std::cref(root), options); }, value);
}

} // namespace

// Loading and saving build the built-in colour profiles and the reader's
// name tables once per process: do it before the first input.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    static constexpr std::string_view warmUp =
        R"(<?xml version="1.0" encoding="utf-8"?>)"
        R"(<tarvo xmlns="https://dravik.com/tarvo" xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance">)"
        R"(<document><size>800 600</size><constantList><constant xsi:type="Data.ConstantColor"><name>c</name>)"
        R"(<color><profile>DisplayP3</profile><components>1 0 0 1</components></color></constant>)"
        R"(</constantList><pageList><page><layerList><layer><content xsi:type="Data.PagePathShape">)"
        R"(<path>M 0 0 C 1 2 3 4 5 5 R 2.5 7 1 9 0 Z</path></content></layer></layerList></page></pageList>)"
        R"(</document></tarvo>)";
    LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(warmUp.data()), warmUp.size());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Data::UnserialiserOptions options;
    options.maxDocumentBytes = std::uint64_t{16} << 20;
    const auto bytes = std::as_bytes(std::span(data, size));
    const Unserialiser::Result first = Unserialiser::Load(bytes, options);
    if (!first) {
        if (first.error().empty()) {
            std::abort();
        }
        return 0;
    }
    const std::vector<std::byte> text = save(*first);
    const Unserialiser::Result second = Unserialiser::Load(text, options);
    if (!second || second->index() != first->index()) {
        std::abort();
    }
    if (save(*second) != text) {
        std::abort();
    }
    return 0;
}
