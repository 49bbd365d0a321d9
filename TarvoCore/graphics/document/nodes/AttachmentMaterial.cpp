#include "TarvoCore/graphics/document/nodes/AttachmentMaterial.hpp"

#include "TarvoCore/data/ModelWalk.hpp"
#include "TarvoCore/graphics/document/nodes/ContentFrame.hpp"
#include "TarvoCore/graphics/document/nodes/NodeGeometryRevision.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <optional>
#include <span>
#include <string>

namespace TarvoCore::Graphics::Document::Attachments {

namespace {

// The most material layers a compilation's inputs hold in place.
constexpr std::size_t fewLayerInputs = 4;

template <typename Backend>
[[nodiscard]] bool isShape(Nodes::Node<Backend> const& node) noexcept {
    return node.compositing.contentForm == 1 && node.compositing.outputForm == 1;
}

[[nodiscard]] Nodes::RasterRect unite(Nodes::RasterRect const& a, Nodes::RasterRect const& b) noexcept {
    std::int64_t const x0 = std::min<std::int64_t>(a.origin[0], b.origin[0]);
    std::int64_t const y0 = std::min<std::int64_t>(a.origin[1], b.origin[1]);
    std::int64_t const x1 = std::max<std::int64_t>(std::int64_t{a.origin[0]} + a.size[0], std::int64_t{b.origin[0]} + b.size[0]);
    std::int64_t const y1 = std::max<std::int64_t>(std::int64_t{a.origin[1]} + a.size[1], std::int64_t{b.origin[1]} + b.size[1]);
    using Nodes::Detail::saturatingInt32;
    return {{saturatingInt32(x0), saturatingInt32(y0)}, {saturatingInt32(x1 - x0), saturatingInt32(y1 - y0)}};
}

// The reach of a summary and its layer records, which the resources made
// from a compiled material copy unchanged.
[[nodiscard]] MaterialReach reachOfParts(Renderer::MaterialSummary const& summary, Shader::MaterialLayer const* layers,
                                         std::uint32_t count) noexcept {
    MaterialReach reach;
    for (std::size_t axis = 0; axis < 2; ++axis) {
        reach.margin[axis] = std::max(summary.boundsMargin[axis], summary.blurMargin[axis]);
        reach.changeSpread[axis] = summary.blurMargin[axis];
    }
    reach.unbounded = summary.uncoveredDiscard != 0;
    if (layers != nullptr) {
        for (std::uint32_t i = 0; i < count; ++i) {
            if (Data::changesBelowWhereTransparent(static_cast<Enum::AlphaCompositing>(layers[i].alpha)))
                reach.unbounded = true;
        }
    }
    return reach;
}

// Finds whether a material reads anything but its own values when it
// compiles: an equation (which may read variables), a named colour or an
// image. Literal values and colours compile alike whenever the box, the
// scales and the colour solver's output profile are the same.
struct OutsideReads {
    bool found = false;

    void operator()(Data::ExpressionVariant const& expression) {
        found = found || !std::holds_alternative<Data::ExpressionValue>(expression);
    }
    void operator()(Data::ColorVariant const& color) { found = found || !std::holds_alternative<Data::Color>(color); }
    void operator()(Data::Name const&) { found = true; }
    void operator()(Data::MaterialImageGenerator const&) { found = true; }
    template <typename T>
    void operator()(T const& value) {
        if (!found)
            Data::Detail::visitChildren(value, *this);
    }
};

template <typename Numbers>
[[nodiscard]] bool sameBits(Numbers const& a, Numbers const& b) noexcept {
    // Doubles only, so no padding takes part.
    static_assert(std::is_trivially_copyable_v<Numbers> && sizeof(Numbers) % sizeof(double) == 0);
    return std::memcmp(&a, &b, sizeof(Numbers)) == 0;
}

// What an attachment keeps of its material: a copy that several
// attachments share, or its own copy of what it reads (the key, the name
// and the layers, the null ones left out), the layers side by side.
class MaterialCopy {
public:
    MaterialCopy() = default;
    explicit MaterialCopy(std::shared_ptr<Data::Material const> shared) : shared_(std::move(shared)) {}
    explicit MaterialCopy(Data::Material const& material) : key_(material.key), name_(material.name) {
        layers_.reserve(material.layerList.size());
        for (auto const& layer : material.layerList) {
            if (layer != nullptr)
                layers_.push_back(*layer);
        }
    }

