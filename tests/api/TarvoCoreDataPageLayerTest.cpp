// Page layers: new layers and the seventeen factories, the content and its
// clearing, child lists with shared elements, and the refusal of a list
// that would put a layer into its own subtree.

#include "TarvoCore/api/TarvoCoreDataPageLayer.hpp"

#include "TarvoCore/api/TarvoCoreDataPage.hpp"
#include "TarvoCore/foundation/Debug.hpp"

#include "TarvoCoreDataTestSupport.hpp"

#include <gtest/gtest.h>

#include <unordered_set>
#include <stdexcept>
#include <string>

namespace {

// Builds small trees of layers and checks what is shared and what is copied. Child lists hold
// shared elements, so one layer can sit under two parents or pages and a change shows in both.
// Content, compositing and clipping belong to their layer instead, and setting them copies values
// into the object already handed out. A child list that leads back to its receiver is refused
// whole, which takes a look below the layers given. The helper here names a layer, so that failure
// messages can tell which one was the receiver.
std::shared_ptr<TarvoCoreDataPageLayer> named(const char* name) {
    auto layer = TarvoCoreDataPageLayer::init();
    layer->setName(name);
    return layer;
}

TEST(TarvoCoreDataPageLayer, OneLayerInTwoParentsIsOneElement) {
    const auto child = named("child");
    const auto a = named("a");
    const auto b = named("b");
    a->setLayers(TarvoCoreArray<TarvoCoreDataPageLayer>{child});
    b->setLayers(TarvoCoreArray<TarvoCoreDataPageLayer>{child});
    // Renames through the original pointer. If setLayers copied its elements, both parents would
    // still read "child".
    child->setName("renamed");
    EXPECT_EQ(a->layers().front()->name(), "renamed");
    EXPECT_EQ(b->layers().front()->name(), "renamed");
}

// The tree is top, then middle, then bottom. Comparing the receiver with the list itself would
// catch top given to top, but not top given to bottom, where the receiver sits two levels down.
// The check therefore has to follow the children of each given layer.
TEST(TarvoCoreDataPageLayer, ALayerCannotHoldItself) {
    const auto top = named("top");
    const auto middle = named("middle");
    const auto bottom = named("bottom");
    const auto other = named("other");
    middle->setLayers(TarvoCoreArray<TarvoCoreDataPageLayer>{bottom});
    top->setLayers(TarvoCoreArray<TarvoCoreDataPageLayer>{middle});
    // An empty list: after the refusals bottom must still have no children, not even the harmless
    // layer offered along with top.
    const auto before = bottom->layers();

    struct Case {
        std::shared_ptr<TarvoCoreDataPageLayer> receiver;
        TarvoCoreArray<TarvoCoreDataPageLayer> list;
    };
    // The second row puts the offending layer last. A setter that stored layers while checking
    // them would leave other behind in bottom.
    const Case cases[] = {
        {top, {top}},                // itself
        {bottom, {other, top}},      // its grandparent, after a harmless layer
        {middle, {top}},             // its parent
    };
    for (const Case& c : cases) {
        const auto kept = c.receiver->layers();
        // A plain try block, because the message is checked as well as the exception type.
        try {
            c.receiver->setLayers(c.list);
            ADD_FAILURE() << *c.receiver->name() << " took a list holding itself";
        } catch (const std::invalid_argument& error) {
            EXPECT_STREQ(error.what(), "A page layer cannot hold itself");
        }
        // The list is as it was, the same objects included.
        EXPECT_EQ(c.receiver->layers(), kept) << *c.receiver->name();
    }
    EXPECT_EQ(bottom->layers(), before);
    // A sibling's subtree is fine.
    bottom->setLayers(TarvoCoreArray<TarvoCoreDataPageLayer>{other});
    // other was in the refused list too, so this shows that top alone made that list fail.
    EXPECT_EQ(bottom->layers().size(), 1u);
}

using Layer = TarvoCoreDataPageLayer;

using TarvoTest::Api::literal;

TEST(TarvoCoreDataPageLayer, ANewLayerHoldsAGroupAndEveryKeyDiffers) {
    const auto layer = Layer::init();
    // The name is present but empty. It is an optional value, which the refusal test above
    // dereferences for its message.
    EXPECT_EQ(layer->name(), "");
    EXPECT_FALSE(layer->isHidden());
    EXPECT_FALSE(layer->isLocked());
    EXPECT_FALSE(layer->isExpanded());
    EXPECT_TRUE(layer->layers().empty());
    EXPECT_TRUE(std::dynamic_pointer_cast<TarvoCoreDataPageGroup>(layer->content()->object()));
    // Covers the layer and its six parts. The child list has a key of its own, read from the
    // implementation because layers() returns the elements only.
    const std::unordered_set<TarvoCore::Foundation::Hash::Key> keys{
        layer->key()->impl(), layer->content()->key()->impl(), layer->transform()->key()->impl(),
        layer->building()->key()->impl(), layer->impl()->layerList.key, layer->compositing()->key()->impl(),
        layer->clipping()->key()->impl()};
    // Two equal keys would collapse in the set, so a size of 7 means that all of them differ.
    EXPECT_EQ(keys.size(), 7u);
}

TEST(TarvoCoreDataPageLayer, EachFactoryHoldsANewObjectOfItsKind) {
    struct Case {
        std::shared_ptr<Layer> (*factory)();
        const char* className;
    };
    const Case cases[] = {
        {&Layer::layerWithGroup, "TarvoCoreDataPageGroup"},
        {&Layer::layerWithMaskGroup, "TarvoCoreDataPageMaskGroup"},
        {&Layer::layerWithVectorGroup, "TarvoCoreDataPageVectorGroup"},
        {&Layer::layerWithLineGuide, "TarvoCoreDataPageLineGuide"},
        {&Layer::layerWithRectangleGuide, "TarvoCoreDataPageRectangleGuide"},
        {&Layer::layerWithGridGuide, "TarvoCoreDataPageGridGuide"},
        {&Layer::layerWithTarvoInclude, "TarvoCoreDataPageTarvoInclude"},
        {&Layer::layerWithImageInclude, "TarvoCoreDataPageImageInclude"},
        {&Layer::layerWithPointLight, "TarvoCoreDataPagePointLight"},
        {&Layer::layerWithDistantLight, "TarvoCoreDataPageDistantLight"},
        {&Layer::layerWithIrradianceLight, "TarvoCoreDataPageIrradianceLight"},
        {&Layer::layerWithRectangleShape, "TarvoCoreDataPageRectangleShape"},
        {&Layer::layerWithSuperellipseShape, "TarvoCoreDataPageSuperellipseShape"},
        {&Layer::layerWithPolygonShape, "TarvoCoreDataPagePolygonShape"},
        {&Layer::layerWithStarShape, "TarvoCoreDataPageStarShape"},
        {&Layer::layerWithTextShape, "TarvoCoreDataPageTextShape"},
        {&Layer::layerWithPathShape, "TarvoCoreDataPagePathShape"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.className);
        const auto first = c.factory();
        // A second layer from the same factory tells a key made per call from one fixed per kind.
        const auto second = c.factory();
        EXPECT_EQ(first->content()->object()->className(), c.className);
        EXPECT_EQ(first->name(), "");
        EXPECT_TRUE(first->layers().empty());
        EXPECT_FALSE(first->content()->key()->isEqualToKey(second->content()->key().get()));
        // A layer and its content are separate elements, so neither may borrow the other's key.
        EXPECT_FALSE(first->content()->key()->isEqualToKey(first->key().get()));
    }
    // Looks inside one shape to show that the factory fills in defaults: a corner exponent of 2
    // and an end angle of 360 cannot come from zeroed storage.
    const auto rectangle =
        std::dynamic_pointer_cast<TarvoCoreDataPageRectangleShape>(Layer::layerWithRectangleShape()->content()->object());
    ASSERT_TRUE(rectangle);
    EXPECT_EQ(literal(rectangle->cornerExponent()), 2.0);
    EXPECT_EQ(literal(rectangle->endAngle()), 360.0);
}

TEST(TarvoCoreDataPageLayer, InitWithContentCopiesTheObjectAndRefusesOtherClasses) {
    const auto star = TarvoCoreDataPageStarShape::init();
    const auto layer = Layer::initWithContent(star);
    // The content takes over the star's key, although the star itself is copied.
    EXPECT_TRUE(layer->content()->key()->isEqualToKey(star->key().get()));
    // Changes the source after the layer was made. The layer must still read the default of 5
    // points, which proves that it holds a copy.
    star->setPoints(TarvoCoreDataExpressionVariant::expressionWithValue(12.0));
    const auto held = std::dynamic_pointer_cast<TarvoCoreDataPageStarShape>(layer->content()->object());
    ASSERT_TRUE(held);
    EXPECT_EQ(literal(held->points()), 5.0);
    // Tries null, then a layer, which is an API object but no kind of content. The casts give both
    // entries one type, as the braced list requires.
    for (const std::shared_ptr<TarvoCoreObject>& given :
         {std::shared_ptr<TarvoCoreObject>{}, std::static_pointer_cast<TarvoCoreObject>(Layer::init())}) {
        EXPECT_THROW((void)Layer::initWithContent(given), TarvoCore::Foundation::Debug::Exception);
    }
}

TEST(TarvoCoreDataPageLayer, SettingTheContentKeepsTheContentObject) {
    const auto layer = Layer::layerWithStarShape();
    // Held through every write below, since setContent must refill this object and never replace
    // it.
    const auto content = layer->content();
    const auto star = content->object();
    EXPECT_EQ(layer->content(), content);

    // The argument is a content variant here, whereas initWithContent takes the bare shape.
    layer->setContent(TarvoCoreDataPageLayerContentVariant::contentWithStarShape());
    EXPECT_EQ(layer->content(), content);
    EXPECT_EQ(content->object(), star);  // the same kind: the same object, new values

    const auto text = TarvoCoreDataPageLayerContentVariant::contentWithTextShape();
    layer->setContent(text);
    EXPECT_EQ(layer->content(), content);
    // The outer content object stays while the object inside it is replaced, because the kind went
    // from star to text.
    EXPECT_TRUE(std::dynamic_pointer_cast<TarvoCoreDataPageTextShape>(content->object()));
    EXPECT_TRUE(content->key()->isEqualToKey(text->key().get()));
    // Nothing clears the content to a group under a new key.
    const auto before = content->key();
    // Null is a valid argument here and resets the content, while initWithContent throws on it.
    layer->setContent(nullptr);
    EXPECT_EQ(layer->content(), content);
    EXPECT_TRUE(std::dynamic_pointer_cast<TarvoCoreDataPageGroup>(content->object()));
    // The key read before the reset is a value of its own: it still holds the text's key after the
    // content has moved on.
    EXPECT_FALSE(content->key()->isEqualToKey(before.get()));
    EXPECT_FALSE(content->key()->isEqualToKey(text->key().get()));
}

TEST(TarvoCoreDataPageLayer, OneLayerInTwoPagesShowsAChangeInBoth) {
    const auto layer = Layer::layerWithRectangleShape();
    const auto first = TarvoCoreDataPage::init();
    const auto second = TarvoCoreDataPage::init();
    first->setLayers(TarvoCoreArray<Layer>{layer});
    // Takes the layer as read back from the first page and not the original pointer, so the
    // sharing has to survive a trip through layers().
    second->setLayers(TarvoCoreArray<Layer>{first->layers().front()});
    layer->setName("Ünïcode ✓");
    // Changes the kind as well as the name, so both pages must follow a write deep inside the
    // layer and not just one to a direct field.
    layer->content()->setObject(TarvoCoreDataPageStarShape::init());
    for (const auto& page : {first, second}) {
        // Stops the test before front() can run on an empty list.
        ASSERT_EQ(page->layers().size(), 1u);
        EXPECT_EQ(page->layers().front()->name(), "Ünïcode ✓");
        EXPECT_TRUE(std::dynamic_pointer_cast<TarvoCoreDataPageStarShape>(page->layers().front()->content()->object()));
    }
}

TEST(TarvoCoreDataPageLayer, MembersAreTheSameObjectsAndACopySeesEarlierWrites) {
    const auto layer = Layer::init();
    const auto building = layer->building();
    EXPECT_EQ(layer->building(), building);
    // Writes through the building object before the copy is made, so the copy must pick up the
    // layer's current state and not its defaults.
    building->setFileName("logo");
    const auto copy = layer->copy();
    EXPECT_EQ(copy->building()->fileName(), "logo");
    EXPECT_TRUE(copy->content()->key()->isEqualToKey(layer->content()->key().get()));

    const auto a = Layer::init();
    const auto b = Layer::init();
    const auto c = Layer::init();
    layer->setLayers(TarvoCoreArray<Layer>{a, b, c});
    const auto read = layer->layers();
    EXPECT_EQ(layer->layers(), read);
    // Swaps two elements behind the wrapper's back, after layers() has already been read twice. A
    // list remembered from those reads would now be stale: the model holds b, a, c while read
    // still holds a, b, c.
    std::swap(layer->impl()->layerList[0], layer->impl()->layerList[1]);  // reordered in the model
    const auto reordered = layer->layers();
    ASSERT_EQ(reordered.size(), 3u);
    EXPECT_NE(reordered[0], read[0]);
    // Compares the element behind the wrapper, so the first entry must be b whether or not its
    // wrapper is the one seen before.
    EXPECT_EQ(reordered[0]->impl(), b->impl());
}

TEST(TarvoCoreDataPageLayer, CompositingAndClippingAreLiveAndCopiedWhole) {
    const auto layer = Layer::init();
    const auto other = Layer::init();
    // Both objects are fetched before any write, so the later checks on them show that the setters
    // fill them in place.
    const auto compositing = layer->compositing();
    const auto clipping = layer->clipping();
    EXPECT_EQ(layer->compositing(), compositing);
    EXPECT_EQ(layer->clipping(), clipping);
    EXPECT_EQ(compositing->alpha(), 3u);  // AboveOver
    EXPECT_EQ(literal(compositing->opacity()), 1.0);
    EXPECT_EQ(clipping->type(), TarvoCoreEnumLayerClippingCrop);

    other->clipping()->setType(TarvoCoreEnumLayerClippingNinePart);
    // Sits two levels below the clipping, through slicing to top, to show that the copy reaches
    // past the direct fields.
    other->clipping()->slicing()->setTop(TarvoCoreDataExpressionVariant::expressionWithValue(8.0));
    other->compositing()->setOpacity(TarvoCoreDataExpressionVariant::expressionWithValue(0.5));
    layer->setClipping(other->clipping());
    layer->setCompositing(other->compositing());
    // Also pins the nine-part constant to the number 4.
    EXPECT_EQ(clipping->type(), 4u);  // the object read before shows the copy
    EXPECT_EQ(literal(clipping->slicing()->top()), 8.0);
    // The key is copied with the values, so the two clippings now carry equal keys in separate
    // objects.
    EXPECT_TRUE(clipping->key()->isEqualToKey(other->clipping()->key().get()));
    EXPECT_EQ(literal(compositing->opacity()), 0.5);
    EXPECT_TRUE(compositing->key()->isEqualToKey(other->compositing()->key().get()));
    // Changes the source after the copy; the layer must stay at 4.
    other->clipping()->setType(TarvoCoreEnumLayerClippingCanvas);
    EXPECT_EQ(layer->clipping()->type(), 4u);

    // Uses the setter that takes a property name. An empty value must be refused for both
    // properties, with the name in the message.
    for (const char* name : {"compositing", "clipping"}) {
        try {
            layer->setValueForKey(TarvoCoreValue{}, name);
            ADD_FAILURE() << name << " took nothing";
        } catch (const std::invalid_argument& error) {
            // The std::string on the right makes this a comparison of text and not of two char
            // pointers.
            EXPECT_EQ(error.what(), "The " + std::string(name) + " argument is required.");
        }
    }
    // The refused empty value must leave the copied clipping as it was, not reset it to the
    // default crop.
    EXPECT_EQ(layer->clipping()->type(), 4u);
}

} // namespace
