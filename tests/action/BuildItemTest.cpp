/*
 * Checks how pages and layers become build items: which ones qualify, what file name and index
 * path they carry, and in what order a document yields them. Further tests cover the file URIs of
 * outputs and the search for included documents. The documents are put together in memory and
 * contain null slots, which the collectors have to step over without renumbering what follows.
 */
#include "TarvoCore/action/BuildItem.hpp"

#include <gtest/gtest.h>

namespace {

using namespace TarvoCore;
using namespace TarvoCore::Action;
using Foundation::Hash::Key;

// A default-constructed key stands for no group, so passing Key{} gives a building that yields no
// item.
Data::LayerBuilding buildingFor(Key group, std::string fileName = {}, bool disabled = false) {
    Data::LayerBuilding building;
    building.buildGroupKey = group;
    building.fileName = std::move(fileName);
    building.disabled = disabled;
    return building;
}

TEST(BuildItem, MakeBuildItemNeedsAnEnabledGroup) {
    const Key group{7};
    EXPECT_FALSE(makeBuildItem(buildingFor(Key{}), Key{1}, "a", {0}));
    EXPECT_FALSE(makeBuildItem(buildingFor(group, "", true), Key{1}, "a", {0}));
    const auto named = makeBuildItem(buildingFor(group), Key{1}, "Logo", {0, 2});
    ASSERT_TRUE(named);
    EXPECT_EQ(named->fileName, "Logo");
    EXPECT_EQ(named->indexPath, (IndexPath{0, 2}));
    EXPECT_EQ(named->groupKey, group);
    // Only an empty file name falls back to the name; one blank is kept.
    EXPECT_EQ(makeBuildItem(buildingFor(group, " "), Key{1}, "Logo", {0})->fileName, " ");
    EXPECT_EQ(makeBuildItem(buildingFor(group, "icon"), Key{1}, "Logo", {0})->fileName, "icon");
}

TEST(BuildItem, CollectsDepthFirstSkippingHiddenTreesAndEmptySlots) {
    const Key group{42};
    Data::Document document;
    // The null page still takes up index 0, so the paths expected below start with 1.
    document.pageList.push_back(nullptr);
    Data::Page& page = document.pageList.append();
    page.name = "Page";
    page.building = buildingFor(group);

    Data::PageLayer& off = page.layerList.append();   // [1, 0]: no group, child with one
    // A layer without a group is no item itself, but its children are still visited, so offChild
    // turns up at {1, 0, 0}.
    off.name = "off";
    off.layerList.append().name = "offChild";
    off.layerList[0]->building = buildingFor(group);
    page.layerList.push_back(nullptr);                  // [1, 1]: empty slot
    Data::PageLayer& hidden = page.layerList.append(); // [1, 2]: hidden with a grouped child
    hidden.name = "hidden";
    // Hiding cuts off the whole subtree: neither this layer nor its child is collected, although
    // both have a group.
    hidden.hidden = true;
    hidden.building = buildingFor(group);
    hidden.layerList.append().building = buildingFor(group);
    Data::PageLayer& disabled = page.layerList.append(); // [1, 3]
    disabled.name = "disabled";
    disabled.building = buildingFor(group, "", true);
    Data::PageLayer& last = page.layerList.append(); // [1, 4]
    last.name = "last";
    last.building = buildingFor(group, "file");

    const auto items = collectBuildItems(document);
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].name, "Page");
    EXPECT_EQ(items[0].indexPath, (IndexPath{1}));
    EXPECT_EQ(items[1].name, "offChild");
    EXPECT_EQ(items[1].indexPath, (IndexPath{1, 0, 0}));
    EXPECT_EQ(items[2].name, "last");
    EXPECT_EQ(items[2].indexPath, (IndexPath{1, 4}));
    EXPECT_EQ(items[2].fileName, "file");
    EXPECT_EQ(items[2].layerKey, last.key);

    EXPECT_TRUE(collectBuildItems(Data::Document{}).empty());
}

TEST(BuildItem, OutputURIsAreFileURIs) {
    const Locator::URI absolute = makeOutputURI("/a/b.png");
    EXPECT_EQ(absolute.string(), "file:///a/b.png");
    EXPECT_TRUE(absolute.hasScheme("file"));
    EXPECT_EQ(absolute.fileSystemPath(), "/a/b.png");
    EXPECT_EQ(makeOutputURI("/a/with blank.png").fileSystemPath(), "/a/with blank.png");
    // The scheme is put in front of the path as it stands, so a relative path follows the two
    // slashes directly.
    EXPECT_EQ(makeOutputURI("x/y.png").string(), "file://x/y.png");
    EXPECT_TRUE(makeOutputURI("").empty());
}

TEST(BuildItem, IncludeKeysComeFromVisibleDocumentIncludesOnly) {
    Data::Array<Foundation::Memory::ClonePtr<Data::PageLayer>> layers;
    Data::PageLayer& group = layers.append();
    Data::PageLayer& hiddenInclude = group.layerList.append();
    hiddenInclude.content = Data::PageTarvoInclude{};
    hiddenInclude.hidden = true;
    Data::PageLayer& include = group.layerList.append();
    include.content = Data::PageTarvoInclude{};
    // The search goes on below an include, so nested is found as well. The image include added
    // next is of another content type and adds no key.
    Data::PageLayer& nested = include.layerList.append();
    nested.content = Data::PageTarvoInclude{};
    group.layerList.append().content = Data::PageImageInclude{};
    layers.push_back(nullptr);

    std::unordered_set<Foundation::Hash::Key> keys;
    collectIncludeKeys(layers, keys);
    EXPECT_EQ(keys, (std::unordered_set<Foundation::Hash::Key>{include.key, nested.key}));
}

} // namespace
