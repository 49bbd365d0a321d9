#include "TarvoCore/file/PageLayerArena.hpp"

#include "TarvoCore/data/Page.hpp"
#include "TarvoCore/foundation/ThreadPool.hpp"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <vector>

#include <sys/mman.h>

namespace TarvoCore::Action::File::Tarvo::Detail {

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kHeapBlocks = true;
#else
constexpr bool kHeapBlocks = false;
#endif

std::atomic<std::size_t> heldBlockBytes{0};

// True when the system backs advised memory with huge pages ("always" or
// "madvise"); without them a block would only touch the same pages the heap
// does, and the heap reuses what earlier loads freed.
[[nodiscard]] bool hugePagesOffered() noexcept {
    static const bool offered = [] {
        try {
            std::ifstream file("/sys/kernel/mm/transparent_hugepage/enabled");
            std::string modes;
            std::getline(file, modes);
            return modes.find("[always]") != std::string::npos || modes.find("[madvise]") != std::string::npos;
        } catch (...) {
            return false;
        }
    }();
    return offered;
}

// A block of zero bytes (nullptr when memory is exhausted): backed already
// by one huge page when `whole`, else faulted in page by page as it is used.
[[nodiscard]] void* mapBlock(bool whole) noexcept {
    constexpr std::size_t size = PageLayerArena::kBlockSize;
    if constexpr (kHeapBlocks) {
        void* const block = std::aligned_alloc(size, size);
        if (block != nullptr) {
            std::memset(block, 0, size);
        }
        return block;
    } else {
        // Twice the size, then the aligned block kept and the rest unmapped.
        void* const mapped = ::mmap(nullptr, 2 * size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (mapped == MAP_FAILED) {
            return nullptr;
        }
        const auto start = reinterpret_cast<std::uintptr_t>(mapped);
        const std::uintptr_t aligned = (start + size - 1) & ~std::uintptr_t{size - 1};
        if (aligned > start) {
            ::munmap(mapped, aligned - start);
        }
        if (const std::uintptr_t tail = start + 2 * size - (aligned + size); tail > 0) {
            ::munmap(reinterpret_cast<void*>(aligned + size), tail);
        }
        void* const block = reinterpret_cast<void*>(aligned);
        // Advice only: without it the block is backed a page at a time.
        if (whole) {
            (void)::madvise(block, size, MADV_HUGEPAGE);
            (void)::madvise(block, size, MADV_POPULATE_WRITE);
        }
        return block;
    }
}

void unmapBlock(void* block) noexcept {
    if constexpr (kHeapBlocks) {
        std::free(block);
    } else {
        ::munmap(block, PageLayerArena::kBlockSize);
    }
}

// The allocator of layers made in blocks. It keeps the arena only to
// allocate (that happens once, during make()); the copy kept with each
// layer frees through the block's own count and never reads the arena.
template <typename T>
struct BlockAllocator {
    using value_type = T;

    explicit BlockAllocator(PageLayerArena& arena) noexcept : arena(&arena) {}
    template <typename U>
    BlockAllocator(const BlockAllocator<U>& other) noexcept : arena(other.arena) {}

    [[nodiscard]] T* allocate(std::size_t count) {
        if (count > PageLayerArena::kBlockSize / sizeof(T)) {
            throw std::bad_alloc();
        }
        return static_cast<T*>(arena->allocate(count * sizeof(T), alignof(T)));
    }
    void deallocate(T* pointer, std::size_t) noexcept { PageLayerArena::release(pointer); }

    template <typename U>
    [[nodiscard]] friend bool operator==(const BlockAllocator&, const BlockAllocator<U>&) noexcept {
        return true;
    }

    PageLayerArena* arena;
};

} // namespace

// The head of a block: its holds (one for each allocation in it not yet
// released, and one for the arena while it fills the block or keeps it
// ready).
struct PageLayerArena::Block {
    std::atomic<std::size_t> holds{1};
};

// Blocks made ahead on the shared pool. Backing a block (the system zeroes
// its 2 MiB) is a tenth of a large load; made ahead, it runs beside the
// reading instead of inside it. `pending` counts the tasks posted and not
// finished, `running` those making a block now, `late` those whose block
// the loader no longer waits for (it made its own): they give it back.
struct PageLayerArena::Prefetch {
    std::mutex mutex;
    std::condition_variable finished;
    std::vector<Block*> ready;
    std::size_t pending = 0;
    std::size_t running = 0;
    std::size_t late = 0;
    bool closed = false;
};

PageLayerArena::~PageLayerArena() {
    letGo();
    if (!prefetch_) {
        return;
    }
    // Tasks not started yet do nothing; those making a block are waited for,
    // so that every block this arena asked for is gone with it.
    std::vector<Block*> unused;
    {
        std::unique_lock lock(prefetch_->mutex);
        prefetch_->closed = true;
        if (prefetch_->running > 0) {
            Foundation::Concurrency::BlockingScope blocked;
            prefetch_->finished.wait(lock, [this] { return prefetch_->running == 0; });
        }
        unused.swap(prefetch_->ready);
    }
    for (Block* block : unused) {
        drop(block);
    }
}

bool PageLayerArena::backedWhole(std::size_t index) noexcept { return index >= kFaultedBlocks; }

PageLayerArena::Block* PageLayerArena::newBlock(bool whole) noexcept {
    void* const memory = mapBlock(whole);
    if (memory == nullptr) {
        return nullptr;
    }
    heldBlockBytes.fetch_add(kBlockSize, std::memory_order_relaxed);
    return ::new (memory) Block();
}

void PageLayerArena::requestBlocks() {
    if (!prefetch_) {
        prefetch_ = std::make_shared<Prefetch>();
        prefetch_->ready.reserve(kBlocksAhead);
    }
    std::size_t wanted = 0;
    {
        const std::lock_guard lock(prefetch_->mutex);
        const std::size_t ahead = prefetch_->ready.size() + prefetch_->pending - prefetch_->late;
        wanted = ahead < kBlocksAhead ? kBlocksAhead - ahead : 0;
        prefetch_->pending += wanted;
    }
    // The blocks asked for now follow the one being filled.
    const bool whole = backedWhole(taken_);
    for (std::size_t i = 0; i < wanted; ++i) {
        try {
            Foundation::Concurrency::ThreadPool::shared().post([prefetch = prefetch_, whole] {
                {
                    const std::lock_guard lock(prefetch->mutex);
                    if (prefetch->closed || prefetch->late > 0) {
                        prefetch->late -= prefetch->late > 0 ? 1 : 0;
                        --prefetch->pending;
                        return;
                    }
                    ++prefetch->running;
                }
                Block* block = newBlock(whole);
                std::unique_lock lock(prefetch->mutex);
                if (prefetch->late > 0) {
                    --prefetch->late;
                } else if (block != nullptr && !prefetch->closed) {
                    prefetch->ready.push_back(block); // room reserved: never more than kBlocksAhead
                    block = nullptr;
                }
                if (block != nullptr) {
                    lock.unlock();
                    drop(block);
                    lock.lock();
                }
                --prefetch->running;
                --prefetch->pending;
                lock.unlock();
                prefetch->finished.notify_all();
            });
        } catch (...) {
            // Not posted: the loader makes its blocks itself.
            const std::lock_guard lock(prefetch_->mutex);
            prefetch_->pending -= wanted - i;
            return;
        }
    }
}

PageLayerArena::Block* PageLayerArena::takeBlock() {
    Block* block = nullptr;
    if (prefetch_) {
        std::unique_lock lock(prefetch_->mutex);
        // A block being made ahead is nearer done than one begun now: it is
        // waited for instead of backing a second one beside it.
        if (prefetch_->ready.empty() && prefetch_->running > prefetch_->late) {
            Foundation::Concurrency::BlockingScope blocked;
            prefetch_->finished.wait(lock, [this] {
                return !prefetch_->ready.empty() || prefetch_->running <= prefetch_->late;
            });
        }
        if (!prefetch_->ready.empty()) {
            block = prefetch_->ready.back();
            prefetch_->ready.pop_back();
        } else {
            // Those still coming would only wait unused beside this block.
            prefetch_->late = prefetch_->pending;
        }
    }
    if (block == nullptr) {
        block = newBlock(backedWhole(taken_));
    }
    if (block == nullptr) {
        throw std::bad_alloc();
    }
    ++taken_;
    return block;
}

bool PageLayerArena::blocksOffered() noexcept { return kHeapBlocks || hugePagesOffered(); }

bool PageLayerArena::useBlocks() const noexcept { return made_ >= kHeapLayers && blocksOffered(); }

Foundation::Memory::ClonePtr<Data::PageLayer> PageLayerArena::make() {
    const bool fromBlock = useBlocks();
    if (made_ == kHeapLayers / 2 && blocksOffered()) {
        requestBlocks();
    }
    ++made_;
    if (!fromBlock) {
        return Foundation::Memory::ClonePtr<Data::PageLayer>::make();
    }
    // Block memory is zero and each byte of it is handed out once, so a
    // default-initialised layer is the value-initialised one make() gives,
    // without writing its bytes twice.
    return Foundation::Memory::ClonePtr<Data::PageLayer>(
        std::allocate_shared_for_overwrite<Data::PageLayer>(BlockAllocator<Data::PageLayer>(*this)));
}

std::size_t PageLayerArena::blockBytes() noexcept { return heldBlockBytes.load(std::memory_order_relaxed); }

void* PageLayerArena::allocate(std::size_t size, std::size_t alignment) {
    const auto alignUp = [alignment](std::size_t offset) { return (offset + alignment - 1) & ~(alignment - 1); };
    const std::size_t first = alignUp(sizeof(Block));
    if (alignment > alignof(std::max_align_t) || (alignment & (alignment - 1)) != 0 || size > kBlockSize - first) {
        throw std::bad_alloc();
    }
    std::size_t offset = alignUp(used_);
    if (block_ == nullptr || offset + size > kBlockSize) {
        Block* const block = takeBlock();
        letGo();
        block_ = block;
        offset = first;
    }
    block_->holds.fetch_add(1, std::memory_order_relaxed);
    // The next block is asked for once this one is half full: made ahead in
    // time, and a load that ends in the first half leaves none unused.
    if (offset < kBlockSize / 2 && offset + size >= kBlockSize / 2) {
        requestBlocks();
    }
    used_ = offset + size;
    return reinterpret_cast<std::byte*>(block_) + offset;
}

void PageLayerArena::release(void* pointer) noexcept {
    const auto address = reinterpret_cast<std::uintptr_t>(pointer);
    drop(reinterpret_cast<Block*>(address & ~std::uintptr_t{kBlockSize - 1}));
}

void PageLayerArena::drop(Block* block) noexcept {
    if (block->holds.fetch_sub(1, std::memory_order_acq_rel) == 1) {
        block->~Block();
        unmapBlock(block);
        heldBlockBytes.fetch_sub(kBlockSize, std::memory_order_relaxed);
    }
}

void PageLayerArena::letGo() noexcept {
    if (block_ != nullptr) {
        drop(block_);
        block_ = nullptr;
        used_ = 0;
    }
}

} // namespace TarvoCore::Action::File::Tarvo::Detail
