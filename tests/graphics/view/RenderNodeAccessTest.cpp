// The render nodes of the canvas offer what the interaction, selection and
// snapping code reads of a node.

#include "TarvoCore/graphics/interaction/DocumentAccess.hpp"

#include "TarvoCore/graphics/document/nodes/Node.hpp"

#include <gtest/gtest.h>

namespace {

using Node = TarvoCore::Graphics::Document::Nodes::Node<TarvoCore::Foundation::GPU::DefaultBackend>;

static_assert(TarvoCore::Graphics::Interaction::RenderNodeAccess<Node>);

TEST(RenderNodeAccessTest, ADefaultNodeIsVisibleAndUnplaced) {
    const Node node;
    EXPECT_TRUE(node.compositing.visible);
    EXPECT_EQ(node.template layer<TarvoCore::Data::PageLayer>(), nullptr);
    EXPECT_TRUE(node.children.empty());
}

} // namespace
