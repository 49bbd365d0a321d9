// The dependency index of a hand-built document, its name scans and the
// comparison of constants.

#include "TarvoCore/graphics/document/controller/DependencyIndex.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

namespace Data = TarvoCore::Data;
namespace Document = TarvoCore::Graphics::Document;
namespace Hash = TarvoCore::Foundation::Hash;
namespace Locator = TarvoCore::Foundation::Locator;
namespace Colorimetry = TarvoCore::Foundation::Colorimetry;
using Document::DependencyIndex;
using Document::Detail::usersOf;

// Copies the names into an ordered set, so that they compare with the literal sets of the cases
// and print in a stable order on failure.
[[nodiscard]] std::set<std::string> sorted(const std::unordered_set<std::string>& names) {
    return {names.begin(), names.end()};
}

// Lets the same call be written for key sets, which are already comparable. It hands back its
// argument by reference, so the result must be used within the same expression when the argument
// is a temporary.
[[nodiscard]] const DependencyIndex::KeySet& sorted(const DependencyIndex::KeySet& keys) { return keys; }

// Runs the scan on a single layer without building an index. The empty name is erased, so a blank
// placeholder such as "{ }" can expect no names whether or not the visitor records an empty one.
[[nodiscard]] DependencyIndex::Uses usesOf(const Data::PageLayer& layer) {
    DependencyIndex::Uses uses;
    Document::Detail::UsesVisitor{uses}.visit(layer);
    uses.constants.erase(std::string());
    return uses;
}

TEST(DependencyIndex, ScansEquationsColoursAndPlaceholders) {
    struct Case {
        const char* equation;
        const char* text;
        const char* colorName;
        std::set<std::string> names;
    };
    // A dot inside a name belongs to it, a trailing one does not; the exponent in 2.5e-3 and the
    // quoted text give no names, but in "3e" no digits follow, so e is a name. Names are lowered.
    // Placeholders also lose blanks and backslashes, so "{first name}" gives firstname. An opening
    // brace inside a placeholder starts another one, so "{a{b}" gives both "a{b" and "b", while an
    // unclosed brace gives nothing.
    const std::vector<Case> cases = {
        {"width * scale_1.x + 2.5e-3 + 'a b'", nullptr, nullptr, {"width", "scale_1.x"}},
        {"3e", nullptr, nullptr, {"e"}},
        {"x.", nullptr, nullptr, {"x"}},
        {"Gap_Size", nullptr, nullptr, {"gap_size"}},
        {nullptr, "{first name} and { last }", nullptr, {"firstname", "last"}},
        {nullptr, "{\\b x}", nullptr, {"bx"}},
        {nullptr, "{a{b}", nullptr, {"a{b", "b"}},
        {nullptr, "{ } {open", nullptr, {}},
        {nullptr, nullptr, "Accent", {"accent"}},
        {nullptr, nullptr, "", {}},
    };
    // A case fills one of the three pointers, and the null ones leave the layer's defaults alone.
    // Text and colour both go into the content, so a case that set both would keep only the guide.
    for (const Case& c : cases) {
        Data::PageLayer layer;
        if (c.equation != nullptr) {
            layer.transform.translate.x = Data::makeEquation(c.equation);
        }
        if (c.text != nullptr) {
            Data::PageTextShape shape;
            shape.text = Data::CDATA{c.text};
            layer.content = shape;
        }
        if (c.colorName != nullptr) {
            Data::PageLineGuide guide;
            guide.color = Data::Name{c.colorName};
            layer.content = guide;
        }
        EXPECT_EQ(sorted(usesOf(layer).constants), c.names)
            << (c.equation ? c.equation : c.text ? c.text : c.colorName);
    }
}

