/*
 * Checks the compile-time member lists of the model records and the visitors built on them. A
 * table compares the visited names of chosen records with literal texts, and further tests write
 * through the visitor and compare two records member by member. Counts, type names and the
 * presence of a list are static assertions, so a mismatch there stops the build instead of failing
 * a run.
 */
#include "TarvoCore/data/Describe.hpp"

#include "TarvoCore/data/Document.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace TarvoCore::Data;

// Visits a default-constructed T and joins the names with single spaces, so both a missing member
// and a changed order alter the text. A record without listed members gives an empty string. The
// member itself is ignored, hence the unnamed generic parameter that accepts every member type.
template <typename T>
std::string memberNames() {
    std::string names;
    T value;
    Describe::forEachMember(value, [&](std::string_view name, auto&) {
        names += names.empty() ? "" : " ";
        names += name;
    });
    return names;
}

struct Case {
    const char* type;
    // A plain function pointer lets instantiations of memberNames for different record types share
    // one table. The names are collected when the test calls it, not when the table is built.
    std::string (*names)();
    const char* expected;
};

// Member names are the element names of the file, in file order.
const Case cases[] = {
    {"Document", &memberNames<Document>,
     "version size userNoteList constantList imageList materialList buildGroupList pageList"},
    {"Snippet", &memberNames<Snippet>, "version size userNoteList constantList imageList materialList content"},
    {"PageLayer", &memberNames<PageLayer>,
     "name hidden locked expanded transform compositing building clipping content layerList"},
    {"MaterialLayer", &memberNames<MaterialLayer>,
     "name hidden transformWithLayer output transform compositing masking content"},
    {"BuildFormatPNG", &memberNames<BuildFormatPNG>,
     "colorType colorFormat ditherFilter alphaFilter compression colorProfile clampNegatives enableProofing text"},
    {"BuildFormatJPEG", &memberNames<BuildFormatJPEG>,
     "colorSampling colorFormat ditherFilter progressive quality colorProfile clampNegatives enableProofing text"},
    {"BuildFormatTGA", &memberNames<BuildFormatTGA>,
     "colorType colorFormat ditherFilter alphaFilter compression clampNegatives enableProofing text"},
    {"BuildFormatWebP", &memberNames<BuildFormatWebP>,
     "colorFormat ditherFilter alphaFilter lossless quality colorProfile clampNegatives enableProofing text"},
    {"ConstantValue", &memberNames<ConstantValue>, "name value min max steps visibility source"},
    {"LayerTransform", &memberNames<LayerTransform>, "scale centerShear centerRotate translate"},
    {"ImageTransform", &memberNames<ImageTransform>, "scale translate centerShear centerRotate"},
    {"ImageCubeFaces", &memberNames<ImageCubeFaces>,
     "minFilter magFilter tiling negativeX positiveX negativeY positiveY negativeZ positiveZ"},
    {"Color", &memberNames<Color>, "profile components format"},
    {"PageGroup", &memberNames<PageGroup>, ""},
};

TEST(DescribeTest, MemberListsNameEveryMemberButTheKeyInDeclarationOrder) {
    for (const Case& c : cases) {
        EXPECT_EQ(c.names(), c.expected) << c.type;
    }
    // These counts leave out the key, as the name lists do, so a record with nothing but a key
    // would count 0.
    static_assert(Describe::memberCount<MaterialColorMixerFilter> == 21);
    static_assert(Describe::memberCount<PageGroup> == 0);
    static_assert(Describe::typeName<PageStarShape>() == "PageStarShape");
    // The second half guards against a concept that accepts everything: a key is a plain value
    // without a member list.
    static_assert(Describe::Described<Document> && !Describe::Described<Hash::Key>);
}

TEST(DescribeTest, VisitingWritesThroughMutableReferences) {
    BuildOutput output;
    Describe::forEachMember(output, [](std::string_view name, auto& member) {
        using M = std::remove_cvref_t<decltype(member)>;
        // The lambda is instantiated once per member type, so the choice must be made at compile
        // time: the string branch would not compile for the numeric scale.
        if constexpr (std::is_same_v<M, std::string>) {
            // Building the value from the visited name proves that each name arrives with its own
            // member: prefix must end up as "prefix!" and suffix as "suffix!".
            member = std::string(name);
            member += '!';
        } else {
            member = 3.0;
        }
    });
    EXPECT_EQ(output.scale, 3.0);
    EXPECT_EQ(output.prefix, "prefix!");
    EXPECT_EQ(output.suffix, "suffix!");

    const BuildOutput& constant = output;
    Describe::forEachMember(constant, [](std::string_view, auto& member) {
        // Visiting a const record must hand out const references. The check happens while the
        // lambda is compiled, so nothing is left to test at run time.
        static_assert(std::is_const_v<std::remove_reference_t<decltype(member)>>);
    });
}

TEST(DescribeTest, PairVisitingComparesTheSameMembers) {
    BuildOutput a;
    BuildOutput b;
    b.suffix = "@2x";
    std::string differing;
    Describe::forEachMemberPair(a, b, [&](std::string_view name, const auto& x, const auto& y) {
        if (!(x == y)) {
            // Names are appended without a separator, so the final comparison holds only if suffix
            // is the one member that differs. Any further difference would lengthen the text.
            differing += name;
        }
    });
    EXPECT_EQ(differing, "suffix");
}

} // namespace

namespace {

// Folds the concept over the whole pack with &&, so a single type without a member list makes the
// result false.
template <typename... T>
constexpr bool allDescribed = (TarvoCore::Data::Describe::Described<T> && ...);

TEST(DescribeTest, EveryModelRecordHasAMemberList) {
    using namespace TarvoCore::Data;
    static_assert(allDescribed<ExpressionValue, ExpressionEquation, ExpressionVector, Color, ConstantSource,
                               ConstantUnit, ConstantBool, ConstantValue, ConstantVector, ConstantColor,
                               ConstantString, LayerTransform, LayerCompositing, ImageTiling, ImageData, ImageTexture,
                               ImageCubeFaces, ImageTransform, GeometryVertex, GeometryEdge, LayerBuilding,
                               LayerClipping, LayerMasking, BuildOutput, BuildExportImage, BuildExportMipmap,
                               BuildExportSpriteSheet, BuildFormatPNG, BuildFormatJPEG, BuildFormatTGA, BuildFormatWebP,
                               BuildTask, BuildGroup, LayerTarget, MaterialLayer, Material, MaterialCategory, PageLayer,
                               Page, UserNote, Document, Snippet>);
    static_assert(Describe::memberCount<PageLayer> == 10 && Describe::memberCount<MaterialLayer> == 8);
    // The assertions above are settled by the compiler, so reaching this point is the success.
    SUCCEED();
}

} // namespace
