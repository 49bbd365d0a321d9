#include "Quenda/platform/Object.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using Quenda::Platform::Object;

TEST(Object, KeepsAssociatedValuesByKeyAndType) {
    static const char first = 0;
    static const char second = 0;
    auto object = std::make_shared<Object>();
    EXPECT_EQ(object->associatedValue<int>(&first), nullptr);
    object->setAssociatedValue(&first, 3);
    object->setAssociatedValue(&second, std::string("text"));
    ASSERT_NE(object->associatedValue<int>(&first), nullptr);
    EXPECT_EQ(*object->associatedValue<int>(&first), 3);
    EXPECT_EQ(object->associatedValue<std::string>(&first), nullptr);  // another type
    EXPECT_EQ(*object->associatedValue<std::string>(&second), "text");
    object->setAssociatedValue(&first, 4);
    EXPECT_EQ(*object->associatedValue<int>(&first), 4);
    object->setAssociatedValue(&first, std::any());
    EXPECT_EQ(object->associatedValue<int>(&first), nullptr);

    auto other = std::make_shared<Object>();
    EXPECT_TRUE(object->isEqual(object.get()));
    EXPECT_FALSE(object->isEqual(other.get()));
}
