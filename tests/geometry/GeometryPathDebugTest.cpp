/*
 * Compares the debug dump of a path with its exact text, including tabs and trailing spaces. The
 * indent argument shifts the whole dump, with nested lines adding their own tabs to it.
 */
#include "TarvoCore/geometry/GeometryPathDebug.hpp"

#include <gtest/gtest.h>

namespace {

using namespace TarvoCore;

Data::GeometryPath twoVertexPath() {
    Data::GeometrySubpath s;
    // Bits from the lowest up print as v, s, x, e: 0b1101 lacks the second and gives "v-xe", while
    // 0b1111 gives "vsxe".
    s.attributes = {Data::GeometryVertexAttribute{0b1101}, Data::GeometryVertexAttribute{0b1111}};
    s.vertices = {{0, 0}, {10, 0}};
    s.segments = {{0, 1}, {0, 2}};
    s.commands = {'M', 'L'};
    Data::GeometryPath path;
    path.subpaths = {s};
    return path;
}

TEST(GeometryPathDebug, IndentZero) {
    EXPECT_EQ(Graphics::Utility::bezierPathDebug(twoVertexPath(), "bezierPath:", 0),
              "bezierPath:\n"
              "\tsubpath:\n"
              "\t\tattributes: v-xe, vsxe\n"
              "\t\t\tflags: v = visible, s = selected, x = vertex, e = endpoint, c = curve\n"
              "\t\tvertices: 0 0, 10 0\n"
              "\t\tsegments: 0 1, 0 2\n"
              "\t\tcommands: ML\n"
              "\tserialised: M 0 0 L 10 0\n");
}

TEST(GeometryPathDebug, IndentThreeAndHighBits) {
    Data::GeometryPath path = twoVertexPath();
    // 0xF0 has its four low bits clear, so the four columns show dashes whatever the high bits
    // hold.
    path.subpaths[0].attributes[0] = Data::GeometryVertexAttribute{0xF0};
    std::string const text = Graphics::Utility::bezierPathDebug(path, "name", 3);
    // Three tabs, four letters and the newline make the 8 characters compared.
    EXPECT_EQ(text.substr(0, 8), "\t\t\tname\n");
    EXPECT_NE(text.find("\t\t\t\t\tattributes: ----, vsxe\n"), std::string::npos);
    EXPECT_NE(text.find("\n\t\t\t\t\t\tflags: "), std::string::npos);
}

TEST(GeometryPathDebug, EmptyListsAndNoSubpaths) {
    Data::GeometryPath path;
    // Without subpaths the serialised line is still written, with the space after its colon.
    EXPECT_EQ(Graphics::Utility::bezierPathDebug(path, "p", 1), "\tp\n\t\tserialised: \n");
    path.subpaths.emplace_back();
    EXPECT_EQ(Graphics::Utility::bezierPathDebug(path, "p", 0),
              "p\n"
              "\tsubpath:\n"
              "\t\tattributes: \n"
              "\t\t\tflags: v = visible, s = selected, x = vertex, e = endpoint, c = curve\n"
              "\t\tvertices: \n"
              "\t\tsegments: \n"
              "\t\tcommands: \n"
              "\tserialised: \n");
}

} // namespace