// A dozen layers over two pages and three materials that use every kind of
// reference; the children's uses are indexed under their own keys.
class DependencyIndexFixture : public ::testing::Test {
protected:
    // The raw pointers below refer to elements owned by this document. They are used after further
    // appends, as textured is after named was appended, so the lists have to keep their elements
    // in place. Assigning a new document leaves the pointers dangling until SetUp fills them
    // again.
    Data::Document document;
    // The image keys and addresses are set once per fixture object, so a second call of SetUp in
    // the same test uses the same ones again.
    Hash::Key imageA = Hash::MakeKey();
    Hash::Key imageB = Hash::MakeKey();
    Locator::URI includeURI = Locator::URIFromEscapedString("file:///doc/inner.tarvo");
    Locator::URI pictureURI = Locator::URIFromEscapedString("file:///doc/picture.png");
    Data::Material* plain = nullptr;
    Data::Material* textured = nullptr;
    Data::Material* named = nullptr;
    Data::PageLayer* group = nullptr;
    Data::PageLayer* vector = nullptr;
    Data::PageLayer* noMaterial = nullptr;
    Data::PageLayer* light = nullptr;
    Data::PageLayer* include = nullptr;
    Data::PageLayer* picture = nullptr;
    Data::PageLayer* text = nullptr;
    Data::PageLayer* nested = nullptr;

    // The first page holds group and light; group holds vector and noMaterial, and vector holds
    // nested. The second page holds include, picture, text and four more layers. That makes 5 + 7
    // = 12 layers, a number the size checks rely on.
    void SetUp() override {
        plain = &document.materialList.append();
        plain->layerList.append().content = Data::MaterialColorGenerator{};
        textured = &document.materialList.append();
        Data::MaterialImageGenerator generator;
        generator.imageKey = imageA;
        // Written with a capital, but looked up as "offset", since the index keeps lowered names.
        generator.transform.translate.x = Data::makeEquation("Offset * 2");
        textured->layerList.append().content = generator;
        named = &document.materialList.append();
        Data::MaterialColorGenerator colour;
        colour.color = Data::Name{"Accent"};
        named->layerList.append().content = colour;

        Data::Page& first = document.pageList.append();
        group = &first.layerList.append();
        group->compositing.opacity = Data::makeEquation("fade");
        vector = &group->layerList.append();
        vector->content = Data::PageVectorGroup{.materialKey = textured->key};
        noMaterial = &group->layerList.append();
        // An empty material key means that the layer uses no material. The layer still gets its
        // own entry, but must not appear as a user of the empty key.
        noMaterial->content = Data::PageVectorGroup{.materialKey = {}};
        nested = &vector->layerList.append();
        nested->content = Data::PageVectorGroup{.materialKey = textured->key};
        // Together with the group's "fade" this gives one constant two users spelled in different
        // case, while "width" has this layer as its only user.
        nested->transform.scale.x = Data::makeEquation("FADE + width");
        light = &first.layerList.append();
        light->content = Data::PageIrradianceLight{.imageKey = imageB};

        Data::Page& second = document.pageList.append();
        include = &second.layerList.append();
        Data::PageTarvoInclude tarvo;
        tarvo.path = includeURI;
        include->content = tarvo;
        picture = &second.layerList.append();
        Data::PageImageInclude image;
        image.path = pictureURI;
        picture->content = image;
        text = &second.layerList.append();
        Data::PageTextShape shape;
        shape.text = Data::CDATA{"Hello {Name}"};
        text->content = shape;
        for (int i = 0; i < 4; ++i) {
            // Four layers share one material, so its user set has to hold four keys rather than
            // one entry per material.
            second.layerList.append().content = Data::PageVectorGroup{.materialKey = named->key};
        }
    }
};

