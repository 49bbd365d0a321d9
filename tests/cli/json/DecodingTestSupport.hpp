#pragma once
// What the decoding tests share: JSON from text, and the object or key a
// client object holds under a name.

#include "TarvoCLI/json/JSONValue.hpp"
#include "TarvoCore/api/TarvoCoreDataKey.hpp"
#include "TarvoCore/api/TarvoCoreObject.hpp"
#include "TarvoCore/api/TarvoCoreValue.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string_view>

namespace DecodingTestSupport {

inline TarvoCLI::JSON::JSONValue parse(std::string_view text) {
    auto value = TarvoCLI::JSON::JSONValue::fromText(text);
    EXPECT_TRUE(value.has_value()) << text;
    return value ? std::move(*value) : TarvoCLI::JSON::JSONValue();
}

inline std::shared_ptr<TarvoCoreObject> objectAt(TarvoCoreObject& object, std::string_view name) {
    const TarvoCoreValue value = object.valueForKey(name);
    const auto* held = std::get_if<std::shared_ptr<TarvoCoreObject>>(&value);
    return held != nullptr ? *held : nullptr;
}

inline std::shared_ptr<TarvoCoreDataKey> keyAt(TarvoCoreObject& object, std::string_view name) {
    const TarvoCoreValue value = object.valueForKey(name);
    const auto* held = std::get_if<std::shared_ptr<TarvoCoreDataKey>>(&value);
    return held != nullptr ? *held : nullptr;
}

} // namespace DecodingTestSupport
