/*
 * Pins the byte offsets of fields in the shader records. Each layout test sets a few fields of a
 * default record, flattens it with bytesOf and reads the values back with readAt at offsets
 * written as plain numbers. As the numbers are not derived from the structs, moving, resizing or
 * reordering a field before a checked one fails here even though the code still compiles. The
 * tests share no state and can run in any order.
 */
#include "TarvoCore/shader/CanvasRecords.hpp"
#include "TarvoCore/shader/FieldRecords.hpp"
#include "TarvoCore/shader/MaterialRecords.hpp"
#include "TarvoCore/shader/ShapeRecords.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

using namespace TarvoCore::Shader;

namespace {

// Copies the object representation, padding included, so Record has to be trivially copyable.
template <typename Record>
[[nodiscard]] std::vector<std::uint8_t> bytesOf(const Record& record)
{
    std::vector<std::uint8_t> bytes(sizeof(Record));
    std::memcpy(bytes.data(), &record, sizeof(Record));
    return bytes;
}

// Copies the value out instead of casting the pointer, which keeps the read valid at any
// alignment. The offset is in bytes, and offset + sizeof(T) must not exceed the record's size;
// passing that check also shows the record is at least that long.
template <typename T>
[[nodiscard]] T readAt(const std::vector<std::uint8_t>& bytes, std::size_t offset)
{
    T value{};
    EXPECT_LE(offset + sizeof(T), bytes.size());
    std::memcpy(&value, bytes.data() + offset, sizeof(T));
    return value;
}

} // namespace

TEST(RecordLayout, DefaultRecordsAreZeroExceptTheConstantBoxes)
{
    const auto rectangle = bytesOf(RectangleShape{});
    for (std::size_t i = 0; i < rectangle.size(); ++i) {
        // Bytes 144 to 159 hold the four floats of the constant box, checked separately below. The
        // rest must be zero, including any padding between fields.
        if (i >= 144 && i < 160)
            continue;
        ASSERT_EQ(rectangle[i], 0u) << "byte " << i;
    }
    using Box = std::array<float, 4>;
    const Box box{0.0f, 0.0f, 1.0f, 1.0f};
    EXPECT_EQ((readAt<Box>(rectangle, 144)), box);
    const auto superellipse = bytesOf(SuperellipseShape{});
    // This record carries two such boxes back to back, at 144 and 160.
    EXPECT_EQ((readAt<Box>(superellipse, 144)), box);
    EXPECT_EQ((readAt<Box>(superellipse, 160)), box);
    for (std::uint8_t byte : bytesOf(MaterialLayer{}))
        ASSERT_EQ(byte, 0u);
    for (std::uint8_t byte : bytesOf(PolygramShape{}))
        ASSERT_EQ(byte, 0u);
}

TEST(RecordLayout, MatricesAreColumnMajor)
{
    // Column c starts at byte 16 c and row r adds 4 r, so the identity's ones lie at 0, 20, 40 and
    // 60, and columns[3].x lies at 48. In row-major order the two values set below would trade
    // places with zeros at 12 and 16.
    Float4x4 m = Float4x4::identity();
    m.columns[3].x = 5.0f; // translation x: row 0, column 3
    m.columns[0].y = 7.0f; // row 1, column 0
    const auto bytes = bytesOf(m);
    EXPECT_EQ(readAt<float>(bytes, 0), 1.0f);
    EXPECT_EQ(readAt<float>(bytes, 4), 7.0f);
    EXPECT_EQ(readAt<float>(bytes, 20), 1.0f);
    EXPECT_EQ(readAt<float>(bytes, 40), 1.0f);
    EXPECT_EQ(readAt<float>(bytes, 48), 5.0f);
    EXPECT_EQ(readAt<float>(bytes, 60), 1.0f);
}