    [[nodiscard]] Foundation::Hash::Key key() const noexcept { return shared_ ? shared_->key : key_; }
    [[nodiscard]] std::string const& name() const noexcept { return shared_ ? shared_->name : name_; }
    // The layers, top first; a null one is to be skipped.
    [[nodiscard]] std::size_t layerCount() const noexcept {
        return shared_ ? shared_->layerList.size() : layers_.size();
    }
    [[nodiscard]] Data::MaterialLayer const* layerAt(std::size_t i) const noexcept {
        return shared_ ? shared_->layerList[i].get() : &layers_[i];
    }

private:
    std::shared_ptr<Data::Material const> shared_{};
    Foundation::Hash::Key key_{};
    std::string name_{};
    std::vector<Data::MaterialLayer> layers_{};
};

[[nodiscard]] bool readsOutside(MaterialCopy const& material) {
    // As a walk of the layer list: its null items are skipped.
    OutsideReads walk;
    for (std::size_t i = 0; i < material.layerCount() && !walk.found; ++i) {
        if (Data::MaterialLayer const* layer = material.layerAt(i))
            walk(*layer);
    }
    return walk.found;
}

// Whether a layer of this kind compiles to a record that depends on the box
// (its size, the content frame): gradients and images are placed in it; the
// colour generator, the filters and the lighting models are not.
[[nodiscard]] bool placedInTheBox(Data::MaterialLayerContentVariant const& content) noexcept {
    return std::visit(
        [](auto const& kind) {
            using Kind = std::decay_t<decltype(kind)>;
            return !(std::is_same_v<Kind, Data::MaterialColorGenerator> ||
                     std::is_same_v<Kind, Data::MaterialColorAdjustFilter> ||
                     std::is_same_v<Kind, Data::MaterialColorMixerFilter> ||
                     std::is_same_v<Kind, Data::MaterialBlurFilter> ||
                     std::is_same_v<Kind, Data::MaterialGradientMapFilter> ||
                     std::is_same_v<Kind, Data::MaterialLambertModel> ||
                     std::is_same_v<Kind, Data::MaterialPhongModel>);
        },
        content);
}

[[nodiscard]] bool placesLayersInTheBox(MaterialCopy const& material) noexcept {
    for (std::size_t i = 0; i < material.layerCount(); ++i) {
        Data::MaterialLayer const* layer = material.layerAt(i);
        if (layer != nullptr && placedInTheBox(layer->content))
            return true;
    }
    return false;
}

} // namespace

template <typename Backend>
MaterialReach reachOf(Renderer::MaterialResources<Backend> const& resources) noexcept {
    return reachOfParts(resources, resources.layers.contents, std::min(resources.layerCount, resources.layers.count));
}

template <typename Backend>
struct AttachmentMaterial<Backend>::Impl {
    // The box, frame and scales a compilation gets, and the context, the
    // solvers and the colour solver's output profile it runs with.
    struct CompileInputs {
        Math::int2 size{};
        Math::int2 fieldOffset{};
        Math::int2 fieldSize{};
        Math::double4x4 layerFrame = Math::double4x4::identity();
        bool hasLayerFrame = false;
        std::array<double, 2> scale{};
        Renderer::Context<Backend> const* context = nullptr;
        Solver::SolverController const* solvers = nullptr;
        Foundation::Colorimetry::Profile outputProfile{};

        // Numbers compare bit for bit: a zero of the other sign, or a NaN,
        // counts as a change.
        [[nodiscard]] bool operator==(CompileInputs const& other) const noexcept {
            return size == other.size && fieldOffset == other.fieldOffset && fieldSize == other.fieldSize &&
                   hasLayerFrame == other.hasLayerFrame && sameOutsideTheBox(other) &&
                   sameBits(layerFrame, other.layerFrame);
        }

