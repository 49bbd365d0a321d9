// Page layers' child lists: shared elements, and the refusal of a list that
// would put a layer into its own subtree.

#include "TarvoCore/api/TarvoCoreDataPageLayer.hpp"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace {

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
    child->setName("renamed");
    EXPECT_EQ(a->layers().front()->name(), "renamed");
    EXPECT_EQ(b->layers().front()->name(), "renamed");
}

TEST(TarvoCoreDataPageLayer, ALayerCannotHoldItself) {
    const auto top = named("top");
    const auto middle = named("middle");
    const auto bottom = named("bottom");
    const auto other = named("other");
    middle->setLayers(TarvoCoreArray<TarvoCoreDataPageLayer>{bottom});
    top->setLayers(TarvoCoreArray<TarvoCoreDataPageLayer>{middle});
    const auto before = bottom->layers();

    struct Case {
        std::shared_ptr<TarvoCoreDataPageLayer> receiver;
        TarvoCoreArray<TarvoCoreDataPageLayer> list;
    };
    const Case cases[] = {
        {top, {top}},                // itself
        {bottom, {other, top}},      // its grandparent, after a harmless layer
        {middle, {top}},             // its parent
    };
    for (const Case& c : cases) {
        const auto kept = c.receiver->layers();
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
    EXPECT_EQ(bottom->layers().size(), 1u);
}

} // namespace
