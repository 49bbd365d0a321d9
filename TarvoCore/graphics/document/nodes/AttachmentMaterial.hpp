// The attachment of a vector group painted with a material of the document:
// the material compiled per raster scale (at most four scales kept, the
// first always 1.0), its GPU resources made only when a compilation changed
// the material (at scale 1 when they are next read: `material`, a draw; the
// reach meanwhile comes from the compiled material, which they copy), and
// the hit shape the canvas tests.
//
//   auto attachment = std::make_unique<AttachmentMaterial<Backend>>(context, solvers, material,
//                                                                   imageTexture, node, shown);
//   auto resources = attachment->material(node, 2.0);   // compiled and uploaded at scale 2
//   if (attachment->needsRedraw()) { ...; attachment->clearRedraw(); }
//
// A recompilation that gives the same compiled material changes nothing and
// asks for no redraw. A material of literal values only (no equations,
// named colours or images) is not compiled again while the box, the scales
// and the colour solver's output profile stay those of its last compilation. With the context or the solver controller gone the
// attachment neither compiles nor uploads, and `material` answers null
// until a compilation succeeds. Runs on the thread that owns the node tree;
// fails only for exhausted memory.
#pragma once

#include "TarvoCore/data/Material.hpp"
#include "TarvoCore/graphics/document/nodes/Attachment.hpp"
#include "TarvoCore/graphics/document/nodes/Node.hpp"
#include "TarvoCore/graphics/renderer/MaterialCompiler.hpp"
#include "TarvoCore/graphics/renderer/MaterialHitShape.hpp"
#include "TarvoCore/graphics/renderer/MaterialResources.hpp"

#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

namespace TarvoCore::Graphics::Document::Attachments {

// The most raster scales a material attachment keeps.
inline constexpr std::size_t materialVariantLimit = 4;

template <typename Backend>
class AttachmentMaterial final : public Attachment<Backend> {
public:
    using Node = Nodes::Node<Backend>;
    using Resources = typename Attachment<Backend>::Resources;
    using ImageTexture = std::function<typename Backend::Texture(Foundation::Hash::Key)>;

    // Copies the material and compiles scale 1 for the node; when the node
    // is drawable (shown), also uploads it.
    AttachmentMaterial(std::weak_ptr<Renderer::Context<Backend>> context,
                       std::weak_ptr<Solver::SolverController> solvers, Data::Material const& material,
                       ImageTexture imageTexture, Node& node, bool drawable);
    // The same with a copy of the material that several attachments may
    // share (no one changes it); a null copy stands for an empty material.
    AttachmentMaterial(std::weak_ptr<Renderer::Context<Backend>> context,
                       std::weak_ptr<Solver::SolverController> solvers,
                       std::shared_ptr<Data::Material const> material, ImageTexture imageTexture, Node& node,
                       bool drawable);
    ~AttachmentMaterial() override;

    void reshapeDrawable(Node& node) override;
    void cleanupDrawable(Node& node) override;
    [[nodiscard]] bool reusableFor(Node const& node) const override;
    void draw(Node& node, bool force, Renderer::Dispatcher<Backend>& dispatcher) override;
    [[nodiscard]] Resources material() override;
    [[nodiscard]] Resources material(Node const& node, double scale) override;
    [[nodiscard]] Renderer::MaterialHitShape const* hitShape() const override;
    [[nodiscard]] bool needsRedraw() const override;
    void clearRedraw() override;
    [[nodiscard]] std::optional<MaterialReach> materialReach() override;
    [[nodiscard]] std::optional<MaterialReach> materialReach(Node const& node, double scale) override;

    // The scales kept, in order, and the number of compilations run.
    [[nodiscard]] std::vector<double> scales() const;
    [[nodiscard]] std::size_t compileCount() const noexcept;

private:
    struct Impl;
    std::unique_ptr<Impl> impl;
};

// The reach the node tree reads of material resources: the larger of their
// bounds and blur margins, their blur margin as change spread, and
// unbounded when a layer discards outside its coverage.
template <typename Backend>
[[nodiscard]] MaterialReach reachOf(Renderer::MaterialResources<Backend> const& resources) noexcept;

extern template class AttachmentMaterial<Foundation::GPU::DefaultBackend>;

} // namespace TarvoCore::Graphics::Document::Attachments
