/*
 * Turns the byte ranges that the passes of a command buffer may touch into a dependency graph,
 * then runs the graph on the calling thread and pool helpers. Footprints are gathered first and
 * fed to the builder in pass order, so an edge leads from a lower number to a higher one and the
 * graph has no cycle. A run copies the predecessor counts and counts them down as passes finish; a
 * pass whose count reaches zero joins a queue ordered by number. That queue, the counts and the
 * recorded failure are shared between threads under one mutex, which is released while a pass
 * executes.
 */
#include "TarvoCore/gpu/software/PassGraph.hpp"

#include "TarvoCore/foundation/ThreadPool.hpp"
#include "TarvoCore/gpu/software/Buffer.hpp"
#include "TarvoCore/gpu/software/Kernel.hpp"
#include "TarvoCore/gpu/software/Texture.hpp"

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <queue>
#include <utility>

namespace TarvoCore::Foundation::GPU::Software::Detail
{
    namespace
    {
        // Stands for "no pass" in lastWriter, barrier and stamps, so it must never equal a real
        // pass number.
        constexpr std::uint32_t none = UINT32_MAX;

        /// One distinct span of bytes seen so far: its last writer and the
        /// passes that read it since.
        struct Region
        {
            // The span is half-open: end is one past the last byte.
            const std::byte* begin = nullptr;
            const std::byte* end = nullptr;
            std::uint32_t lastWriter = none;
            std::vector<std::uint32_t> readers;
        };

        // Must be given the passes in increasing number, since lastWriter, readers and stamps
        // describe only what came before. Example: pass 0 writes A, 1 and 2 read A, 3 writes A.
        // Passes 1 and 2 each wait for 0, and 3 waits for 0, 1 and 2, so waitsFor is 0, 1, 1, 3
        // and successors[0] is 1, 2, 3.
        struct GraphBuilder
        {
            explicit GraphBuilder(std::size_t count) : stamps(count, none)
            {
                graph.waitsFor.assign(count, 0);
                graph.successors.resize(count);
            }

            PassGraph graph;
            std::vector<std::uint32_t> stamps; ///< per pass: the last pass that waits for it
            // Grows by appending and may reallocate, so byStart holds indices, not pointers.
            std::vector<Region> regions;
            /// Indices into regions by (begin, end), so that a pass's
            /// accesses find their overlaps without visiting every region.
            std::vector<std::uint32_t> byStart;
            // Bounds how far before an access the search for overlaps has to start. It must be at
            // least the size of every recorded region, or an overlap could be missed.
            std::uintptr_t longest = 0;                ///< the largest region's size in bytes
            std::uint32_t barrier = none;              ///< the last opaque pass
            std::vector<std::uint32_t> sinceBarrier; ///< the passes after it

            void depend(std::uint32_t pass, std::uint32_t on)
            {
                // A repeated edge would raise waitsFor twice. One stamp per predecessor detects
                // it, because all edges into one pass are added before the next pass begins.
                if (on == none || on == pass || stamps[on] == pass)
                    return;
                stamps[on] = pass;
                graph.successors[on].push_back(pass);
                ++graph.waitsFor[pass];
            }

            void addOpaque(std::uint32_t pass)
            {
                // Needed when no pass follows the last barrier: two opaque passes in a row are
                // ordered by this edge alone.
                depend(pass, barrier);
                for (const std::uint32_t earlier : sinceBarrier)
                    depend(pass, earlier);
                // Everything earlier is ordered before this pass, and
                // everything later after it.
                barrier = pass;
                // Forgetting the regions loses no order: a later pass waits for this barrier,
                // which itself waits for everything before it.
                sinceBarrier.clear();
                regions.clear();
                byStart.clear();
                longest = 0;
            }

            [[nodiscard]] static std::uintptr_t address(const std::byte* pointer) noexcept
            {
                // Spans may lie in unrelated allocations, where comparing pointers with < has no
                // specified result; integers give one total order.
                return reinterpret_cast<std::uintptr_t>(pointer);
            }

            /// The first index in byStart whose region begins at or after
            /// `begin`, and at or after `end` among those beginning there.
            [[nodiscard]] std::size_t lowerBound(std::uintptr_t begin, std::uintptr_t end) const noexcept
            {
                const auto found = std::lower_bound(byStart.begin(), byStart.end(), std::pair{begin, end},
                                                    [this](std::uint32_t index, const std::pair<std::uintptr_t, std::uintptr_t>& key)
                                                    {
                                                        const Region& region = regions[index];
                                                        return std::pair{address(region.begin), address(region.end)} < key;
                                                    });
                return static_cast<std::size_t>(found - byStart.begin());
            }

