#pragma once
// Shared by the tests of the material classes: the literal of an expression,
// the value of a key, and the check of an unwrap failure's text.

#include "TarvoCore/api/TarvoCoreDataExpression.hpp"
#include "TarvoCore/foundation/Debug.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

namespace TarvoTest::Material {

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

// Runs the call and checks that it threw the critical unwrap failure for
// the class name, with the routine's name in its text.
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

} // namespace TarvoTest::Material
