#pragma once
// Where the page layers of one load are made. A large document holds most
// of its memory in page layers (a few kilobytes each), and making them one
// heap allocation at a time touches every 4 KiB page of the model for the
// first time separately: in a virtual machine those first touches cost as
// much as the rest of the load. Past the first few hundred layers of a load,
// layers are therefore made in blocks of 2 MiB, aligned to their size and
// advised as huge pages, which the system then backs a whole block at a time,
// and the next blocks are made ahead on the shared pool while the load reads.
// A huge page is zeroed whole, used or not: the first blocks of a load (a
// load that ends in them uses the last in part, and the one made ahead of
// it not at all) are backed page by page as they fill, and only a load that
// has filled them takes whole huge pages for the rest.
//
//   Detail::PageLayerArena arena;
//   auto layer = arena.make();      // as ClonePtr<PageLayer>::make()
//
// A layer made here is an ordinary ClonePtr element: copies, moves, shared()
// and the last owner freeing it on any thread behave as for any other. A
// block is given back to the system when the last layer made in it is freed
// (and its arena is gone), so the memory a load's layers keep never exceeds
// what the load made.
//
// Failure contract: make() throws std::bad_alloc when memory is exhausted,
// as make_shared does. Small loads, sanitizer builds' leak checks and
// systems without huge pages are served as before: the first layers of a
// load always come from the heap, and blocks are used only where the system
// offers transparent huge pages (sanitizer builds take blocks from the heap,
// where the leak checker sees them). The default arena holds nothing and
// allocates nothing.

#include "TarvoCore/foundation/ClonePtr.hpp"

#include <cstddef>
#include <memory>

namespace TarvoCore::Data {
struct PageLayer;
}

namespace TarvoCore::Action::File::Tarvo::Detail {

class PageLayerArena {
public:
    // Layers made from the heap before a load takes blocks.
    static constexpr std::size_t kHeapLayers = 512;
    // The size and alignment of a block.
    static constexpr std::size_t kBlockSize = std::size_t{2} << 20;
    // Blocks of a load backed page by page as they are used, before its
    // blocks are backed whole.
    static constexpr std::size_t kFaultedBlocks = 3;

    PageLayerArena() noexcept = default;
    // Lets go of the block being filled; the layers in it keep it.
    ~PageLayerArena();
    PageLayerArena(const PageLayerArena&) = delete;
    PageLayerArena& operator=(const PageLayerArena&) = delete;

    // A new default layer.
    [[nodiscard]] Foundation::Memory::ClonePtr<Data::PageLayer> make();

    // Bytes of blocks held now, over every arena of the process.
    [[nodiscard]] static std::size_t blockBytes() noexcept;
    // Whether loads on this system take blocks past their first layers.
    [[nodiscard]] static bool blocksOffered() noexcept;
    // Whether the block of `index` in a load (0 for its first) is backed by
    // a huge page when it is made, rather than page by page as it fills.
    [[nodiscard]] static bool backedWhole(std::size_t index) noexcept;

    // Room for `size` bytes at `alignment` in the block being filled (a new
    // block when it is full); counted as one hold on that block.
    [[nodiscard]] void* allocate(std::size_t size, std::size_t alignment);
    // Gives back what allocate gave, from any thread: the block it lies in
    // is freed with its last hold.
    static void release(void* pointer) noexcept;

private:
    struct Block;
    struct Prefetch;
    // Blocks kept made ahead of the one being filled.
    static constexpr std::size_t kBlocksAhead = 1;

    [[nodiscard]] bool useBlocks() const noexcept;
    // A new block with the arena's hold, backed whole or page by page;
    // nullptr when memory is exhausted.
    [[nodiscard]] static Block* newBlock(bool whole) noexcept;
    // Posts the tasks that keep kBlocksAhead blocks made ahead.
    void requestBlocks();
    // The next block to fill: one made ahead, or a new one.
    [[nodiscard]] Block* takeBlock();
    // Takes one hold off the block; the last frees it.
    static void drop(Block* block) noexcept;
    void letGo() noexcept;

    Block* block_ = nullptr;
    std::size_t used_ = 0;
    std::size_t made_ = 0;
    // Blocks taken to fill so far.
    std::size_t taken_ = 0;
    std::shared_ptr<Prefetch> prefetch_{};
};

} // namespace TarvoCore::Action::File::Tarvo::Detail