            // Readers do not wait for each other: a read waits for the last writer of each region
            // it overlaps, a write also for the readers since. The first loop looks only at what
            // earlier passes left, and the second then records this pass.
            void add(std::uint32_t pass, std::span<const MemoryAccess> accesses)
            {
                depend(pass, barrier);
                for (const MemoryAccess& access : accesses)
                {
                    // A region overlapping the access begins before its end
                    // and no more than the longest region before its begin.
                    const std::uintptr_t begin = address(access.begin);
                    const std::uintptr_t end = address(access.end);
                    // A region beginning before this point ends at or before the access begins.
                    // With regions [0,100) and [100,140) and an access [120,130), longest is 100
                    // and the scan starts at 20, so the first region is not visited. Clamping to 0
                    // keeps the unsigned subtraction from wrapping.
                    const std::uintptr_t earliest = begin > longest ? begin - longest : 0;
                    for (std::size_t i = lowerBound(earliest, 0); i < byStart.size(); ++i)
                    {
                        const Region& region = regions[byStart[i]];
                        // byStart is sorted by begin, so no later region can overlap either.
                        if (address(region.begin) >= end)
                            break;
                        // Spans that merely touch share no byte. Such a region is skipped rather
                        // than ending the scan, since a later one may still reach into the access.
                        if (address(region.end) <= begin)
                            continue;
                        depend(pass, region.lastWriter);
                        if (access.writes)
                            for (const std::uint32_t reader : region.readers)
                                depend(pass, reader);
                    }
                }
                for (const MemoryAccess& access : accesses)
                {
                    const std::uintptr_t begin = address(access.begin);
                    const std::uintptr_t end = address(access.end);
                    const std::size_t at = lowerBound(begin, end);
                    Region* region = nullptr;
                    // Only an identical span reuses a region. Partly overlapping spans keep
                    // separate entries, each with its own writer and readers, and the scan above
                    // consults all of them.
                    if (at < byStart.size() && regions[byStart[at]].begin == access.begin &&
                        regions[byStart[at]].end == access.end)
                        region = &regions[byStart[at]];
                    else
                    {
                        region = &regions.emplace_back(Region{access.begin, access.end, none, {}});
                        // Inserting at the lower bound keeps byStart sorted by (begin, end), which
                        // both the binary search and the early break rely on.
                        byStart.insert(byStart.begin() + static_cast<std::ptrdiff_t>(at),
                                       static_cast<std::uint32_t>(regions.size() - 1));
                        longest = std::max(longest, end - begin);
                    }
                    if (access.writes)
                    {
                        // The earlier writer and readers can be dropped because this pass already
                        // waits for them: whoever waits for this pass comes after them too.
                        region->lastWriter = pass;
                        region->readers.clear();
                    }
                    else if (region->readers.empty() || region->readers.back() != pass)
                        region->readers.push_back(pass);
                }
                sinceBarrier.push_back(pass);
            }
        };

        // Nothing may escape from here: a throw would leave the pass unfinished, and the caller
        // would wait for it forever. The inner handlers copy a message, which can itself throw,
        // hence the outer try.
        [[nodiscard]] std::optional<PassFailure> runOne(NodeFunction run, void* context, std::size_t index) noexcept
        {
            try
            {
                try
                {
                    run(context, index);
                    return std::nullopt;
                }
                catch (const PassFault& fault)
                {
                    return PassFailure{index, fault.message, fault.function, true};
                }
                catch (const std::exception& caught)
                {
                    return PassFailure{index, caught.what(), nullptr, false};
                }
                catch (...)
                {
                    return PassFailure{index, "An unknown exception ended the work.", nullptr, false};
                }
            }
            catch (...)
            {
                // No memory for the message: the fault is still a fault.
                return PassFailure{index, {}, nullptr, false};
            }
        }

        /// An empty list with room for every pass, so that queueing a ready
        /// pass never allocates.
        [[nodiscard]] std::vector<std::uint32_t> reservedFor(std::size_t count)
        {
            std::vector<std::uint32_t> list;
            // A pass becomes ready just once, so this capacity is enough. It matters because
            // finish pushes while no handler is there to catch a failed allocation.
            list.reserve(count);
            return list;
        }

