/*
 * Checks how typed constant values become the type code, byte size, index and raw bytes that a
 * function constant carries. Scalars and vectors of one to four elements are covered, first
 * through sample values and then through the mapping from kind number to data type. The closing
 * test turns a list of constants into a set and expects no set for an empty list.
 */
#include "TarvoCore/gpu/software/FunctionConstants.hpp"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
    namespace Software = TarvoCore::Foundation::GPU::Software;
    namespace Common = TarvoCore::Foundation::GPU::Common;

    TEST(FunctionConstantsTest, ValuesGiveTheirTypeAndBytes)
    {
        struct Case
        {
            Common::ConstantValue value;
            std::uint32_t type;
            std::uint32_t size;
        };
        // Sizes are tightly packed: three 64-bit elements take 24 bytes, not 32, and three halves
        // take 6. A float and a vector of one float share type 3 and size 4.
        const Case cases[] = {
            {true, 53, 1},
            {Common::PackedVector<bool, 4>{{true, false, true, true}}, 56, 4},
            {std::int8_t{-3}, 45, 1},
            {Common::PackedVector<std::int16_t, 2>{}, 38, 4},
            {std::int32_t{7}, 29, 4},
            {Common::PackedVector<std::int64_t, 3>{}, 83, 24},
            {std::uint8_t{1}, 49, 1},
            {Common::PackedVector<std::uint16_t, 4>{}, 44, 8},
            {Common::PackedVector<std::uint32_t, 3>{{1, 2, 3}}, 35, 12},
            {Common::PackedVector<std::uint64_t, 4>{}, 88, 32},
            {Common::ConstantHalf(1.5f), 16, 2},
            {Common::PackedVector<Common::ConstantHalf, 3>{}, 18, 6},
            {2.5f, 3, 4},
            {Common::PackedVector<float, 1>{{2.5f}}, 3, 4},
            {Common::PackedVector<float, 4>{}, 6, 16},
        };
        for (const Case& c : cases)
        {
            // The 4 is the constant's index, which must pass through unchanged whatever the
            // value's type is.
            const Software::FunctionConstant constant = Software::makeFunctionConstant({c.value, 4});
            EXPECT_EQ(static_cast<std::uint32_t>(constant.type), c.type) << "kind " << c.value.index();
            EXPECT_EQ(constant.size, c.size) << "kind " << c.value.index();
            EXPECT_EQ(constant.index, 4u);
        }
    }

    TEST(FunctionConstantsTest, EveryKindHasATypeAndTheVectorOfOneSharesTheScalars)
    {
        // The 55 kinds are 11 element types with five shapes each: the scalar, then vectors of one
        // to four. A new element type or shape changes this bound and the step of five below.
        for (std::size_t kind = 0; kind < 55; ++kind)
        {
            EXPECT_NE(Software::dataTypeOfKind(kind), Software::DataType::None) << kind;
            // Remainder 1 is the vector of one, directly after its scalar, so kind - 1 cannot go
            // below zero.
            if (kind % 5 == 1)
            {
                EXPECT_EQ(Software::dataTypeOfKind(kind), Software::dataTypeOfKind(kind - 1)) << kind;
            }
        }
        // The first number past the last kind gives None instead of reading beyond the mapping.
        EXPECT_EQ(Software::dataTypeOfKind(55), Software::DataType::None);
    }

    TEST(FunctionConstantsTest, BytesAreTheValuesOwn)
    {
        const Software::FunctionConstant a = Software::makeFunctionConstant({2.5f, 0});
        float read = 0;
        // The constant stores plain bytes, so they are copied into a float rather than read
        // through a cast pointer, which could break alignment and aliasing rules.
        std::memcpy(&read, a.data().data(), sizeof read);
        EXPECT_EQ(read, 2.5f);
        const Software::FunctionConstant b =
            Software::makeFunctionConstant({Common::PackedVector<std::uint32_t, 3>{{1, 2, 3}}, 0});
        std::uint32_t values[3] = {};
        std::memcpy(values, b.data().data(), sizeof values);
        // The third element lies at byte 8, so this also shows that the elements follow each other
        // without gaps.
        EXPECT_EQ(values[2], 3u);
        const Software::FunctionConstant flag = Software::makeFunctionConstant({true, 1});
        EXPECT_EQ(flag.data().size(), 1u);
        EXPECT_EQ(flag.data()[0], std::byte{1});
    }

    TEST(FunctionConstantsTest, NoConstantsGiveNoSetAtAll)
    {
        // An empty list gives no value at all, which differs from a set of size zero; callers must
        // test for it before using the set.
        EXPECT_FALSE(Software::makeFunctionConstants({}).has_value());
        const std::vector<Common::ConstantValueDescriptor> list = {{std::int32_t{1}, 0}, {true, 1}};
        const auto set = Software::makeFunctionConstants(list);
        ASSERT_TRUE(set.has_value());
        ASSERT_EQ(set->size(), 2u);
        // The set keeps the order of the list, and each entry keeps the index it was given.
        EXPECT_EQ((*set)[1].type, Software::DataType::Bool);
        EXPECT_EQ((*set)[1].index, 1u);
    }
} // namespace
