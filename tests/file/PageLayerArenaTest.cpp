#include "TarvoCore/file/PageLayerArena.hpp"

#include "FileTestSupport.hpp"

#include "TarvoCore/foundation/HugePages.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace Data = TarvoCore::Data;
using TarvoCore::Action::File::Tarvo::Detail::PageLayerArena;
using LayerPtr = TarvoCore::Foundation::Memory::ClonePtr<Data::PageLayer>;

[[nodiscard]] std::uintptr_t blockOf(const LayerPtr& layer) {
    return reinterpret_cast<std::uintptr_t>(layer.get()) & ~std::uintptr_t{PageLayerArena::kBlockSize - 1};
}

// A block lives as long as any layer made in it, whichever owner goes last
// and in whatever order; layers made past the heap's share are ordinary
// elements that copy to the heap and keep what was written into them.
TEST(PageLayerArena, ABlockLivesAsLongAsItsLastLayer) {
    const std::size_t before = PageLayerArena::blockBytes();
    constexpr std::size_t count = PageLayerArena::kHeapLayers + 3000;
    std::vector<LayerPtr> layers;
    LayerPtr kept;
    LayerPtr copy;
    {
        PageLayerArena arena;
        for (std::size_t i = 0; i < count; ++i) {
            layers.push_back(arena.make());
            ASSERT_TRUE(layers.back());
            layers.back()->name = "layer" + std::to_string(i);
            ASSERT_EQ(reinterpret_cast<std::uintptr_t>(layers.back().get()) % alignof(Data::PageLayer), 0u);
        }
        if (!PageLayerArena::blocksOffered()) {
            EXPECT_EQ(PageLayerArena::blockBytes(), before);
            GTEST_SKIP() << "this system offers no huge pages: every layer came from the heap";
        }
        // 3,000 layers of over 2 KiB fill more than one block.
        EXPECT_GT(PageLayerArena::blockBytes(), before + PageLayerArena::kBlockSize);
        kept = std::move(layers[PageLayerArena::kHeapLayers + 1500]);
        copy = LayerPtr(kept);
    }
    EXPECT_EQ(copy->name, kept->name);
    EXPECT_NE(copy.get(), kept.get());
    // Freed from the last to the first: only the kept layer's block stays.
    const std::uintptr_t keptBlock = blockOf(kept);
    std::shared_ptr<Data::PageLayer> alias = kept.shared();
    while (!layers.empty()) {
        layers.pop_back();
    }
    EXPECT_EQ(PageLayerArena::blockBytes(), before + PageLayerArena::kBlockSize);
    EXPECT_EQ(kept->name, "layer" + std::to_string(PageLayerArena::kHeapLayers + 1500));
    EXPECT_EQ(blockOf(kept), keptBlock);
    kept.reset();
    EXPECT_EQ(PageLayerArena::blockBytes(), before + PageLayerArena::kBlockSize);
    EXPECT_EQ(alias->name, copy->name);
    alias.reset();
    EXPECT_EQ(PageLayerArena::blockBytes(), before);
}

// A load large enough to take blocks reads and re-saves the same text, and
// gives its blocks back when the document goes.
TEST(PageLayerArena, ALargeLoadSavesTheSameTextAndGivesItsBlocksBack) {
    Data::Document document;
    for (int p = 0; p < 2; ++p) {
        Data::Page& page = document.pageList.append();
        for (int g = 0; g < 30; ++g) {
            Data::PageLayer& group = page.layerList.append();
            group.name = "group" + std::to_string(g);
            for (int c = 0; c < 40; ++c) {
                Data::PageLayer& child = group.layerList.append();
                child.name = "layer" + std::to_string(c);
                child.content = Data::PageRectangleShape{};
                child.transform.translate.x = Data::makeExpression(c * 4.0);
            }
        }
    }
    const std::string text = TarvoTest::File::saveText(document);
    const std::size_t before = PageLayerArena::blockBytes();
    {
        auto loaded = TarvoTest::File::loadText(text);
        ASSERT_TRUE(loaded) << loaded.error();
        const auto* result = std::get_if<Data::Document>(&*loaded);
        ASSERT_NE(result, nullptr);
        if (PageLayerArena::blocksOffered()) {
            EXPECT_GT(PageLayerArena::blockBytes(), before);
        }
        EXPECT_EQ(TarvoTest::File::saveText(*result), text);
    }
    EXPECT_EQ(PageLayerArena::blockBytes(), before);
}

} // namespace

namespace {

// The first blocks of a load are backed page by page as they fill; a load
// that has filled them takes its later blocks backed by huge pages.
TEST(PageLayerArena, OnlyTheBlocksOfALoadPastItsFirstAreBackedWhole) {
    for (std::size_t index = 0; index < PageLayerArena::kFaultedBlocks + 3; ++index) {
        EXPECT_EQ(PageLayerArena::backedWhole(index), index >= PageLayerArena::kFaultedBlocks) << "block " << index;
    }
    if (!PageLayerArena::blocksOffered() || !std::filesystem::exists("/sys/kernel/mm/transparent_hugepage/enabled")) {
        GTEST_SKIP() << "this system offers no huge pages: every layer came from the heap";
    }
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "under AddressSanitizer the blocks come from the heap, which is never advised";
#endif
    // Layers enough for the faulted blocks and two more, in the order made.
    std::vector<LayerPtr> layers;
    std::vector<std::uintptr_t> blocks;
    PageLayerArena arena;
    for (std::size_t i = 0; blocks.size() < PageLayerArena::kFaultedBlocks + 2; ++i) {
        ASSERT_LT(i, std::size_t{100000});
        layers.push_back(arena.make());
        if (i < PageLayerArena::kHeapLayers) {
            continue;
        }
        if (const std::uintptr_t block = blockOf(layers.back()); blocks.empty() || blocks.back() != block) {
            blocks.push_back(block);
        }
    }
    for (std::size_t index = 0; index < blocks.size(); ++index) {
        EXPECT_EQ(TarvoCore::Foundation::hugePagesAdvised(reinterpret_cast<const void*>(blocks[index])),
                  PageLayerArena::backedWhole(index))
            << "block " << index;
    }
}

} // namespace