        /// Shared by the calling thread and its helpers. A helper holds it
        /// through a shared pointer and touches the graph and the context
        /// only while it runs a node, which the caller waits for, so a
        /// helper that starts late finds nothing and leaves.
        struct GraphRun
        {
            GraphRun(const PassGraph& graph, NodeFunction run, void* context, std::size_t helpers)
                : graph(graph), run(run), context(context), waiting(graph.waitsFor),
                  ready(std::greater<>(), reservedFor(graph.waitsFor.size())), unfinished(graph.waitsFor.size()),
                  maximumHelpers(helpers)
            {
                for (std::uint32_t p = 0; p < waiting.size(); ++p)
                    if (waiting[p] == 0)
                        ready.push(p);
            }

            // Refers to the caller's object, as context does, and is valid only until runGraph
            // returns; the counters and queue below live as long as the last helper.
            const PassGraph& graph;
            const NodeFunction run;
            void* const context;

            std::mutex mutex;
            std::condition_variable changed; ///< for the calling thread
            // A private copy of waitsFor, counted down during the run, so the graph itself stays
            // unchanged.
            std::vector<std::uint32_t> waiting;
            std::priority_queue<std::uint32_t, std::vector<std::uint32_t>, std::greater<>> ready;
            std::size_t unfinished;
            const std::size_t maximumHelpers;
            std::size_t helpers = 0; ///< posted and not yet left
            bool callerWaiting = false;
            std::optional<PassFailure> failure;

            /// A pass has run or been skipped (lock held).
            void finish(std::uint32_t pass)
            {
                // Skipped passes count as well, otherwise unfinished would never reach zero and
                // the caller would not return.
                --unfinished;
                for (const std::uint32_t next : graph.successors[pass])
                    if (--waiting[next] == 0)
                        ready.push(next);
            }

            void participate(const std::shared_ptr<GraphRun>& self, bool caller);
            void recruit(const std::shared_ptr<GraphRun>& self, std::size_t count) noexcept;
        };

        // Call without holding the mutex, as the handler locks it. The caller must already have
        // added count to helpers.
        void GraphRun::recruit(const std::shared_ptr<GraphRun>& self, std::size_t count) noexcept
        {
            for (std::size_t i = 0; i < count; ++i)
            {
                try
                {
                    Concurrency::ThreadPool::shared().post([self] { self->participate(self, false); });
                }
                catch (...)
                {
                    // Helpers are optional: the others and the caller run the passes.
                    const std::lock_guard lock(mutex);
                    // The failed post and those after it never started, so their places are given
                    // back. With count 3 and a failure at i = 1, one helper was posted and helpers
                    // drops by 2.
                    helpers -= count - i;
                    return;
                }
            }
        }

        void GraphRun::participate(const std::shared_ptr<GraphRun>& self, bool caller)
        {
            std::unique_lock lock(mutex);
            for (;;)
            {
                if (ready.empty())
                {
                    if (!caller)
                    {
                        // A helper leaves even while passes are still running: the thread that
                        // makes more passes ready recruits again. Decrementing under the lock
                        // frees its place for that.
                        --helpers;
                        return;
                    }
                    if (unfinished == 0)
                        return;
                    const Concurrency::BlockingScope blocked;
                    callerWaiting = true;
                    // With nothing ready but passes unfinished, some other thread is running one,
                    // and its finish will signal. The loop then checks again, as a helper may have
                    // taken the ready pass first.
                    changed.wait(lock, [this] { return !ready.empty() || unfinished == 0; });
                    callerWaiting = false;
                    continue;
                }
                const std::uint32_t pass = ready.top();
                ready.pop();
                // Lower-numbered passes still run because one of them may fail and replace the
                // recorded failure. With a failure at 5, pass 7 is skipped while pass 3 runs.
                if (failure && pass > failure->pass)
                {
                    // No signal is needed here: if the caller is waiting, the run that made the
                    // queue non-empty has already notified it.
                    finish(pass);
                    continue;
                }
                // Whatever else is ready gets a helper of its own.
                const std::size_t wanted = std::min(ready.size(), maximumHelpers - helpers);
                // Reserved before unlocking so that threads recruiting at once cannot exceed the
                // limit together. With 4 workers and 5 passes ready at the start, the caller takes
                // one and asks for min(4, 3) = 3 helpers.
                helpers += wanted;
                lock.unlock();
                recruit(self, wanted);
                std::optional<PassFailure> outcome = runOne(run, context, pass);
                lock.lock();
                // Passes finish in any order, so the lowest number is kept, not the first to
                // arrive.
                if (outcome && (!failure || outcome->pass < failure->pass))
                    failure = std::move(outcome);
                finish(pass);
                // Only the calling thread waits on this condition, so notify_one suffices.
                if (callerWaiting && (!ready.empty() || unfinished == 0))
                    changed.notify_one();
            }
        }
    } // namespace