        // The same but for the box: size, content frame and layer frame.
        [[nodiscard]] bool sameOutsideTheBox(CompileInputs const& other) const noexcept {
            return context == other.context && solvers == other.solvers && outputProfile == other.outputProfile &&
                   sameBits(scale, other.scale);
        }
    };

    struct Variant {
        double scale = 1.0;
        Renderer::CompiledMaterial<Backend> compiled{};
        std::shared_ptr<Renderer::MaterialResources<Backend>> resources{};
        bool needsUpload = true;
        bool needsCompile = false;
        // Resources are due for the compiled material but not made yet:
        // they are made when first read, so that a run of reshapes (a drag)
        // uploads once instead of at every step.
        bool uploadDeferred = false;
        // What the last compilation read besides the material, when the
        // material reads nothing else (see `Impl::selfContained`).
        std::optional<CompileInputs> inputs{};
        // The reach of `compiled`, worked out when first asked; emptied
        // whenever `compiled` changes.
        std::optional<MaterialReach> compiledReach{};
    };

    std::weak_ptr<Renderer::Context<Backend>> context;
    std::weak_ptr<Solver::SolverController> solvers;
    MaterialCopy material;
    std::vector<Variant> variants;
    Node const* node = nullptr;
    bool needsRedraw = true;
    Renderer::MaterialHitShape hitShape;
    std::size_t compileCount = 0;
    // The material reads only its own literal values: a compilation whose
    // inputs are those of the last one gives the same compiled material.
    bool selfContained = false;
    // Some layer is placed in the box (a gradient, an image): its record
    // changes with the box. Without such layers a new box changes only the
    // summary's size and field radius.
    bool boxPlaced = true;
    // Kept between compilations: the image source stays, the rest is
    // written each time.
    Renderer::MaterialCompileOptions<Backend> options{};
    // The layers a compilation reads, top layer last: held in place for a
    // material of a few layers (most of them), else in the list.
    std::array<Renderer::MaterialLayerInput, fewLayerInputs> fewInputs{};
    std::vector<Renderer::MaterialLayerInput> manyInputs{};
    std::span<Renderer::MaterialLayerInput const> layerInputs{};

    void fillInputs(Solver::SolverController& controller) {
        std::size_t const most = material.layerCount();
        Renderer::MaterialLayerInput* list = fewInputs.data();
        if (most > fewInputs.size()) {
            manyInputs.resize(most);
            list = manyInputs.data();
        }
        std::size_t count = 0;
        for (std::size_t i = most; i-- > 0;) {
            Data::MaterialLayer const* layer = material.layerAt(i);
            if (layer == nullptr)
                continue;
            Data::LayerCompositing const& c = layer->compositing;
            list[count++] = {layer, static_cast<std::uint32_t>(c.alpha), static_cast<std::uint32_t>(c.color),
                             static_cast<std::uint8_t>(c.legacy ? 1 : 0), !layer->hidden,
                             static_cast<float>(controller.expressionSolver(c.opacity)),
                             static_cast<float>(controller.expressionSolver(c.sharpness))};
        }
        layerInputs = {list, count};
    }

    void rebuildHitShape(std::vector<Shader::MaterialLayer> const& layers) {
        Nodes::noteNodeGeometryChange();
        bool whole = false;
        hitShape.discs.clear();
        for (Shader::MaterialLayer const& record : layers) {
            if (!(record.opacity > 0.0f))
                continue;
            if (record.kind == 1 || record.kind == 3) {
                whole = true;
            } else if (record.kind == 2 && record.maskThicknessBlur.x > 0.0f) {
                Shader::Float2x2 const& m = record.inversePixelMatrix;
                Math::double2 const centre{
                    double(m.columns[0].x) * record.maskOffset.x + double(m.columns[1].x) * record.maskOffset.y,
                    double(m.columns[0].y) * record.maskOffset.x + double(m.columns[1].y) * record.maskOffset.y};
                hitShape.discs.push_back({centre, 0.5 * double(record.maskThicknessBlur.x)});
            }
        }
        hitShape.whole = whole || hitShape.discs.empty();
    }

