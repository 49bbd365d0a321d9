// Resizing, cropping, material scaling, cleaning, rounding, constant renaming,
// expression conversion and override evaluation through the client document
// action.

#include "TarvoCore/api/TarvoCoreActionDocument.hpp"

#include "TarvoCore/api/TarvoCoreDataChange.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace Data = TarvoCore::Data;
namespace Hash = TarvoCore::Foundation::Hash;

// Runs each edit on a small document built straight from core types and then reads those core
// objects back. The client document wraps the fixture's core document, so what the action changes
// is visible there at once. Resizing, cropping, scaling, cleaning and rounding change the document
// in place, while renaming and converting answer a list of changes and evaluating overrides
// answers a result, all three leaving the document as it was. Keys serve as evidence: a new key
// means that a record or list was written again, an unchanged one that it was left alone.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();

// Throws std::bad_variant_access if the expression is not a literal, so each use also checks that
// an equation has been replaced by a value.
[[nodiscard]] double valueOf(const Data::ExpressionVariant& expression)
{
    return std::get<Data::ExpressionValue>(expression).value;
}

// Works for literals and equations alike, as it reads the key that each alternative carries.
[[nodiscard]] Hash::Key keyOf(const Data::ExpressionVariant& expression)
{
    return std::visit([](const auto& alternative) { return alternative.key; }, expression);
}

// The order of the members matters: document is initialised from core, so core must be declared
// before it.
struct Fixture {
    std::shared_ptr<Data::Document> core = std::make_shared<Data::Document>();
    std::shared_ptr<TarvoCoreDataDocument> document = TarvoCoreDataDocument::initWithImpl(core);
    std::shared_ptr<TarvoCoreActionDocument> action = TarvoCoreActionDocument::init();
};

// Writes x and y as literals and leaves z alone, which a later test relies on when it reads z as
// 0.
void place(Data::PageLayer& layer, double x, double y)
{
    layer.transform.translate.x = Data::makeExpression(x);
    layer.transform.translate.y = Data::makeExpression(y);
}

TEST(TarvoCoreActionDocument, ResizeRaisesEachSideToOne) {
    struct Case {
        TarvoCoreSize requested;
        double width, height;
    };
    // Each side is judged by itself. A side below 1, NaN or infinite becomes 1, so positive
    // infinity does not count as a large size: {infinity, 20} gives 1 by 20.
    const Case cases[] = {
        {{0, -3}, 1, 1},
        {{kNaN, 5}, 1, 5},
        {{kInfinity, 20}, 1, 20},
        {{-kInfinity, kNaN}, 1, 1},
        {{300, 0.5}, 300, 1},
        {{1920, 1080}, 1920, 1080},
    };
    for (const Case& c : cases) {
        Fixture f;
        Data::PageLayer& layer = f.core->pageList.append().layerList.append();
        place(layer, 12, 34);
        // A copy, so that its key can be compared after the edit.
        const Data::TransformTranslate before = layer.transform.translate;
        f.action->resizeDocument(f.document, c.requested);
        EXPECT_EQ(f.core->size[0], c.width) << c.requested.width;
        EXPECT_EQ(f.core->size[1], c.height) << c.requested.height;
        // Resizing changes the document's size only; the layer keeps its translate record, unlike
        // in a crop.
        EXPECT_EQ(layer.transform.translate.key, before.key);
        EXPECT_EQ(valueOf(layer.transform.translate.x), 12.0);
    }
}

TEST(TarvoCoreActionDocument, CropByZeroWritesFreshLiterals) {
    Fixture f;
    f.core->size = {100, 100};
    Data::PageLayer& layer = f.core->pageList.append().layerList.append();
    place(layer, 4, 5);
    const Hash::Key recordKey = layer.transform.translate.key;
    const Hash::Key xKey = keyOf(layer.transform.translate.x);
    // Even insets of zero go through the whole edit: the size and values stay the same, but the
    // translate record and its x get new keys. Code that tracks changes by key will therefore see
    // this crop as a change.
    f.action->cropDocument(f.document, {0, 0, 0, 0});
    EXPECT_EQ(f.core->size[0], 100.0);
    EXPECT_EQ(f.core->size[1], 100.0);
    // The layer's pointer is unchanged by the flatten (no groups).
    const Data::PageLayer& after = *f.core->pageList[0]->layerList[0];
    EXPECT_NE(after.transform.translate.key, recordKey);
    EXPECT_NE(keyOf(after.transform.translate.x), xKey);
    EXPECT_EQ(valueOf(after.transform.translate.x), 4.0);
    EXPECT_EQ(valueOf(after.transform.translate.y), 5.0);
    EXPECT_EQ(valueOf(after.transform.translate.z), 0.0);
}