TEST_F(DependencyIndexFixture, AnswersEveryUseBothWays) {
    DependencyIndex index;
    index.rebuild(document);

    EXPECT_EQ(sorted(usersOf(index.pageLayersByMaterial, textured->key)), (DependencyIndex::KeySet{vector->key, nested->key}));
    EXPECT_EQ(usersOf(index.pageLayersByMaterial, named->key).size(), 4u);
    // Nothing uses this material. usersOf answers an unknown key with an empty set, so callers
    // need no check of their own.
    EXPECT_TRUE(usersOf(index.pageLayersByMaterial, plain->key).empty());
    // This asks the map itself, because usersOf would give the same empty answer for a missing
    // entry and for one without users.
    EXPECT_FALSE(index.pageLayersByMaterial.contains(Hash::Key{}));
    EXPECT_EQ(sorted(usersOf(index.pageLayersByImage, imageB)), (DependencyIndex::KeySet{light->key}));
    EXPECT_EQ(sorted(usersOf(index.materialsByImage, imageA)), (DependencyIndex::KeySet{textured->key}));
    EXPECT_EQ(sorted(usersOf(index.pageLayersByConstant, std::string("fade"))), (DependencyIndex::KeySet{group->key, nested->key}));
    EXPECT_EQ(sorted(usersOf(index.pageLayersByConstant, std::string("name"))), (DependencyIndex::KeySet{text->key}));
    EXPECT_EQ(sorted(usersOf(index.materialsByConstant, std::string("offset"))), (DependencyIndex::KeySet{textured->key}));
    EXPECT_EQ(sorted(usersOf(index.materialsByConstant, std::string("accent"))), (DependencyIndex::KeySet{named->key}));
    EXPECT_EQ(sorted(index.pageLayersUsingInclude(includeURI)), (DependencyIndex::KeySet{include->key}));
    EXPECT_EQ(sorted(index.pageLayersUsingInclude(pictureURI)), (DependencyIndex::KeySet{picture->key}));
    EXPECT_TRUE(index.pageLayersUsingInclude(Locator::URIFromEscapedString("file:///x")).empty());

    // The forward entries: pages list their top-level layers, layers their children.
    const auto& page = index.pageLayers.at(document.pageList[0]->key);
    EXPECT_EQ(sorted(page.children), (DependencyIndex::KeySet{group->key, light->key}));
    EXPECT_EQ(sorted(index.pageLayers.at(group->key).children), (DependencyIndex::KeySet{vector->key, noMaterial->key}));
    EXPECT_EQ(index.pageLayers.at(vector->key).uses.material, textured->key);
    // The two pages have entries of their own beside the twelve layers, which makes 14.
    EXPECT_EQ(index.pageLayers.size(), 2u + 12u);
    EXPECT_EQ(index.materials.size(), 3u);
    // A material entry has the same type as a layer's uses, but its material field stays empty.
    EXPECT_EQ(index.materials.at(textured->key).material, Hash::Key{});
}

TEST_F(DependencyIndexFixture, KeepsReverseMapsCurrentPerElement) {
    DependencyIndex index;
    index.rebuild(document);

    // Moving the light to another image erases the old image's entry.
    std::get<Data::PageIrradianceLight>(light->content).imageKey = imageA;
    // Adding a layer whose key is already indexed replaces its old uses, so no removal is needed
    // first. The second argument is the key of the parent, here the first page.
    index.addPageLayer(*light, document.pageList[0]->key);
    // The light was the image's only user. The entry itself must be gone, not left behind with an
    // empty set.
    EXPECT_FALSE(index.pageLayersByImage.contains(imageB));
    EXPECT_EQ(sorted(usersOf(index.pageLayersByImage, imageA)), (DependencyIndex::KeySet{light->key}));

    // Removing a group drops its subtree's entries and uses.
    index.removePageLayerEntry(group->key);
    EXPECT_FALSE(index.pageLayers.contains(nested->key));
    // Its two users, vector and nested, both lie below the removed group. The same holds for
    // "fade", used by group and nested, and for "width", used by nested alone.
    EXPECT_FALSE(index.pageLayersByMaterial.contains(textured->key));
    EXPECT_FALSE(index.pageLayersByConstant.contains("fade"));
    EXPECT_FALSE(index.pageLayersByConstant.contains("width"));

    // Absent keys change nothing.
    const auto before = index.materials.size();
    index.removeMaterial(Hash::MakeKey());
    index.removePageLayerEntry(Hash::MakeKey());
    EXPECT_EQ(index.materials.size(), before);
    index.removeMaterial(textured->key);
    // Layers and materials have separate image maps: the light has used this image since the step
    // above, but that does not keep an entry in the materials' map.
    EXPECT_FALSE(index.materialsByImage.contains(imageA));
    EXPECT_FALSE(index.materialsByConstant.contains("offset"));

    // A rebuild gives back the full index.
    index.rebuild(document);
    // Only the index was changed by the removals; the document still has its 2 pages and 12
    // layers.
    EXPECT_EQ(index.pageLayers.size(), 14u);
}