    void compile(Variant& variant, bool force) {
        std::shared_ptr<Renderer::Context<Backend>> const lockedContext = context.lock();
        std::shared_ptr<Solver::SolverController> const lockedSolvers = solvers.lock();
        if (!lockedContext || !lockedSolvers || node == nullptr)
            return;
        double const s = variant.scale;
        // The node's box is the union of its children's but for empty
        // groups (the node's rasterAt), the frame that of its shapes: one
        // walk works out each child's box once for both.
        std::optional<Nodes::RasterRect> united;
        std::optional<Nodes::RasterRect> shapes;
        for (Node const& child : node->children) {
            bool const counted = !child.isEmptyGroup();
            bool const shape = isShape(child);
            if (!counted && !shape)
                continue;
            Nodes::RasterRect const r = child.rasterAt(s);
            if (counted)
                united = united ? Nodes::Detail::unite(*united, r) : r;
            if (shape)
                shapes = shapes ? unite(*shapes, r) : r;
        }
        Nodes::RasterRect const own = united ? *united : node->rasterAt(s);
        Nodes::RasterRect const frame = shapes.value_or(own);
        CompileInputs next;
        next.size = {std::max(own.size[0], 1), std::max(own.size[1], 1)};
        next.fieldOffset = {Nodes::Detail::saturatingInt32(std::int64_t{frame.origin[0]} - own.origin[0]),
                            Nodes::Detail::saturatingInt32(std::int64_t{frame.origin[1]} - own.origin[1])};
        next.fieldSize = {std::max(frame.size[0], 1), std::max(frame.size[1], 1)};
        next.scale = {s, lockedSolvers->factor};
        // Only layers placed in the box read the layer frame.
        if (boxPlaced) {
            if (std::optional<Math::double4x4> const layerFrame = contentFrameOf(*node, s, own.origin)) {
                next.layerFrame = *layerFrame;
                next.hasLayerFrame = true;
            }
        }
        next.context = lockedContext.get();
        next.solvers = lockedSolvers.get();
        if (selfContained) {
            next.outputProfile = lockedSolvers->colorSolver.outputProfile();
            // Compiling again would give what the variant holds: nothing
            // to change, no redraw.
            if (!force && variant.inputs && *variant.inputs == next)
                return;
            if (!force && !boxPlaced && variant.inputs && variant.inputs->sameOutsideTheBox(next)) {
                resize(variant, next);
                return;
            }
        }
        options.size = next.size;
        options.fieldOffset = next.fieldOffset;
        options.fieldSize = next.fieldSize;
        options.scale = next.scale;
        options.layerFrame = next.layerFrame;
        options.hasLayerFrame = next.hasLayerFrame;
        fillInputs(*lockedSolvers);
        Renderer::CompiledMaterial<Backend> compiled =
            Renderer::compileMaterial<Backend>(*lockedContext, *lockedSolvers, layerInputs, options);
        ++compileCount;
        if (selfContained)
            variant.inputs = std::move(next);
        if (!force && compiled == variant.compiled)
            return;
        variant.compiled = std::move(compiled);
        variant.compiledReach.reset();
        variant.needsUpload = true;
        if (s == 1.0)
            rebuildHitShape(variant.compiled.layers);
        needsRedraw = true;
    }

