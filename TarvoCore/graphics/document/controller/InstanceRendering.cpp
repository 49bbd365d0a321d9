// The instance pool's frame: collecting the includes a tree shows, rendering
// the missing instances (nested includes first, through an explicit job
// stack), placing instances on their includes, the budget at the end of the
// frame and the statistics.

#include "TarvoCore/graphics/document/controller/InstancePool.hpp"

#include "TarvoCore/gpu/software/FormatTable.hpp"
#include "TarvoCore/graphics/document/plan/PlanExecution.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

namespace TarvoCore::Graphics::Document {

namespace {

// An include holds at most this many placed instances, one per scale.
constexpr std::size_t placedPerInclude = 4;

// The cast is unchecked, so the include's acquired scene must belong to a pool of this backend.
// collectIncludes makes sure of that with its dynamic_cast on the pool before it queues an
// include, and prepare passes only queued includes here.
template <typename Backend>
[[nodiscard]] std::shared_ptr<Scene<Backend>> acquiredSceneOf(const Attachments::AttachmentTarvoInclude<Backend>& include) {
    return std::static_pointer_cast<Scene<Backend>>(include.acquiredScene());
}

// Rounds towards negative infinity, so the part left over is never negative: -2.25 gives -3 and
// leaves 0.75, where truncation would give -2 and leave -0.25. Values outside the 32-bit range are
// clamped.
[[nodiscard]] std::int32_t floorToInt32(double value) noexcept {
    return Nodes::Detail::saturatingInt32(std::floor(value));
}

} // namespace

namespace Detail {

// Walks the tree depth first with its own stack and appends to out, which is not cleared. An
// include that is queued ends its branch: what lies inside its scene is collected later, when
// prepare expands that scene's job.
template <typename Backend>
void collectIncludes(Nodes::Node<Backend>& root, double scale, const std::optional<Plan::TargetRect>& target,
                     std::vector<Pending<Backend>>& out) {
    std::vector<Nodes::Node<Backend>*> stack{&root};
    while (!stack.empty()) {
        Nodes::Node<Backend>* node = stack.back();
        stack.pop_back();
        // The root is exempt from this test, so a subtree asked for by name is walked even if a
        // normal pass would leave it out.
        if (node != &root && node->passedOver()) {
            continue;
        }
        auto* include = node->attachment ? node->attachment->instanceInclude() : nullptr;
        Nodes::NodeList<Nodes::Node<Backend>>* children = &node->children;
        if (include != nullptr) {
            // An include with an in-place root gets no instance of its own. The walk goes on
            // through that root's children at the same scale, so includes nested there are still
            // found.
            if (Nodes::Node<Backend>* inPlace = include->inPlaceRoot()) {
                children = &inPlace->children;
            } else if (include->acquiredScene() && dynamic_cast<InstancePool<Backend>*>(include->pool()) != nullptr) {
                // No bounds, or an empty box, drops the include together with its children, since
                // the walk does not go below it.
                const std::optional<Nodes::RasterRect> bounds = include->boundsAt(scale, 2);
                if (!bounds || bounds->size[0] <= 0 || bounds->size[1] <= 0) {
                    continue;
                }
                // A target that is present but empty rejects each include, while an absent target
                // accepts each one that has bounds.
                if (target) {
                    if (target->empty() || Plan::TargetRect::of(bounds->origin, bounds->size).intersected(*target).empty()) {
                        continue;
                    }
                }
                const auto* scene = static_cast<const Scene<Backend>*>(include->acquiredScene().get());
                Pending<Backend> pending;
                pending.include = include;
                pending.scale = scale;
                pending.matrix = include->placement();
                // The key is taken from the full placement, before the whole pixels are taken out
                // of the matrix below. Moving this line down would hand instanceKeyOf a different
                // matrix.
                pending.key = instanceKeyOf(scene->key, pending.matrix, scale);
                // Splits the translation into whole pixels, which place adds back, and a fraction
                // that is rendered into the instance. At scale 2 a translation of 10.75 is 21.5
                // pixels: the offset becomes 21 and the matrix keeps 10.75 - 21 / 2 = 0.25, half a
                // pixel.
                pending.offset = {floorToInt32(pending.matrix(3, 0) * scale), floorToInt32(pending.matrix(3, 1) * scale)};
                pending.matrix(3, 0) -= pending.offset[0] / scale;
                pending.matrix(3, 1) -= pending.offset[1] / scale;
                out.push_back(std::move(pending));
                continue;
            }
        }
        // Children are popped in reverse, so the last child's includes come first in out. That
        // order decides only which instance is rendered first.
        for (Nodes::Node<Backend>& child : *children) {
            stack.push_back(&child);
        }
    }
}

} // namespace Detail

// Writes the instance's texture and rectangle into the include's levels. If the key has no
// instance, as for an include that closes a cycle, the levels stay as they were.
template <typename Backend>
void InstancePool<Backend>::place(const Detail::Pending<Backend>& pending) {
    const auto found = instances.find(pending.key);
    if (found == instances.end()) {
        return;
    }
    Instance<Backend>& instance = found->second;
    // Marks the instance as used in this frame, which keeps endFrame from evicting it.
    instance.lastUsed = frame;
    using Nodes::Detail::saturatingInt32;
    // Adds in 64 bits and clamps afterwards, so that an origin and an offset near the 32-bit
    // limits cannot overflow. An origin of -8 with an offset of 21 puts the left edge at 13.
    const Nodes::RasterRect rect{{saturatingInt32(std::int64_t{instance.origin[0]} + pending.offset[0]),
                                  saturatingInt32(std::int64_t{instance.origin[1]} + pending.offset[1])},
                                 instance.size};
    auto& levels = pending.include->levels();
    // There is one level per scale, compared exactly. Placing again at a known scale replaces the
    // texture and rectangle and keeps the level's position in the list.
    for (auto& level : levels) {
        if (level.scale == pending.scale) {
            level.texture = instance.texture;
            level.rect = rect;
            return;
        }
    }
    // Drops the level that was added first, not the one used least recently. With scales 1, 2, 3
    // and 4 held, placing at 5 leaves 2, 3, 4 and 5.
    if (levels.size() >= placedPerInclude) {
        levels.erase(levels.begin());
    }
    levels.push_back({pending.scale, instance.texture, rect});
}

// Renders one scene's page and stores the result under the job's key. An entry is stored even when
// there is no page, context or root surface; it then has no bytes, and it keeps prepare from
// trying again for as long as it stays in the map.
template <typename Backend>
void InstancePool<Backend>::render(Scene<Backend>& scene, const Detail::Pending<Backend>& pending,
                                   const RenderEnvironment<Backend>& environment) {
    // prepare has already shaped the scene to find its nested includes, but the nested jobs run in
    // between and may have shaped the same scene for another matrix.
    shape(scene, pending.matrix);
    if (environment.dispatcher != nullptr && scene.controller) {
        // The scene controller's copies, then the pool's.
        scene.controller->flushImageUploads(*environment.dispatcher);
        this->flushImageUploads(*environment.dispatcher);
    }
    Instance<Backend> instance;
    instance.lastUsed = frame;
    Node* page = scene.pageNode();
    if (page != nullptr && environment.context && scene.controller) {
        // The frame's options at the job's scale, for the whole page.
        Plan::RenderPlanOptions options = environment.options;
        // An instance is shared by the includes with its key and kept across frames, so it must
        // hold the whole page: the frame's target and root margin would cut it to what one view
        // shows.
        options.scale = pending.scale;
        options.target.reset();
        options.rootMargin.reset();
        options.redrawAttachments = false;
        options.mipmapPages = false;
        options.cut = Plan::PlanCut::None;
        Plan::RenderPlan<Backend> plan =
            Plan::buildRenderPlan(*environment.context, *page, options, scene.controller->surfaceStore);
        if (environment.dispatcher != nullptr && scene.solverController && plan.root != Plan::none) {
            Renderer::TransientAllocator<Backend>& allocator =
                environment.allocator != nullptr ? *environment.allocator : scene.controller->transientAllocator;
            Plan::executeRenderPlan<Backend>(*environment.context, *scene.solverController, plan, options,
                                    *environment.dispatcher, allocator, scene.controller->rasterCache, nullptr,
                                    &scene.controller->maskStore);
        }
        if (plan.root != Plan::none) {
            const Plan::Surface<Backend>& surface = plan.surfaces[plan.root];
            instance.texture = surface.texture;
            instance.origin = surface.origin;
            instance.size = surface.size;
            // An estimate from the colour layer format and the size; endFrame weighs it against
            // the budget.
            instance.bytes = Detail::surfaceBytes(
                environment.context->pixelFormats.format(Renderer::PixelFormatSlot::ColorLayer), surface.size[0],
                surface.size[1]);
        }
    }
    instances.insert_or_assign(pending.key, std::move(instance));
}

// Renders the missing instances under root, innermost first, and then places the top ones. It has
// to run before the plan of root is built, because place is what gives the includes their
// textures.
template <typename Backend>
void InstancePool<Backend>::prepare(Node& root, double scale, const std::optional<Plan::TargetRect>& target,
                                    const RenderEnvironment<Backend>& environment) {
    // One level of what would otherwise be recursion. next remembers how far the nested includes
    // have been checked, so that a job goes on where it stopped once a deeper one is done.
    struct Job {
        ScenePointer scene;
        Detail::Pending<Backend> pending;
        std::vector<Detail::Pending<Backend>> nested;
        std::size_t next = 0;
        bool expanded = false;
    };
    std::vector<Detail::Pending<Backend>> pending;
    Detail::collectIncludes(root, scale, target, pending);
    std::vector<Job> stack;
    for (const Detail::Pending<Backend>& top : pending) {
        // Two includes with the same key are rendered once and placed twice. The scene of an
        // instance that exists is not expanded, so this pass does not mark the instances nested in
        // it as used; their content is already in its texture.
        if (instances.contains(top.key)) {
            continue;
        }
        stack.push_back(Job{acquiredSceneOf(*top.include), top, {}, 0, false});
        while (!stack.empty()) {
            Job& job = stack.back();
            if (!job.expanded) {
                shape(*job.scene, job.pending.matrix);
                if (Node* page = job.scene->pageNode()) {
                    // Collected without a target, since the instance shows the whole page wherever
                    // it is placed.
                    Detail::collectIncludes(*page, job.pending.scale, std::nullopt, job.nested);
                }
                job.expanded = true;
            }
            std::optional<Detail::Pending<Backend>> deeper;
            while (job.next < job.nested.size()) {
                const Detail::Pending<Backend>& nested = job.nested[job.next++];
                // Breaks cycles. If A includes B and B includes A under the same key, the inner A
                // is passed over while the outer one is on the stack, and B is rendered without a
                // new placement for it.
                const bool onStack = std::ranges::any_of(stack, [&](const Job& j) { return j.pending.key == nested.key; });
                if (!instances.contains(nested.key) && !onStack) {
                    deeper = nested;
                    break;
                }
            }
            if (deeper) {
                ScenePointer scene = acquiredSceneOf(*deeper->include);
                // The push may move the stack's storage and leave job dangling, so the loop starts
                // over and fetches the top again. deeper is a copy, so job.nested keeps its entry
                // for the placing below.
                stack.push_back(Job{std::move(scene), std::move(*deeper), {}, 0, false});
                continue;
            }
            // Reached only when no nested include is left to render. The nested instances must be
            // on their includes before the page's plan is built in render.
            for (const Detail::Pending<Backend>& nested : job.nested) {
                place(nested);
            }
            ++rendersThisFrame;
            render(*job.scene, job.pending, environment);
            stack.pop_back();
        }
    }
    // Covers the instances that were already there as well, which renews their lastUsed.
    for (const Detail::Pending<Backend>& top : pending) {
        place(top);
    }
}

// Evicts instances to meet the budget, then releases scenes, image textures and documents that
// nothing outside the pool's maps holds.
template <typename Backend>
void InstancePool<Backend>::endFrame(std::uint64_t budget) {
    std::uint64_t total = 0;
    for (const auto& entry : instances) {
        total += entry.second.bytes;
    }
    // Removes the least recently used instance until the total fits. With a budget of 100 and
    // instances of 60 (frame 3), 50 (frame 5) and 40 (frame 7, the current one), the 60 goes and
    // 90 remain. Instances of the current frame are no candidates, so the total may stay above the
    // budget.
    while (total > budget) {
        auto oldest = instances.end();
        for (auto entry = instances.begin(); entry != instances.end(); ++entry) {
            if (entry->second.lastUsed < frame &&
                (oldest == instances.end() || entry->second.lastUsed < oldest->second.lastUsed)) {
                oldest = entry;
            }
        }
        if (oldest == instances.end()) {
            break;
        }
        total -= oldest->second.bytes;
        instances.erase(oldest);
    }
    // A use count of 1 means that only the map holds the scene. Erasing one may release the last
    // outside reference to another, so the pass repeats until the size stays the same. Starting at
    // size + 1 makes the first pass run.
    for (std::size_t before = scenes.size() + 1; scenes.size() != before;) {
        before = scenes.size();
        std::erase_if(scenes, [](const auto& entry) { return entry.second.use_count() == 1; });
    }
    std::erase_if(this->imageTextures, [](const auto& entry) { return entry.second.use_count() == 1; });
    for (auto entry = this->documents.begin(); entry != this->documents.end();) {
        if (entry->second.use_count() != 1) {
            ++entry;
            continue;
        }
        const Hash::Key key = entry->first;
        // The load records that led to this document go with it, so none is left naming a key that
        // documents no longer has. Records with an error are kept.
        std::erase_if(this->loadRecords,
                      [key](const auto& record) { return !record.second.error && record.second.key == key; });
        entry = this->documents.erase(entry);
    }
}

template <typename Backend>
InstanceStatistics InstancePool<Backend>::statistics() const {
    InstanceStatistics figures;
    figures.instances = instances.size();
    figures.rendersThisFrame = rendersThisFrame;
    figures.scenes = scenes.size();
    figures.documents = this->documents.size();
    for (const auto& entry : instances) {
        figures.instanceBytes += entry.second.bytes;
    }
    for (const auto& entry : this->imageTextures) {
        const typename Backend::Texture& texture = *entry.second;
        if (!texture) {
            continue;
        }
        ++figures.imageTextures;
        const auto format = Foundation::GPU::Software::toEnum(texture.pixelFormat());
        const std::array<std::int32_t, 3> size = texture.size();
        const std::uint64_t levels = std::max<std::uint64_t>(texture.mipmapLevelCount(), 1);
        // Each level halves the sides, down to 1: an 8 x 2 texture counts 8 x 2, 4 x 1, 2 x 1 and
        // 1 x 1. The bound of 32 keeps the shift of a 32-bit side defined.
        for (std::uint64_t level = 0; level < levels && level < 32; ++level) {
            figures.imageTextureBytes +=
                Detail::surfaceBytes(format, std::max<std::int64_t>(size[0] >> level, 1),
                                     std::max<std::int64_t>(size[1] >> level, 1));
        }
    }
    return figures;
}

// The bodies are visible only in this source file, so other sources link against these
// instantiations. A changed signature has to be changed here too.
template void InstancePool<Foundation::GPU::DefaultBackend>::place(const Detail::Pending<Foundation::GPU::DefaultBackend>&);
template void InstancePool<Foundation::GPU::DefaultBackend>::render(Scene<Foundation::GPU::DefaultBackend>&,
                                                                    const Detail::Pending<Foundation::GPU::DefaultBackend>&,
                                                                    const RenderEnvironment<Foundation::GPU::DefaultBackend>&);
template void InstancePool<Foundation::GPU::DefaultBackend>::prepare(Nodes::Node<Foundation::GPU::DefaultBackend>&, double,
                                                                     const std::optional<Plan::TargetRect>&,
                                                                     const RenderEnvironment<Foundation::GPU::DefaultBackend>&);
template void InstancePool<Foundation::GPU::DefaultBackend>::endFrame(std::uint64_t);
template InstanceStatistics InstancePool<Foundation::GPU::DefaultBackend>::statistics() const;
template void Detail::collectIncludes(Nodes::Node<Foundation::GPU::DefaultBackend>&, double,
                                      const std::optional<Plan::TargetRect>&,
                                      std::vector<Detail::Pending<Foundation::GPU::DefaultBackend>>&);

} // namespace TarvoCore::Graphics::Document