// Every map of the two indexes holds the same entries.
void expectSameIndex(const DependencyIndex& a, const DependencyIndex& b, const char* label) {
    // Equal sizes together with finding each key of one map in the other prove that the keys are
    // the same, so no second pass from the other side is needed.
    ASSERT_EQ(a.pageLayers.size(), b.pageLayers.size()) << label;
    for (const auto& [key, entry] : a.pageLayers) {
        const auto other = b.pageLayers.find(key);
        // Stops before the iterator is dereferenced below; an EXPECT would carry on with the end
        // iterator.
        ASSERT_NE(other, b.pageLayers.end()) << label;
        EXPECT_EQ(entry.uses.material, other->second.uses.material) << label;
        EXPECT_EQ(entry.uses.images, other->second.uses.images) << label;
        EXPECT_EQ(entry.uses.constants, other->second.uses.constants) << label;
        EXPECT_EQ(entry.uses.include, other->second.uses.include) << label;
        EXPECT_EQ(entry.children, other->second.children) << label;
    }
    ASSERT_EQ(a.materials.size(), b.materials.size()) << label;
    for (const auto& [key, uses] : a.materials) {
        const auto other = b.materials.find(key);
        ASSERT_NE(other, b.materials.end()) << label;
        EXPECT_EQ(uses.material, other->second.material) << label;
        EXPECT_EQ(uses.images, other->second.images) << label;
        EXPECT_EQ(uses.constants, other->second.constants) << label;
        EXPECT_EQ(uses.include, other->second.include) << label;
    }
    // The reverse maps are compared whole, so an empty user set left under an unused key counts as
    // a difference.
    EXPECT_EQ(a.pageLayersByMaterial, b.pageLayersByMaterial) << label;
    EXPECT_EQ(a.pageLayersByImage, b.pageLayersByImage) << label;
    EXPECT_EQ(a.materialsByImage, b.materialsByImage) << label;
    EXPECT_EQ(a.pageLayersByConstant, b.pageLayersByConstant) << label;
    EXPECT_EQ(a.materialsByConstant, b.materialsByConstant) << label;
    EXPECT_EQ(a.pageLayersByInclude, b.pageLayersByInclude) << label;
}