    void appendAccess(std::vector<MemoryAccess>& into, const TextureObject* texture, bool writes)
    {
        if (texture == nullptr || texture->data == nullptr || texture->layout.totalBytes == 0)
            return;
        // Covers the whole allocation, so passes using different slices or levels of one texture
        // are still ordered if one of them writes.
        into.push_back({texture->data, texture->data + texture->layout.totalBytes, writes});
    }

    void appendAccess(std::vector<MemoryAccess>& into, const BufferObject* buffer, bool writes)
    {
        if (buffer == nullptr)
            return;
        // Takes the entire buffer; a binding's offset does not narrow the range.
        const std::span<std::byte> bytes = buffer->bytes();
        if (!bytes.empty())
            into.push_back({bytes.data(), bytes.data() + bytes.size(), writes});
    }

    void appendBindingAccesses(std::vector<MemoryAccess>& into, const ComputeBindings& bindings, bool texturesWritten)
    {
        for (const std::shared_ptr<TextureObject>& texture : bindings.textures)
            appendAccess(into, texture.get(), texturesWritten);
        for (const BufferBinding& binding : bindings.buffers)
            appendAccess(into, binding.buffer.get(), true);
    }

    std::vector<PassFootprint> footprintsOf(std::span<const std::unique_ptr<EncodedPass>> passes)
    {
        std::vector<PassFootprint> footprints(passes.size());
        for (std::size_t p = 0; p < passes.size(); ++p)
        {
            PassFootprint& footprint = footprints[p];
            // When collectAccesses returns false the list may be partial, which does no harm:
            // makePassGraph ignores the accesses of an opaque pass.
            footprint.opaque = !passes[p]->collectAccesses(footprint.accesses) || footprint.accesses.empty();
        }
        return footprints;
    }

    PassGraph makePassGraph(std::span<const PassFootprint> footprints)
    {
        GraphBuilder builder(footprints.size());
        for (std::size_t p = 0; p < footprints.size(); ++p)
        {
            const auto pass = static_cast<std::uint32_t>(p);
            if (footprints[p].opaque)
                builder.addOpaque(pass);
            else
                builder.add(pass, footprints[p].accesses);
        }
        // A member of a local is not moved implicitly on return; without the move the vectors
        // would be copied.
        return std::move(builder.graph);
    }

    std::optional<PassFailure> runGraph(const PassGraph& graph, std::size_t count, NodeFunction run, void* context,
                                        std::size_t workers)
    {
        if (workers <= 1 || count <= 1)
        {
            // Number order satisfies every edge, as edges lead from lower to higher, and the first
            // failure met is therefore the lowest.
            for (std::size_t node = 0; node < count; ++node)
                if (std::optional<PassFailure> failure = runOne(run, context, node))
                    return failure; // the rest is skipped
            return std::nullopt;
        }
        // Shared ownership lets a helper that the pool starts after this function has returned
        // still lock the mutex and find the queue empty. The calling thread is one of the workers,
        // hence workers - 1.
        const auto state = std::make_shared<GraphRun>(graph, run, context, workers - 1);
        state->participate(state, true);
        // Late helpers may still be using the state. The lock is declared after state, so it is
        // released before this reference to the mutex's owner is dropped.
        const std::lock_guard lock(state->mutex);
        return std::move(state->failure);
    }

    std::optional<PassFailure> runPassGraph(const PassGraph& graph, std::span<const std::unique_ptr<EncodedPass>> passes,
                                            std::size_t workers)
    {
        // The lambda captures nothing so that it converts to a plain NodeFunction; the span
        // travels through context. Its address is that of this function's parameter, which
        // outlives every node because runGraph returns only when all have finished.
        return runGraph(
            graph, passes.size(),
            [](void* context, std::size_t index)
            { (*static_cast<const std::span<const std::unique_ptr<EncodedPass>>*>(context))[index]->run(); },
            &passes, workers);
    }
} // namespace TarvoCore::Foundation::GPU::Software::Detail