TEST(TarvoCoreActionDocument, CropMovesTopLevelLayersOnly) {
    Fixture f;
    f.core->size = {100, 100};
    Data::Page& page = f.core->pageList.append();
    Data::PageLayer& leaf = page.layerList.append();
    place(leaf, 5, 7);
    Data::PageLayer& group = page.layerList.append();
    Data::PageLayer& child = group.layerList.append();
    // The scale is there to show that the group's move is added to the child's translation without
    // being multiplied by 2.
    child.transform.scale.x = Data::makeExpression(2.0);
    place(child, 1, 1);
    // Positive insets enlarge the document: the width is 100 + 10 + 0 = 110 and the height 100 +
    // 20 + 0 = 120. Left and top also push the content, so the leaf goes from (5, 7) to (15, 27).
    f.action->cropDocument(f.document, {.top = 20, .left = 10, .bottom = 0, .right = 0});
    EXPECT_EQ(f.core->size[0], 110.0);
    EXPECT_EQ(f.core->size[1], 120.0);
    EXPECT_EQ(valueOf(leaf.transform.translate.x), 15.0);
    EXPECT_EQ(valueOf(leaf.transform.translate.y), 27.0);
    // The group's move is flattened into its child: (10, 20) once, not twice.
    EXPECT_EQ(valueOf(child.transform.translate.x), 11.0);
    EXPECT_EQ(valueOf(child.transform.translate.y), 21.0);
    // The group ends at zero because its move now lives in the child.
    EXPECT_EQ(Data::literalValue(group.transform.translate.x), 0.0);
}

TEST(TarvoCoreActionDocument, CropSizesAndAmountsThatAreNotFinite) {
    struct Case {
        TarvoCoreEdgeInsets amount;
        double width, height, x;
    };
    // The insets are in the order top, left, bottom, right. In the first case 100 - 60 - 60 = -20
    // is raised to 1, yet the layer still moves by the full -60. An amount that is not finite
    // counts as 0 by itself: in the second case the left NaN is dropped while the right 5 still
    // gives a width of 105.
    const Case cases[] = {
        {{-60, -60, -60, -60}, 1, 1, -60},
        {{0, kNaN, 0, 5}, 105, 100, 0},
        {{kInfinity, 0, 0, 0}, 100, 100, 0},
        {{0, 0, -kInfinity, kNaN}, 100, 100, 0},
    };
    for (const Case& c : cases) {
        Fixture f;
        f.core->size = {100, 100};
        Data::PageLayer& layer = f.core->pageList.append().layerList.append();
        place(layer, 0, 0);
        f.action->cropDocument(f.document, c.amount);
        EXPECT_EQ(f.core->size[0], c.width) << c.amount.left;
        EXPECT_EQ(f.core->size[1], c.height) << c.amount.top;
        EXPECT_EQ(valueOf(layer.transform.translate.x), c.x) << c.amount.left;
    }
}

TEST(TarvoCoreActionDocument, CropEvaluatesEquationsAtTheNewSize) {
    Fixture f;
    f.core->size = {100, 100};
    Data::PageLayer& layer = f.core->pageList.append().layerList.append();
    // Evaluated after the size has changed: w is 110, so w / 2 = 55, and the left inset of 10
    // makes 65. With the old width the result would be 60.
    layer.transform.translate.x = Data::makeEquation("w / 2");
    // An equation that cannot be evaluated counts as 0, and the top inset of 0 adds nothing to it.
    layer.transform.translate.y = Data::makeEquation("no such name");
    f.action->cropDocument(f.document, {.top = 0, .left = 10, .bottom = 0, .right = 0});
    EXPECT_EQ(valueOf(layer.transform.translate.x), 65.0);
    EXPECT_EQ(valueOf(layer.transform.translate.y), 0.0);
}