TEST(RecordLayout, ShapeFieldsLandAtTheirOffsets)
{
    RectangleShape rectangle;
    rectangle.unitInverse.columns[0].x = 2.5f;
    rectangle.mirrored = true;
    rectangle.corners[0].arcStart = {1.0f, 0.25f};
    rectangle.corners[3].exponent = 4.0f;
    rectangle.innerOuterRadii = {0.5f, 2.0f};
    rectangle.pie = {{0.0f, -1.0f}, {1.0f, 0.0f}, ShapePieKind::Reflex};
    const auto r = bytesOf(rectangle);
    EXPECT_EQ(readAt<float>(r, 64), 2.5f);
    // Read as a single byte, since a bool takes one byte here and the bytes after it are not part
    // of the value.
    EXPECT_EQ(r[128], 1u);
    EXPECT_EQ(readAt<float>(r, 160), 1.0f);
    EXPECT_EQ(readAt<float>(r, 164), 0.25f);
    // Corners start at 160 and are 48 bytes apart with the exponent 32 bytes in, so corner 3 has
    // it at 336. That corner ends at 352, exactly where the radii begin.
    EXPECT_EQ(readAt<float>(r, 160 + 3 * 48 + 32), 4.0f);
    EXPECT_EQ(readAt<float>(r, 352), 0.5f);
    EXPECT_EQ(readAt<float>(r, 356), 2.0f);
    EXPECT_EQ(readAt<float>(r, 372), -1.0f);
    EXPECT_EQ(readAt<float>(r, 376), 1.0f);
    // The pie starts at 368 with two pairs of floats, which puts its kind 16 bytes in. Reflex must
    // keep the value 2, just as Empty is checked as 3 and Convex as 1 below.
    EXPECT_EQ(readAt<std::int32_t>(r, 384), 2);

    SuperellipseShape superellipse;
    superellipse.exponent = 3.0f;
    superellipse.innerOuterRadii = {0.25f, 1.5f};
    superellipse.pie.kind = ShapePieKind::Empty;
    const auto s = bytesOf(superellipse);
    EXPECT_EQ(readAt<float>(s, 176), 3.0f);
    // Reads the second of the two radii, so the pair itself starts at 192.
    EXPECT_EQ(readAt<float>(s, 196), 1.5f);
    EXPECT_EQ(readAt<std::int32_t>(s, 224), 3);

    PolygramShape polygram;
    polygram.cornerRadius = 0.125f;
    polygram.nextOuter = {3.0f, 4.0f};
    polygram.wedgeEnd = {5.0f, 6.0f};
    polygram.innerConvex = true;
    polygram.innerRadiusSquared = 0.75f;
    polygram.outerRadiusSquared = 1.25f;
    polygram.pie.kind = ShapePieKind::Convex;
    const auto p = bytesOf(polygram);
    EXPECT_EQ(readAt<float>(p, 152), 0.125f);
    EXPECT_EQ(readAt<float>(p, 204), 4.0f);
    EXPECT_EQ(readAt<float>(p, 232), 5.0f);
    // An odd offset is fine for a one-byte bool; a wider flag type could not sit here without
    // moving.
    EXPECT_EQ(p[249], 1u);
    EXPECT_EQ(readAt<float>(p, 268), 0.75f);
    EXPECT_EQ(readAt<float>(p, 272), 1.25f);
    EXPECT_EQ(readAt<std::int32_t>(p, 304), 1);

    const auto c = bytesOf(MaterialCorner{{1.0f, 2.0f}, {0.0f, 1.0f}, {-1.0f, 0.0f}});
    EXPECT_EQ(readAt<float>(c, 4), 2.0f);
    EXPECT_EQ(readAt<float>(c, 12), 1.0f);
    EXPECT_EQ(readAt<float>(c, 16), -1.0f);
    // Only three pairs are given, filling bytes 0 to 23. The eight bytes after them must exist and
    // be zero.
    EXPECT_EQ(readAt<std::uint64_t>(c, 24), 0u);
}

