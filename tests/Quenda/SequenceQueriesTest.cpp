/*
 * Checks small queries over sequences: index validity, a subscript that returns an empty optional
 * when out of range, offsets of matching elements, and filtering by type. The index functions
 * respect a slice's own bounds, while offsetsWhere counts from the start of whatever it walks. The
 * type filters keep the source order and drop what does not match.
 */
#include "Quenda/SequenceQueries.hpp"

#include <gtest/gtest.h>

#include <list>
#include <stdexcept>
#include <string>

namespace {

TEST(SequenceQueries, IndexValidityAndRange) {
    std::vector<int> const v{4, 5, 6};
    std::vector<int> const empty;
    EXPECT_TRUE(Quenda::isValidIndex(v, 0));
    EXPECT_TRUE(Quenda::isValidIndex(v, 2));
    EXPECT_FALSE(Quenda::isValidIndex(v, 3));
    // Negative indices are accepted as input and reported invalid, so a caller need not check the
    // sign first.
    EXPECT_FALSE(Quenda::isValidIndex(v, -1));
    EXPECT_FALSE(Quenda::isValidIndex(empty, 0));
    EXPECT_EQ(Quenda::indexRange(v), (Quenda::IndexRange{0, 3}));
    EXPECT_EQ(Quenda::indexRange(empty), (Quenda::IndexRange{0, 0}));
}

TEST(SequenceQueries, SafeSubscriptOnArraysAndSlices) {
    std::vector<std::string> const v{"a", "b", "c", "d", "e", "f", "g"};
    EXPECT_EQ(Quenda::safeAt(v, -1), std::nullopt);
    EXPECT_EQ(Quenda::safeAt(v, 7), std::nullopt);
    EXPECT_EQ(Quenda::safeAt(v, 6), std::optional<std::string>("g"));
    // A slice keeps the indices of its base array: it runs from 5 up to but not including 7, so 0
    // is out of range and 5 reads "f".
    Quenda::ArraySlice<std::string> const slice{v, 5, 7};
    EXPECT_EQ(Quenda::indexRange(slice), (Quenda::IndexRange{5, 7}));
    EXPECT_EQ(Quenda::safeAt(slice, 0), std::nullopt);
    EXPECT_EQ(Quenda::safeAt(slice, 5), std::optional<std::string>("f"));
    EXPECT_EQ(Quenda::safeAt(slice, 7), std::nullopt);
}

TEST(SequenceQueries, OffsetsWhere) {
    // A list has no random access, so this also shows that walking forward is enough. 8, 9 and 10
    // sit at offsets 1, 3 and 4.
    std::list<int> const values{3, 8, 1, 9, 10};
    EXPECT_EQ(Quenda::offsetsWhere(values, [](int x) { return x > 5; }), (std::vector<std::size_t>{1, 3, 4}));
    EXPECT_TRUE(Quenda::offsetsWhere(std::list<int>{}, [](int) { return true; }).empty());
}

TEST(SequenceQueries, OffsetsWhereStopsAtThrownError) {
    std::vector<int> const values{1, 2, 3, 4, 5};
    int calls = 0;
    auto const test = [&](int x) {
        ++calls;
        if (x == 3) {
            throw std::runtime_error("third");
        }
        return true;
    };
    EXPECT_THROW((void)Quenda::offsetsWhere(values, test), std::runtime_error);
    // The error leaves on the third element, so 4 and 5 are never tested.
    EXPECT_EQ(calls, 3);
}

// The virtual destructor makes the type polymorphic, which a checked downcast to Circle needs.
struct Shape {
    virtual ~Shape() = default;
};
struct Circle : Shape {
    double radius = 1;
};
struct Square : Shape {};

TEST(SequenceQueries, ElementsOfType) {
    auto const c1 = std::make_shared<Circle>();
    auto const c2 = std::make_shared<Circle>();
    std::vector<std::shared_ptr<Shape>> const shapes{c1, std::make_shared<Square>(), nullptr, c2};
    auto const circles = Quenda::elementsOfType<std::shared_ptr<Circle>>(shapes);
    ASSERT_EQ(circles.size(), 2u);
    EXPECT_EQ(circles[0], c1);
    EXPECT_EQ(circles[1], c2);

    std::vector<std::any> const values{1, std::string("x"), 2.5, 7};
    // The stored type must match exactly: 2.5 is dropped, not converted to 2.
    EXPECT_EQ(Quenda::elementsOfType<int>(values), (std::vector<int>{1, 7}));
    std::vector<std::variant<int, std::string>> const mixed{std::string("a"), 3, std::string("b")};
    EXPECT_EQ(Quenda::elementsOfType<std::string>(mixed), (std::vector<std::string>{"a", "b"}));
}

TEST(SequenceQueries, ValuesAtSkipsElementsTheProjectionDoesNotReach) {
    struct Row {
        std::optional<std::any> payload;
    };
    // A row is skipped when its payload is absent and also when it holds another type.
    std::vector<Row> const rows{{std::any(3)}, {std::nullopt}, {std::any(std::string("no"))}, {std::any(5)}};
    auto const values = Quenda::valuesAt<int>(rows, [](Row const& r) { return r.payload; });
    EXPECT_EQ(values, (std::vector<int>{3, 5}));
}

} // namespace