TEST(TarvoCoreActionDocument, ScaleMaterialsScalesMaskingByTheFactorsLength) {
    struct Case {
        TarvoCoreSize scale;
        double x, y, z, thickness, blur;
    };
    // Offset (4, 6, 8), thickness 3, blur 2.
    const Case cases[] = {
        {{1, 1}, 4, 6, 8, 4.242640687119286, 2.8284271247461903},
        {{2, 0.5}, 8, 3, 8, 6.18465843842649, 4.123105625617661},
    };
    for (const Case& c : cases) {
        Fixture f;
        Data::MaterialLayer& layer = f.core->materialList.append().layerList.append();
        layer.masking.offset.x = Data::makeExpression(4.0);
        layer.masking.offset.y = Data::makeExpression(6.0);
        layer.masking.offset.z = Data::makeExpression(8.0);
        layer.masking.thickness = Data::makeExpression(3.0);
        // An equation on purpose: it is evaluated to 2, scaled and stored as a literal, which
        // valueOf below depends on.
        layer.masking.blur = Data::makeEquation("1 + 1");
        const Hash::Key offsetKey = layer.masking.offset.key;
        Data::PageLayer& pageLayer = f.core->pageList.append().layerList.append();
        place(pageLayer, 9, 9);
        const Hash::Key pageKey = pageLayer.transform.translate.key;
        f.action->scaleMaterialsForDocument(f.document, c.scale);
        EXPECT_DOUBLE_EQ(valueOf(layer.masking.offset.x), c.x);
        EXPECT_DOUBLE_EQ(valueOf(layer.masking.offset.y), c.y);
        EXPECT_DOUBLE_EQ(valueOf(layer.masking.offset.z), c.z);
        EXPECT_DOUBLE_EQ(valueOf(layer.masking.thickness), c.thickness);
        EXPECT_DOUBLE_EQ(valueOf(layer.masking.blur), c.blur);
        EXPECT_NE(layer.masking.offset.key, offsetKey);
        // Page layers are outside this edit, so their records keep their keys.
        EXPECT_EQ(pageLayer.transform.translate.key, pageKey);
    }
}

TEST(TarvoCoreActionDocument, CleaningWithEveryFlagOffKeepsEveryListKey) {
    Fixture f;
    f.core->imageList.append(Data::ImageTexture{});
    f.core->materialList.append();
    f.core->buildGroupList.append();
    f.core->constantList.append(Data::ConstantValue{.name = "unused"});
    // Copying the document copies the list keys too, which makes this a snapshot to compare with.
    const Data::Document before = *f.core;
    f.action->cleanDocument(f.document, false, false, false, false);
    EXPECT_EQ(f.core->constantList.key, before.constantList.key);
    EXPECT_EQ(f.core->imageList.key, before.imageList.key);
    EXPECT_EQ(f.core->materialList.key, before.materialList.key);
    EXPECT_EQ(f.core->buildGroupList.key, before.buildGroupList.key);
    // Nothing refers to this constant, yet it stays, as no flag asks for its removal.
    EXPECT_EQ(f.core->constantList.size(), 1u);
    // One flag: only that list gets a new key.
    f.action->cleanDocument(f.document, false, false, false, true);
    // The key changes because the list was processed, even though the test looks at no change in
    // its content.
    EXPECT_NE(f.core->buildGroupList.key, before.buildGroupList.key);
    EXPECT_EQ(f.core->materialList.key, before.materialList.key);
    EXPECT_EQ(f.core->imageList.key, before.imageList.key);
}

TEST(TarvoCoreActionDocument, AnImageOfAnUnusedMaterialGoesOnlyWithItsMaterial) {
    for (const bool tidyMaterials : {false, true}) {
        Fixture f;
        // The key is taken at once, since the material made next has to refer to the image by it.
        const Hash::Key image = Data::keyOf(f.core->imageList.append(Data::ImageTexture{}));
        Data::Material& material = f.core->materialList.append();
        material.layerList.append().content = Data::MaterialImageGenerator{.imageKey = image};
        Data::Material& shared = f.core->materialList.append();
        // Nothing uses this material either, but being shared keeps it, so one material is left
        // after tidying.
        shared.shared = true;
        // Images are cleaned in both rounds and only the third flag varies. With it off, the
        // unused material still counts as a user of the image, leaving 1 image and 2 materials.
        // With it on, the material goes and the image loses its last user, leaving 0 and 1, so
        // materials have to be dealt with before images are judged.
        f.action->cleanDocument(f.document, false, true, tidyMaterials, false);
        EXPECT_EQ(f.core->imageList.size(), tidyMaterials ? 0u : 1u);
        EXPECT_EQ(f.core->materialList.size(), tidyMaterials ? 1u : 2u);
    }
}