    // A compilation whose inputs differ from the last one's only in the box,
    // for a material of literal values with no layer placed in the box: the
    // records, the blurs and the rest of the summary come out as they are,
    // so only the size and the field radius are written, as the compiler
    // derives them from the options.
    void resize(Variant& variant, CompileInputs const& next) {
        ++compileCount;
        Math::int2 const size{std::max(next.size[0], 1), std::max(next.size[1], 1)};
        bool const hasField = next.fieldSize[0] > 0 && next.fieldSize[1] > 0;
        Math::int2 const fieldSize = hasField ? next.fieldSize : size;
        double const a = next.scale[0] > 1e-9 ? next.scale[0] : 1.0;
        double const b = next.scale[1] > 1e-9 ? next.scale[1] : 1.0;
        double const pixelScale = a * b;
        double const inverse = pixelScale * pixelScale < 1e-12 ? 1.0 : 1.0 / pixelScale;
        float const fieldRadius = static_cast<float>(
            std::max(1.0, static_cast<double>(std::min(fieldSize[0], fieldSize[1]))) * 0.5 * inverse);
        variant.inputs = next;
        Renderer::CompiledMaterial<Backend>& compiled = variant.compiled;
        if (compiled.size == size && std::bit_cast<std::uint32_t>(compiled.fieldRadius) ==
                                         std::bit_cast<std::uint32_t>(fieldRadius))
            return;
        compiled.size = size;
        compiled.fieldRadius = fieldRadius;
        variant.compiledReach.reset();
        variant.needsUpload = true;
        if (variant.scale == 1.0)
            rebuildHitShape(compiled.layers);
        needsRedraw = true;
    }

    void upload(Variant& variant) {
        variant.uploadDeferred = false;
        if (!variant.needsUpload)
            return;
        std::shared_ptr<Renderer::Context<Backend>> const lockedContext = context.lock();
        if (!lockedContext)
            return;
        variant.resources = Renderer::makeMaterialResources<Backend>(*lockedContext, variant.compiled, material.name());
        variant.needsUpload = false;
    }

    // What `upload` does, left until the resources are read.
    void deferUpload(Variant& variant) noexcept {
        if (variant.needsUpload)
            variant.uploadDeferred = true;
    }

    // Makes the resources a deferred upload owes.
    void settle(Variant& variant) {
        if (variant.uploadDeferred)
            upload(variant);
    }

    // The reach of the resources the variant has, or would have after its
    // deferred upload: those resources copy the compiled summary and records.
    [[nodiscard]] std::optional<MaterialReach> reachAt(Variant& variant) {
        if (variant.uploadDeferred && variant.needsUpload && !context.expired()) {
            if (!variant.compiledReach)
                variant.compiledReach = reachOfParts(variant.compiled, variant.compiled.layers.data(),
                                                     static_cast<std::uint32_t>(variant.compiled.layers.size()));
            return variant.compiledReach;
        }
        settle(variant);
        return variant.resources ? std::optional<MaterialReach>(reachOf(*variant.resources)) : std::nullopt;
    }

    // What both constructors do once the material is kept: scale 1
    // compiled for the node, its upload left until it is read.
    void start(std::weak_ptr<Renderer::Context<Backend>> context_, std::weak_ptr<Solver::SolverController> solvers_,
               ImageTexture imageTexture, Node& node_, bool drawable) {
        context = std::move(context_);
        solvers = std::move(solvers_);
        options.imageSource = std::move(imageTexture);
        options.previewGradientMaps = false;
        selfContained = !readsOutside(material);
        boxPlaced = placesLayersInTheBox(material);
        node = &node_;
        // Made in place: a variant is scale 1 when made.
        variants.emplace_back();
        compile(variants.front(), true);
        if (drawable)
            deferUpload(variants.front());
    }