// Refreshing a changed layer leaves the index as removing its entry and
// adding it again does, whatever changed: nothing, only values, what it
// uses, its children, or keys that now repeat within the subtree.
TEST_F(DependencyIndexFixture, RefreshingALayerGivesWhatRemovingAndAddingItGives) {
    using Layer = Data::PageLayer;
    struct Case {
        const char* name;
        // Changes the document and answers the layer to refresh.
        std::function<Layer*()> edit;
    };
    // The table is built once, but the lambdas capture this and read the layer pointers when they
    // are called. They therefore see the layers of the latest SetUp and not those that existed
    // when the table was made.
    const std::vector<Case> cases = {
        {"unchanged group", [this] { return group; }},
        {"unchanged include", [this] { return include; }},
        {"moved", [this] {
             nested->transform.translate.x = Data::makeExpression(12.5);
             return nested;
         }},
        {"moved, subtree below", [this] {
             group->transform.translate.y = Data::makeExpression(-3.0);
             return group;
         }},
        {"an equation naming a constant", [this] {
             // The name "gap" is new to the index, and "fade" gains a third user. The change is in
             // a child while the group is refreshed, so a refresh has to look below the layer it
             // is given.
             vector->transform.translate.y = Data::makeEquation("Gap + fade");
             return group;
         }},
        {"a constant no longer named", [this] {
             // With the equation gone, "width" loses its only user and its entry, while "fade"
             // keeps the group.
             nested->transform.scale.x = Data::makeExpression(1.0);
             return vector;
         }},
        {"another material", [this] {
             // The old material keeps nested as a user, so its set shrinks without disappearing,
             // and the plain material gets its first user.
             std::get<Data::PageVectorGroup>(vector->content).materialKey = plain->key;
             return vector;
         }},
        {"a child's material", [this] {
             // The changed layer is two levels below the refreshed one, so looking at direct
             // children alone would miss it.
             std::get<Data::PageVectorGroup>(nested->content).materialKey = named->key;
             return group;
         }},
        {"another image", [this] {
             std::get<Data::PageIrradianceLight>(light->content).imageKey = imageA;
             return light;
         }},
        {"another include", [this] {
             std::get<Data::PageTarvoInclude>(include->content).path =
                 Locator::URIFromEscapedString("file:///doc/other.tarvo");
             return include;
         }},
        {"other placeholders", [this] {
             std::get<Data::PageTextShape>(text->content).text = Data::CDATA{"Bye {Other}"};
             return text;
         }},
        {"a child added", [this] {
             group->layerList.append().content = Data::PageVectorGroup{.materialKey = named->key};
             return group;
         }},
        {"a child removed", [this] {
             // Clearing the list destroys nested, and its pointer may not be followed afterwards.
             // The choice of the parent below matches vector before it comes to nested.
             vector->layerList.clear();
             return vector;
         }},
        {"a child under a new key", [this] {
             // The group's child set changes although the number of children does not, and the
             // entry under the old key has to go.
             noMaterial->key = Hash::MakeKey();
             return group;
         }},
        {"a child under its sibling's key", [this] {
             // Two layers now compete for one entry. The refresh has to settle this with the same
             // outcome as a removal followed by an addition.
             noMaterial->key = vector->key;
             return group;
         }},
        {"a grandchild under its grandparent's key", [this] {
             // The key of the refreshed layer turns up again inside its own subtree.
             nested->key = group->key;
             return group;
         }},
        {"a child under its parent's parent's key", [this] {
             // The same repeated key as before, but the refresh starts at vector, so the other
             // holder of the key lies outside the refreshed subtree.
             nested->key = group->key;
             return vector;
         }},
        {"a layer not indexed yet", [this] {
             // Neither index knows the new key, so the removal on the expected side finds nothing.
             // Both sides are given only the new key, not the one under which the light was
             // indexed.
             light->key = Hash::MakeKey();
             return light;
         }},
    };
    for (const Case& c : cases) {
        // Google Test calls SetUp once per test, so later cases restore the document by hand.
        // Without this the edits would add up from case to case.
        document = Data::Document{};
        SetUp();
        DependencyIndex refreshed;
        refreshed.rebuild(document);
        // Copied before the edit, so both indexes start from the same state and still describe the
        // unchanged document.
        DependencyIndex expected = refreshed;
        const Layer* layer = c.edit();
        // The parent is derived from which layer the edit returned: first page for group and
        // light, group for its two children, vector for nested, second page for the rest. Its key
        // is read after the edit, as the document then stands.
        const Hash::Key parent = layer == group || layer == light ? document.pageList[0]->key
                                 : layer == vector || layer == noMaterial ? group->key
                                 : layer == nested                        ? vector->key
                                                                          : document.pageList[1]->key;
        refreshed.refreshPageLayer(*layer, parent);
        // The slow way serves as the reference: the entry and its subtree go first, then the layer
        // is indexed anew under the same parent.
        expected.removePageLayerEntry(layer->key);
        expected.addPageLayer(*layer, parent);
        expectSameIndex(refreshed, expected, c.name);
    }
}

// Indexing a material again leaves the index as removing it and adding it
// does, whether it used images or constants before, after, both or neither.
TEST_F(DependencyIndexFixture, AddingAMaterialAgainGivesWhatRemovingAndAddingItGives) {
    struct Case {
        const char* name;
        // Changes the document and answers the material to index again.
        std::function<Data::Material*()> edit;
    };
    // The edits cover a material that has no references before or after, one that gains its first,
    // one that loses its last, and one that keeps its old name while adding another.
    const std::vector<Case> cases = {
        {"unchanged, plain", [this] { return plain; }},
        {"unchanged, with an image and a constant", [this] { return textured; }},
        {"another plain layer", [this] {
             plain->layerList.append().content = Data::MaterialColorGenerator{};
             return plain;
         }},
        {"a layer with an image", [this] {
             Data::MaterialImageGenerator generator;
             generator.imageKey = imageB;
             plain->layerList.append().content = generator;
             return plain;
         }},
        {"a layer naming a constant", [this] {
             // The name comes from the layer's compositing and not from its content, so both have
             // to be scanned. It is indexed as "fade".
             plain->layerList.append().compositing.opacity = Data::makeEquation("Fade");
             return plain;
         }},
        {"its image layer gone", [this] {
             // Both the image and the constant "offset" came from this one layer, so both have to
             // disappear.
             textured->layerList.clear();
             return textured;
         }},
        {"its named colour now plain", [this] {
             std::get<Data::MaterialColorGenerator>(named->layerList[0]->content).color = Data::makeColor(1, 0, 0, 1);
             return named;
         }},
        {"another named colour", [this] {
             // The first layer still names "Accent", so the material ends up as a user of both
             // names.
             Data::MaterialColorGenerator colour;
             colour.color = Data::Name{"Shade"};
             named->layerList.append().content = colour;
             return named;
         }},
        {"a material not indexed yet", [this] {
             Data::Material& added = document.materialList.append();
             added.layerList.append().content = Data::MaterialColorGenerator{};
             // The list owns the added material, so the address remains valid after the lambda
             // returns.
             return &added;
         }},
    };
    for (const Case& c : cases) {
        document = Data::Document{};
        SetUp();
        DependencyIndex added;
        added.rebuild(document);
        DependencyIndex expected = added;
        const Data::Material* material = c.edit();
        // One call on the changed material must also drop the uses it no longer has, which the
        // other index gets by removing the material first.
        added.addMaterial(*material);
        expected.removeMaterial(material->key);
        expected.addMaterial(*material);
        expectSameIndex(added, expected, c.name);
    }
}

