#pragma once

// The kit's value geometry: points, sizes, rectangles and edge insets of
// 64-bit components, their measures and operators, centring with rounding to
// device pixels, insetting, and the scaling concept `Multiplicable`.
//
//   using namespace Quenda;
//   Rect const container{{100, 50}, {30, 30}};
//   Rect const icon = container.pixelAlignedCenteredRect({10, 10}, 2);   // (110, 60, 10, 10)
//   Rect const inner = Rect{{0, 0}, {20, 20}}.inset({1, 2, 3, 4}, true); // (2, 1, 14, 16)
//   Size const twice = Size{3, 4} * 2;                                   // (6, 8)
//
// Measures (minX, midX, maxX, width and their y twins) are those of the
// standardized rectangle, negative sizes folded over; components (origin.x,
// size.width, ...) are the stored values. The null rectangle has infinite
// origin components and a zero size. Every function is pure and never fails
// (but for the misuse named at horizontal centring); NaN components travel
// through the arithmetic as IEEE arithmetic carries them.

#include <concepts>
#include <optional>

namespace Quenda {

struct Point {
    double x = 0;
    double y = 0;

    [[nodiscard]] static Point minimum(Point a, Point b) noexcept;
    [[nodiscard]] static Point maximum(Point a, Point b) noexcept;
    [[nodiscard]] Point scaled(double k) const noexcept { return {k * x, k * y}; }

    friend Point operator+(Point a, Point b) noexcept { return {a.x + b.x, a.y + b.y}; }
    friend Point operator-(Point a, Point b) noexcept { return {a.x - b.x, a.y - b.y}; }
    Point& operator+=(Point b) noexcept { return *this = *this + b; }
    Point& operator-=(Point b) noexcept { return *this = *this - b; }
    friend bool operator==(Point, Point) noexcept = default;
};

struct EdgeInsets;

struct Size {
    double width = 0;
    double height = 0;

    [[nodiscard]] bool hasArea() const noexcept { return width != 0 && height != 0; }
    [[nodiscard]] Size inset(EdgeInsets const& insets) const noexcept;
    [[nodiscard]] Size scaled(double k) const noexcept { return {k * width, k * height}; }
    friend bool operator==(Size, Size) noexcept = default;
};

// Top, left, bottom, right, in that order.
struct EdgeInsets {
    double top = 0;
    double left = 0;
    double bottom = 0;
    double right = 0;

    [[nodiscard]] double horizontal() const noexcept { return left + right; }
    [[nodiscard]] double vertical() const noexcept { return top + bottom; }
    [[nodiscard]] Size size() const noexcept { return {left + right, top + bottom}; }
    friend EdgeInsets operator-(EdgeInsets const& e) noexcept { return {-e.top, -e.left, -e.bottom, -e.right}; }
    // Component by component: a NaN component makes two insets unequal.
    friend bool operator==(EdgeInsets const&, EdgeInsets const&) noexcept = default;
};

// A closed range [lo, hi] of horizontal positions.
struct ClosedRange {
    double lo = 0;
    double hi = 0;
};

struct Rect {
    Point origin;
    Size size;

    // (+inf, +inf, 0, 0).
    [[nodiscard]] static Rect null() noexcept;
    [[nodiscard]] bool isNull() const noexcept;

    [[nodiscard]] Rect standardized() const noexcept;
    [[nodiscard]] double minX() const noexcept;
    [[nodiscard]] double midX() const noexcept;
    [[nodiscard]] double maxX() const noexcept;
    [[nodiscard]] double minY() const noexcept;
    [[nodiscard]] double midY() const noexcept;
    [[nodiscard]] double maxY() const noexcept;
    [[nodiscard]] double width() const noexcept;
    [[nodiscard]] double height() const noexcept;

    [[nodiscard]] Point center() const noexcept { return {midX(), midY()}; }
    [[nodiscard]] Point maxPoint() const noexcept { return {maxX(), maxY()}; }

    // The smallest rectangle with whole-number edges that contains this one;
    // the null rectangle stays null.
    [[nodiscard]] Rect integral() const noexcept;
    // For k > 0 the integral of the rectangle scaled by k, scaled back by 1/k;
    // for k <= 0 (and NaN) the rectangle unchanged.
    [[nodiscard]] Rect integral(double scale) const noexcept;

    // A rectangle of `size` centred in this one, its origin snapped to device
    // pixels of the scale and, for a scale above 0, made integral in pixels.
    [[nodiscard]] Rect pixelAlignedCenteredRect(Size size, double scale) const noexcept;
    // `rect` moved horizontally to the centre of this one, optionally clamped
    // to the range; a range with a NaN bound or lo > hi stops through
    // fatalError.
    [[nodiscard]] Rect pixelAlignedHorizontallyCenteredRect(Rect rect, double scale,
                                                            std::optional<ClosedRange> range = std::nullopt) const noexcept;
    // `rect` moved vertically to the centre of this one.
    [[nodiscard]] Rect pixelAlignedVerticallyCenteredRect(Rect rect, double scale) const noexcept;

    // The integral of the rectangle shrunk by the insets; the bottom inset
    // moves the origin unless the coordinates are flipped (y grows downwards).
    [[nodiscard]] Rect inset(EdgeInsets const& insets, bool flipped) const noexcept;
    [[nodiscard]] Rect outset(EdgeInsets const& insets, bool flipped) const noexcept;
    // Moved so that it lies inside `bounds` where it can; the left and top
    // edges win when it is larger than the bounds.
    [[nodiscard]] Rect constrained(Rect const& bounds) const noexcept;
    // Both size components non-zero (NaN counts as non-zero).
    [[nodiscard]] bool hasArea() const noexcept { return size.width != 0 && size.height != 0; }

    [[nodiscard]] Rect scaled(double k) const noexcept {
        return {{k * origin.x, k * origin.y}, {k * size.width, k * size.height}};
    }
    friend bool operator==(Rect const&, Rect const&) noexcept = default;
};

// A value that scales by a factor into a value of its own type.
template <typename T>
concept Multiplicable = requires(T const& value, double k) {
    { value.scaled(k) } -> std::same_as<T>;
};

template <Multiplicable T>
[[nodiscard]] T operator*(T const& value, double k) noexcept {
    return value.scaled(k);
}

template <Multiplicable T>
[[nodiscard]] T operator*(double k, T const& value) noexcept {
    return value.scaled(k);
}

template <Multiplicable T>
[[nodiscard]] T operator/(T const& value, double d) noexcept {
    return value.scaled(1.0 / d);
}

} // namespace Quenda