TEST(RecordLayout, MaterialFieldsLandAtTheirOffsets)
{
    MaterialLayer layer;
    layer.kind = 6;
    // Each byte of the seed is different, so a read that is off by even one byte gives another
    // number.
    layer.noiseSeed = 0x0123456789ABCDEFull;
    layer.tiling = {1u, 3u};
    layer.negativeValue = -1;
    layer.mixer[3].w = 0.5f;
    layer.inversePixelMatrix.columns[1].y = 9.0f;
    layer.blurOffset = {7.0f, 8.0f};
    const auto l = bytesOf(layer);
    EXPECT_EQ(readAt<std::uint32_t>(l, 96), 6u);
    EXPECT_EQ(readAt<std::uint64_t>(l, 144), 0x0123456789ABCDEFull);
    EXPECT_EQ(readAt<std::uint32_t>(l, 180), 3u);
    EXPECT_EQ(readAt<std::int32_t>(l, 216), -1);
    // Four rows of 16 bytes from 224: the last component of row 3 is at 224 + 48 + 12 = 284.
    EXPECT_EQ(readAt<float>(l, 224 + 3 * 16 + 12), 0.5f);
    EXPECT_EQ(readAt<float>(l, 332), 9.0f);
    EXPECT_EQ(readAt<float>(l, 340), 7.0f);
    EXPECT_EQ(readAt<float>(l, 344), 8.0f);

    GradientVertex vertex;
    vertex.color[3] = 1.0f;
    vertex.blobbiness = 0.5f;
    const auto v = bytesOf(vertex);
    EXPECT_EQ(readAt<float>(v, 20), 1.0f);
    EXPECT_EQ(readAt<float>(v, 32), 0.5f);

    MaterialArguments arguments;
    arguments.paramsC[1] = 2.5;
    arguments.luminanceWeights[1] = 0.75f;
    arguments.fieldAndOriginNegated.w = -4;
    arguments.endCount = 256;
    arguments.pixelOriginNegated = {-3, -9};
    const auto a = bytesOf(arguments);
    // Read as double: element 1 at 40 means 8-byte elements starting at 32. Narrowing them to
    // float would break this check.
    EXPECT_EQ(readAt<double>(a, 40), 2.5);
    EXPECT_EQ(readAt<float>(a, 84), 0.75f);
    EXPECT_EQ(readAt<std::int32_t>(a, 108), -4);
    EXPECT_EQ(readAt<std::uint32_t>(a, 144), 256u);
    EXPECT_EQ(readAt<std::int32_t>(a, 220), -9);

    ComposeArguments compose;
    compose.transform.columns[3].z = 6.0f;
    compose.layerTag = 42;
    const auto ca = bytesOf(compose);
    // The matrix starts at 80, and row 2 of column 3 is 48 + 8 = 56 bytes into it.
    EXPECT_EQ(readAt<float>(ca, 80 + 56), 6.0f);
    EXPECT_EQ(readAt<std::int32_t>(ca, 148), 42);
}

TEST(RecordLayout, FieldAndCanvasFieldsLandAtTheirOffsets)
{
    FieldBatchJob job;
    job.kernelValues[39] = 0xAB;
    job.kernelFlag = 1;
    const auto j = bytesOf(job);
    // The values are single bytes starting at 16, so index 39 is at 55.
    EXPECT_EQ(j[55], 0xABu);
    EXPECT_EQ(readAt<std::int32_t>(j, 76), 1);

    BlurResampleBinding binding;
    binding.arguments.factor = 16;
    binding.arguments.destinationLayer = 2;
    const auto b = bytesOf(binding);
    EXPECT_EQ(b.size(), 48u);
    // Offsets count from the start of the binding, not from its nested arguments, so a change
    // ahead of the arguments shows up here too.
    EXPECT_EQ(readAt<std::int32_t>(b, 24), 16);
    EXPECT_EQ(readAt<std::int32_t>(b, 32), 2);

    BezierSprite sprite;
    sprite.color2.w = 0.25f;
    sprite.angle = 1.5f;
    sprite.textureIndex = static_cast<std::uint32_t>(BezierContinuityTextureIndex::Coincident);
    const auto s = bytesOf(sprite);
    EXPECT_EQ(readAt<float>(s, 28), 0.25f);
    EXPECT_EQ(readAt<float>(s, 56), 1.5f);
    // Checks the enumerator's number as well as the field's place: Coincident has to stay 4.
    EXPECT_EQ(readAt<std::uint32_t>(s, 60), 4u);

    CanvasQuad quad;
    quad.corners[2] = {1.0f, 1.0f};
    quad.width = 3.0f;
    const auto q = bytesOf(quad);
    // Corners are pairs of floats 8 bytes apart, so the y of corner 2 is at 2 x 8 + 4 = 20.
    EXPECT_EQ(readAt<float>(q, 20), 1.0f);
    EXPECT_EQ(readAt<float>(q, 112), 3.0f);

    CanvasRing ring;
    ring.width = 2.0f;
    ring.color.x = 0.5f;
    const auto rg = bytesOf(ring);
    EXPECT_EQ(readAt<float>(rg, 12), 2.0f);
    EXPECT_EQ(readAt<float>(rg, 80), 0.5f);

    ErrorFill fill;
    fill.imageScale = {2.0f, 2.0f};
    fill.status = 2;
    const auto f = bytesOf(fill);
    EXPECT_EQ(readAt<float>(f, 68), 2.0f);
    // The status is compared as one byte, directly after the scale pair that ends at 72.
    EXPECT_EQ(f[72], 2u);
}