TEST(TarvoCoreActionDocument, RoundingPassesThePrecision) {
    struct Case {
        double value;
        NSUInteger precision;
        double expected;
    };
    // A higher precision means a narrower window around whole numbers. 2.9999999 is 1e-7 away from
    // 3 and is rounded at 20; 3.0001 is 1e-4 away and stays at 20, but is rounded at 10.
    const Case cases[] = {
        {2.9999999, 20, 3.0},
        {3.0001, 20, 3.0001},
        {3.0001, 10, 3.0},
    };
    for (const Case& c : cases) {
        Fixture f;
        Data::PageLayer& layer = f.core->pageList.append().layerList.append();
        place(layer, c.value, 0);
        f.action->roundValuesNearIntegralInDocument(f.document, c.precision);
        EXPECT_EQ(valueOf(layer.transform.translate.x), c.expected) << c.value << " at " << c.precision;
    }
    Fixture f;
    Data::PageLayer& layer = f.core->pageList.append().layerList.append();
    place(layer, 2.9999999, 3.0001);
    // Without a precision argument both values come out as they did at 20.
    f.action->roundValuesNearIntegralInDocument(f.document);
    EXPECT_EQ(valueOf(layer.transform.translate.x), 3.0);
    EXPECT_EQ(valueOf(layer.transform.translate.y), 3.0001);
}

// The counterpart of valueOf: throws if the expression is no longer an equation.
[[nodiscard]] std::string equationOf(const Data::ExpressionVariant& expression)
{
    return std::get<Data::ExpressionEquation>(expression).equation;
}

TEST(TarvoCoreActionDocument, RenamingAnswersChangesAndLeavesTheDocument) {
    Fixture f;
    Data::PageLayer& layer = f.core->pageList.append().layerList.append();
    layer.transform.scale.x = Data::makeEquation("gap * 2");
    layer.transform.scale.y = Data::makeEquation("other + GAP");
    // References are counted one by one and without regard to case, so "gap" and "GAP" make 2
    // although both are in one layer.
    EXPECT_EQ(f.action->countReferencesToConstantNamed("gap", f.document), 2u);
    EXPECT_EQ(f.action->countReferencesToConstantNamed("nothing", f.document), 0u);

    // The same old name appears twice; the first pair decides, so "ignored" must not turn up in
    // any result.
    const std::vector<std::pair<TarvoCoreString, TarvoCoreString>> names{{"gap", "space"}, {"gap", "ignored"}};
    const auto changes = f.action->changesRenamingConstantReferences(names, f.document);
    // Both references belong to one layer, so they are answered by a single change that carries
    // the whole layer.
    ASSERT_EQ(changes.size(), 1u);
    const auto change = std::dynamic_pointer_cast<TarvoCoreDataPageLayerChange>(changes[0]);
    ASSERT_TRUE(change && change->layer());
    EXPECT_EQ(change->action(), 1u);
    // The change names its target by the original layer's key, which lets it be matched to the
    // document later.
    EXPECT_EQ(change->key()->impl(), layer.key);
    const auto renamed = change->layer()->impl();
    // Only the name inside the equation is replaced; the operators and other names keep their
    // text.
    EXPECT_EQ(equationOf(renamed->transform.scale.x), "space * 2");
    EXPECT_EQ(equationOf(renamed->transform.scale.y), "other + space");
    // The changed layer is a separate object, so the document still holds the old equation.
    EXPECT_EQ(equationOf(layer.transform.scale.x), "gap * 2");
    EXPECT_TRUE(f.action->changesRenamingConstantReferences({}, f.document).empty());
}