// Shifts the first coordinate of the red primary in the descriptor's own copy of the gamut, so the
// sRGB constant stays as it is. Each call constructs a new profile, even for the same shift.
[[nodiscard]] Colorimetry::Profile profileWithRed(double shift) {
    Colorimetry::ProfileDescriptor descriptor;
    descriptor.space = Colorimetry::ProfileSpace::RGB;
    descriptor.gamut = Colorimetry::Gamut::sRGB;
    descriptor.gamut.red[0] += shift;
    descriptor.curve = Colorimetry::Curve::DisplayP3;
    return Colorimetry::Profile(descriptor);
}

TEST(DependencyIndex, ComparesConstantsByKindAndValue) {
    using Document::Detail::sameConstant;
    const Data::ConstantVariant value = Data::ConstantValue{.name = "a", .value = 1.0, .min = 0.0};
    struct Case {
        Data::ConstantVariant other;
        bool same;
    };
    // The name is left out of the comparison, so "B" against "a" is the same. A missing lower
    // bound, added steps, another value or another kind makes a difference; the unit fails
    // although its scale is also 1.
    const std::vector<Case> cases = {
        {Data::ConstantValue{.name = "B", .value = 1.0, .min = 0.0}, true},
        {Data::ConstantValue{.name = "a", .value = 1.0}, false},
        {Data::ConstantValue{.name = "a", .value = 1.0, .min = 0.0, .steps = 3u}, false},
        {Data::ConstantValue{.name = "a", .value = 2.0, .min = 0.0}, false},
        {Data::ConstantUnit{.name = "a", .scale = 1.0}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(sameConstant(value, c.other), c.same);
    }
    EXPECT_TRUE(sameConstant(Data::ConstantString{.string = "x"}, Data::ConstantString{.name = "y", .string = "x"}));
    // Names do not count, but the text is compared with its case.
    EXPECT_FALSE(sameConstant(Data::ConstantString{.string = "x"}, Data::ConstantString{.string = "X"}));
    // Names are lowered here in the same way as in the index, so a constant called "Is_On" is
    // found under "is_on".
    EXPECT_EQ(Document::Detail::nameOf(Data::ConstantBool{.name = "Is_On"}), "is_on");

    // Distinct profile objects of one description are the same; a primary
    // moved by 0.15 or another colour-space class differs.
    const auto colorIn = [](const Colorimetry::Profile& profile) {
        Data::Color color = Data::makeColor(0.2, 0.3, 0.4, 1.0);
        color.profile = profile;
        return Data::ConstantVariant{Data::ConstantColor{.name = "c", .color = color}};
    };
    const auto base = colorIn(profileWithRed(0.0));
    // Both profiles come from separate calls with the same shift, so this holds only if their
    // descriptions are compared and not their identity.
    EXPECT_TRUE(sameConstant(base, colorIn(profileWithRed(0.0))));
    EXPECT_FALSE(sameConstant(base, colorIn(profileWithRed(0.15))));
    EXPECT_FALSE(sameConstant(base, colorIn(Colorimetry::Profile::ExtendedGrey())));
}

} // namespace
