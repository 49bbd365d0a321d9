/*
 * Keeps one process-wide map from a target texture's object to the job that would fill it, so a
 * job offered in one place can be found elsewhere from the texture alone. The map only finds jobs;
 * each job's atomic state decides who does the work, and the first claim to move it from 0 wins. A
 * winning claim removes the entry, and a job that nobody claimed removes it on destruction. The
 * CPU winner then writes rows, clipped by written().
 */
#include "TarvoCore/graphics/document/plan/UnpremultiplyHandOff.hpp"

#include <algorithm>
#include <mutex>
#include <unordered_map>
#include <utility>

namespace TarvoCore::Graphics::Document::Detail {

namespace {

// Offered jobs by their targets' objects. A live job holds its target until
// it is claimed, and a claim erases the entry, so no two live jobs share a
// key; entries of jobs that went unclaimed go with the jobs.
struct Registry {
    std::mutex mutex;
    // Weak, so an offer keeps neither the job nor its textures alive.
    std::unordered_map<void const*, std::weak_ptr<void>> jobs;
};

[[nodiscard]] Registry& registry() {
    static Registry* const instance = new Registry;  // outlives every job, at exit too
    return *instance;
}

// Locks the registry's mutex, which is not recursive, so the caller must not hold it.
void forget(void const* key) noexcept {
    Registry& r = registry();
    std::lock_guard const lock(r.mutex);
    r.jobs.erase(key);
}

// A count rather than a flag, so scopes can nest: taking resumes when the outermost one on the
// thread ends.
thread_local int generalScopes = 0;

} // namespace

template <typename Backend>
UnpremultiplyJob<Backend>::UnpremultiplyJob(Texture source, Shader::UnpremultiplyRegion const& region,
                                            Texture target) noexcept
    : from(std::move(source)), to(std::move(target)), area(region) {
    // Read from the member, as the parameter has been moved from by now.
    auto const extent = to.size();
    size = {extent[0], extent[1]};
    key = to.object();
}

template <typename Backend>
UnpremultiplyJob<Backend>::~UnpremultiplyJob() {
    if (state.load() != 0 || key == nullptr) {
        return;
    }
    // Never claimed (the dispatcher was dropped): the entry, if any, is this
    // job's, since the job still holds its target.
    Registry& r = registry();
    std::lock_guard const lock(r.mutex);
    // A job owned by shared_ptr has expired before its destructor runs, so its own entry passes
    // this test; an entry whose job is alive stays.
    if (auto const found = r.jobs.find(key); found != r.jobs.end() && found->second.expired()) {
        r.jobs.erase(found);
    }
}

template <typename Backend>
bool UnpremultiplyJob<Backend>::claimForGPU() noexcept {
    std::uint32_t offered = 0;
    // A taker may still find the entry between this exchange and forget, but its own claim then
    // fails and it gets null.
    if (!state.compare_exchange_strong(offered, 1)) {
        return false;
    }
    forget(key);
    return true;
}

template <typename Backend>
bool UnpremultiplyJob<Backend>::claimForCPU() noexcept {
    std::uint32_t offered = 0;
    if (!state.compare_exchange_strong(offered, 2)) {
        return false;
    }
    // The entry must go before the target: once the texture is released, a new one could get the
    // same address and find this job.
    forget(key);
    to = {};
    return true;
}

template <typename Backend>
typename UnpremultiplyJob<Backend>::Written UnpremultiplyJob<Backend>::written(std::uint32_t y0, std::uint32_t rows,
                                                                             std::uint32_t width) const noexcept {
    auto const source = from.view(0, 0);
    if (!source) {
        return {};
    }
    // Target rows and columns the region covers, clipped as the kernel clips
    // its threads: to the region, the source and the target's first width
    // columns.
    std::uint64_t const sourceRows = source.height - std::min<std::uint64_t>(area.sourceY, source.height);
    // Taking the minimum first prevents wrapping below zero: sourceX 12 in a source 10 wide leaves
    // 0 columns.
    std::uint64_t const sourceColumns = source.width - std::min<std::uint64_t>(area.sourceX, source.width);
    std::uint64_t const top = std::max<std::uint64_t>(y0, area.targetY);
    // Summed in 64 bits so that y0 + rows cannot wrap. With targetY 10, height 20, 15 source rows
    // left and rows 0 to 63 asked for, top is 10 and bottom is min(64, 10 + 15) = 25.
    std::uint64_t const bottom =
        std::min({std::uint64_t{y0} + rows, std::uint64_t{area.targetY} + std::min<std::uint64_t>(area.height, sourceRows)});
    std::uint64_t const columns = std::min<std::uint64_t>(area.width, sourceColumns);
    if (area.targetX >= width || columns == 0 || top >= bottom) {
        return {};
    }
    return {top, bottom, static_cast<std::uint32_t>(std::min<std::uint64_t>(columns, width - area.targetX))};
}

template <typename Backend>
void UnpremultiplyJob<Backend>::writeRows(std::byte* first, std::size_t bytesPerRow, std::uint32_t y0,
                                          std::uint32_t rows, std::uint32_t width) const noexcept {
    writeBand(first + y0 * bytesPerRow, bytesPerRow, y0, rows, width);
}

template <typename Backend>
void UnpremultiplyJob<Backend>::writeBand(std::byte* band, std::size_t bytesPerRow, std::uint32_t y0,
                                          std::uint32_t rows, std::uint32_t width) const noexcept {
    Written const w = written(y0, rows, width);
    if (w.count == 0) {
        return;
    }
    auto const source = from.view(0, 0);
    for (std::uint64_t v = w.top; v < w.bottom; ++v) {
        // Cannot wrap, since top is at least targetY. With targetY 10, sourceY 3 and y0 8, row 12
        // reads source row 5 and lands 4 rows into the band.
        auto const sy = static_cast<std::uint32_t>(area.sourceY + (v - area.targetY));
        Shader::unpremultiplyTexels(*source.format, source.texel(area.sourceX, sy),
                                    band + (v - y0) * bytesPerRow + std::size_t{area.targetX} * 16, w.count);
    }
}

template <typename Backend>
bool UnpremultiplyJob<Backend>::fills(std::uint32_t y0, std::uint32_t rows, std::uint32_t width) const noexcept {
    Written const w = written(y0, rows, width);
    // An empty request counts as filled, although written() reports a count of 0 for it.
    return rows == 0 || width == 0 ||
           (w.top == y0 && w.bottom == std::uint64_t{y0} + rows && area.targetX == 0 && w.count == width);
}

template <typename Backend>
void offerUnpremultiply(std::shared_ptr<UnpremultiplyJob<Backend>> const& job) {
    if (!job || !job->target()) {
        return;
    }
    Registry& r = registry();
    std::lock_guard const lock(r.mutex);
    r.jobs[job->target().object()] = job;
}

template <typename Backend>
std::shared_ptr<UnpremultiplyJob<Backend>> takeUnpremultiply(typename Backend::Texture const& target) noexcept {
    if (!target || generalScopes > 0) {
        return nullptr;
    }
    // Declared outside the locked block because claimForCPU, and the job's destructor if this is
    // the last reference, lock the same mutex.
    std::shared_ptr<UnpremultiplyJob<Backend>> job;
    {
        Registry& r = registry();
        std::lock_guard const lock(r.mutex);
        auto const found = r.jobs.find(target.object());
        if (found == r.jobs.end()) {
            return nullptr;
        }
        // The cast undoes the map's type erasure, so Backend must be the one the job was offered
        // with.
        job = std::static_pointer_cast<UnpremultiplyJob<Backend>>(found->second.lock());
    }
    return job && job->claimForCPU() ? job : nullptr;
}

GeneralReadBackScope::GeneralReadBackScope() noexcept { ++generalScopes; }

GeneralReadBackScope::~GeneralReadBackScope() { --generalScopes; }

template class UnpremultiplyJob<Foundation::GPU::DefaultBackend>;
template void offerUnpremultiply<Foundation::GPU::DefaultBackend>(
    std::shared_ptr<UnpremultiplyJob<Foundation::GPU::DefaultBackend>> const&);
template std::shared_ptr<UnpremultiplyJob<Foundation::GPU::DefaultBackend>>
takeUnpremultiply<Foundation::GPU::DefaultBackend>(Foundation::GPU::DefaultBackend::Texture const&) noexcept;

} // namespace TarvoCore::Graphics::Document::Detail