TEST(TarvoCoreActionDocument, ConvertingEquationsAnswersChanges) {
    Fixture f;
    EXPECT_EQ(f.action->countConvertibleExpressionsInDocument(f.document), 0u);
    EXPECT_TRUE(f.action->changesConvertingExpressionsToValuesInDocument(f.document).empty());
    Data::PageLayer& layer = f.core->pageList.append().layerList.append();
    layer.transform.scale.x = Data::makeEquation("2*3");
    // Division by zero has no usable value, so this equation is not convertible and the count
    // below is 1, not 2.
    layer.transform.scale.y = Data::makeEquation("1/0");
    EXPECT_EQ(f.action->countConvertibleExpressionsInDocument(f.document), 1u);
    const auto changes = f.action->changesConvertingExpressionsToValuesInDocument(f.document);
    ASSERT_EQ(changes.size(), 1u);
    const auto change = std::dynamic_pointer_cast<TarvoCoreDataPageLayerChange>(changes[0]);
    ASSERT_TRUE(change && change->layer());
    EXPECT_EQ(valueOf(change->layer()->impl()->transform.scale.x), 6.0);
    EXPECT_EQ(equationOf(layer.transform.scale.x), "2*3");
}

TEST(TarvoCoreActionDocument, EvaluatesExpressionOverrides) {
    Fixture f;
    // A document without overrides still gets a result object, just an empty one.
    EXPECT_TRUE(f.action->evaluateExpressionOverridesInDocument(f.document)->overrides().empty());
    // Sets the w that the definitions see: "w*2" becomes 800 * 2 = 1600.
    f.core->size = {800, 600};
    Data::PageLayer& layer = f.core->pageList.append().layerList.append();
    Data::PageTarvoInclude include;
    include.path = TarvoCore::Foundation::Locator::URIFromEscapedString("file:///a.tarvo");
    include.constantList.append(Data::ConstantValue{.name = "twice", .source = Data::ConstantSource{.definition = "w*2"}});
    include.constantList.append(Data::ConstantValue{.name = "bad", .source = Data::ConstantSource{.definition = "nope"}});
    // Assigned after both constants are appended, because the layer gets a copy of the include.
    layer.content = include;
    const auto result = f.action->evaluateExpressionOverridesInDocument(f.document);
    const auto constants = result->overridesForKey(TarvoCoreDataKey::initWithImpl(layer.key));
    ASSERT_TRUE(constants);
    // The constant that fails is still answered alongside the good one; its failure is reported
    // separately as an issue that carries the layer's key.
    ASSERT_EQ(constants->size(), 2u);
    EXPECT_EQ(std::get<Data::ConstantValue>(*(*constants)[0]->impl()).value, 1600.0);
    ASSERT_EQ(result->issues().size(), 1u);
    EXPECT_EQ(result->issues()[0]->error(), TarvoCoreEnumExpressionOverrideErrorUnknownName);
    EXPECT_EQ(result->issues()[0]->layerKey()->impl(), layer.key);
    // The document's own override keeps its stored value.
    const auto& stored = std::get<Data::PageTarvoInclude>(layer.content);
    // The evaluated 1600 appears only in the result, while the stored value remains 0.
    EXPECT_EQ(std::get<Data::ConstantValue>(*stored.constantList[0]).value, 0.0);
}

TEST(TarvoCoreActionDocument, EditsRequireADocument) {
    const auto action = TarvoCoreActionDocument::init();
    const std::shared_ptr<TarvoCoreDataDocument> none;
    // Caught by hand because the message is checked too, and EXPECT_THROW looks only at the type.
    try {
        action->cropDocument(none, {});
        FAIL() << "no exception";
    } catch (const std::invalid_argument& failure) {
        EXPECT_STREQ(failure.what(), "The document argument is required.");
    }
    EXPECT_THROW(action->resizeDocument(none, {1, 1}), std::invalid_argument);
    EXPECT_THROW((void)action->countConvertibleExpressionsInDocument(none), std::invalid_argument);
    EXPECT_THROW((void)action->evaluateExpressionOverridesInDocument(none), std::invalid_argument);
    // Here the document is valid and the action has no core object, which is reported as
    // runtime_error instead of invalid_argument.
    const auto empty = TarvoCoreActionDocument::initWithImpl(nullptr);
    Fixture f;
    EXPECT_THROW(empty->cleanDocument(f.document, true, true, true, true), std::runtime_error);
}

} // namespace
