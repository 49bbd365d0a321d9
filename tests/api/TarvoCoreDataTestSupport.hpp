#pragma once
// Shared by the tests of the data classes: the literal of an expression,
// the value of an object's key, the check of the default colour, the check of client enumeration numbers
// against the model's, and the check of an unwrap failure's text.

#include "TarvoCore/api/TarvoCoreColor.hpp"
#include "TarvoCore/api/TarvoCoreDataExpression.hpp"
#include "TarvoCore/foundation/Debug.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>

namespace TarvoTest::Api {

// The number of a literal expression; -999 for an equation.
[[nodiscard]] inline double literal(const std::shared_ptr<TarvoCoreDataExpressionVariant>& expression)
{
    const auto value = std::dynamic_pointer_cast<TarvoCoreDataExpressionValue>(expression->object());
    return value ? value->value() : -999.0;
}

// The value of an object's key.
template <typename Object>
[[nodiscard]] std::uint64_t keyOf(const std::shared_ptr<Object>& object)
{
    return object->key()->impl().value;
}

// Checks that the colour is opaque black in the extended sRGB space, the
// colour of every new colour variant.
inline void expectOpaqueBlackInExtendedSRGB(const TarvoCoreColor& color)
{
    ASSERT_TRUE(color);
    EXPECT_EQ(color->colorSpace()->name(), std::string("kCGColorSpaceExtendedSRGB"));
    ASSERT_EQ(color->components().size(), 4u);
    const double black[] = {0, 0, 0, 1};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(color->components()[i], black[i]);
    }
}

// A client enumeration case, the model's number for the same case, and the
// number both must be.
struct EnumCase {
    NSUInteger client;
    std::uint32_t model;
    NSUInteger number;
};

inline void expectEnumNumbers(std::initializer_list<EnumCase> cases)
{
    for (const EnumCase& entry : cases) {
        EXPECT_EQ(entry.client, entry.number);
        EXPECT_EQ(entry.model, entry.number);
    }
}

// Runs the call and checks that it threw the critical unwrap failure for
// the class name, with the routine's text as its function.
template <typename Call>
void expectUnwrapFailure(Call call, const std::string& className, const std::string& function)
{
    try {
        call();
        ADD_FAILURE() << "no error for " << className;
    } catch (const TarvoCore::Foundation::Debug::Exception& error) {
        const std::string text = error.what();
        EXPECT_NE(text.find("Failed to unwrap object, because the type " + className + " is not supported."),
                  std::string::npos)
            << text;
        EXPECT_NE(text.find(function), std::string::npos) << text;
        EXPECT_NE(text.find("critical"), std::string::npos) << text;
    }
}

} // namespace TarvoTest::Api