    [[nodiscard]] Variant& variantAt(double scale) {
        for (Variant& variant : variants) {
            if (variant.scale == scale) {
                if (variant.needsCompile) {
                    variant.needsCompile = false;
                    compile(variant, false);
                }
                upload(variant);
                return variant;
            }
        }
        if (variants.size() >= materialVariantLimit)
            variants.erase(variants.begin() + 1);
        variants.emplace_back().scale = scale;
        Variant& added = variants.back();
        compile(added, true);
        upload(added);
        return added;
    }
};

template <typename Backend>
AttachmentMaterial<Backend>::AttachmentMaterial(std::weak_ptr<Renderer::Context<Backend>> context,
                                                std::weak_ptr<Solver::SolverController> solvers,
                                                Data::Material const& material, ImageTexture imageTexture, Node& node,
                                                bool drawable)
    : impl(std::make_unique<Impl>()) {
    impl->material = MaterialCopy(material);
    impl->start(std::move(context), std::move(solvers), std::move(imageTexture), node, drawable);
}

template <typename Backend>
AttachmentMaterial<Backend>::AttachmentMaterial(std::weak_ptr<Renderer::Context<Backend>> context,
                                                std::weak_ptr<Solver::SolverController> solvers,
                                                std::shared_ptr<Data::Material const> material,
                                                ImageTexture imageTexture, Node& node, bool drawable)
    : impl(std::make_unique<Impl>()) {
    impl->material = MaterialCopy(material ? std::move(material) : std::make_shared<Data::Material const>());
    impl->start(std::move(context), std::move(solvers), std::move(imageTexture), node, drawable);
}

template <typename Backend>
AttachmentMaterial<Backend>::~AttachmentMaterial() = default;

template <typename Backend>
void AttachmentMaterial<Backend>::reshapeDrawable(Node& node) {
    impl->node = &node;
    for (typename Impl::Variant& variant : impl->variants) {
        if (variant.scale == 1.0) {
            impl->compile(variant, false);
            impl->deferUpload(variant);
        } else {
            variant.needsCompile = true;
        }
    }
}

template <typename Backend>
void AttachmentMaterial<Backend>::cleanupDrawable(Node& node) {
    static_cast<void>(node);
    for (typename Impl::Variant& variant : impl->variants) {
        variant.resources.reset();
        variant.needsUpload = true;
        variant.uploadDeferred = false;
    }
    impl->needsRedraw = true;
}

template <typename Backend>
bool AttachmentMaterial<Backend>::reusableFor(Node const& node) const {
    Data::PageVectorGroup const* group = node.template contentAs<Data::PageVectorGroup>();
    return group != nullptr && group->materialKey == impl->material.key();
}

template <typename Backend>
void AttachmentMaterial<Backend>::draw(Node& node, bool force, Renderer::Dispatcher<Backend>& dispatcher) {
    static_cast<void>(force);
    static_cast<void>(dispatcher);
    impl->node = &node;
    for (typename Impl::Variant& variant : impl->variants)
        if (!variant.needsCompile)
            impl->upload(variant);
}

template <typename Backend>
typename AttachmentMaterial<Backend>::Resources AttachmentMaterial<Backend>::material() {
    if (impl->variants.empty())
        return nullptr;
    impl->settle(impl->variants.front());
    return impl->variants.front().resources;
}

template <typename Backend>
typename AttachmentMaterial<Backend>::Resources AttachmentMaterial<Backend>::material(Node const& node, double scale) {
    impl->node = &node;
    return impl->variantAt(scale).resources;
}

template <typename Backend>
Renderer::MaterialHitShape const* AttachmentMaterial<Backend>::hitShape() const {
    return &impl->hitShape;
}

template <typename Backend>
bool AttachmentMaterial<Backend>::needsRedraw() const {
    return impl->needsRedraw;
}

template <typename Backend>
void AttachmentMaterial<Backend>::clearRedraw() {
    impl->needsRedraw = false;
}

template <typename Backend>
std::optional<MaterialReach> AttachmentMaterial<Backend>::materialReach() {
    return impl->variants.empty() ? std::nullopt : impl->reachAt(impl->variants.front());
}

template <typename Backend>
std::optional<MaterialReach> AttachmentMaterial<Backend>::materialReach(Node const& node, double scale) {
    Resources const resources = material(node, scale);
    return resources ? std::optional<MaterialReach>(reachOf(*resources)) : std::nullopt;
}

template <typename Backend>
std::vector<double> AttachmentMaterial<Backend>::scales() const {
    std::vector<double> list;
    for (typename Impl::Variant const& variant : impl->variants)
        list.push_back(variant.scale);
    return list;
}

template <typename Backend>
std::size_t AttachmentMaterial<Backend>::compileCount() const noexcept {
    return impl->compileCount;
}

template MaterialReach reachOf<Foundation::GPU::DefaultBackend>(
    Renderer::MaterialResources<Foundation::GPU::DefaultBackend> const&) noexcept;
template class AttachmentMaterial<Foundation::GPU::DefaultBackend>;

} // namespace TarvoCore::Graphics::Document::Attachments
