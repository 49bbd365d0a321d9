// Node drawing: direct drawing into the node's own textures, mipmaps, and
// the per-kind raster operations that draw a node's content into a region
// of any texture (shapes through their analytic kernels, included images
// through the resampling kernel).
//
// Sections: compute jobs; per-kind raster drawing; direct drawing; queries.
#include "TarvoCore/graphics/document/nodes/Node.hpp"

#include "TarvoCore/graphics/document/nodes/AttachmentTarvoInclude.hpp"
#include "TarvoCore/graphics/document/nodes/ImageIncludeDrawing.hpp"
#include "TarvoCore/graphics/document/nodes/InfoLabel.hpp"
#include "TarvoCore/graphics/document/nodes/NodeTextures.hpp"
#include "TarvoCore/graphics/document/nodes/PathDrawing.hpp"
#include "TarvoCore/graphics/document/nodes/ShapeParameters.hpp"
#include "TarvoCore/graphics/document/nodes/TextDrawing.hpp"
#include "TarvoCore/graphics/document/shapes/CornerJoint.hpp"
#include "TarvoCore/graphics/renderer/ComposeDraw.hpp"
#include "TarvoCore/graphics/renderer/MaterialCompiler.hpp"
#include "TarvoCore/graphics/renderer/MaterialField.hpp"
#include "TarvoCore/graphics/renderer/MaterialResources.hpp"
#include "TarvoCore/math/Transform.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <memory>
#include <numbers>
#include <string>
#include <utility>

namespace TarvoCore::Graphics::Document::Nodes {

namespace Software = Foundation::GPU::Software;

// ---- Compute jobs -------------------------------------------------------------

namespace {

// The region of a target as a dispatch: where it lands in the texture and
// its size; nothing when the region is empty.
struct RegionGrid {
    Shader::Int2 textureOrigin;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};

template <typename Backend>
[[nodiscard]] std::optional<RegionGrid> regionGrid(RasterTarget<Backend> const& target) noexcept {
    if (!target.texture) {
        return std::nullopt;
    }
    Math::int2 const size = target.regionSize();
    // Refused before the casts to unsigned, where a width of -1 would turn into 4294967295
    // threads.
    if (size[0] < 1 || size[1] < 1) {
        return std::nullopt;
    }
    return RegionGrid{{target.textureOrigin[0], target.textureOrigin[1]},
                      static_cast<std::uint32_t>(size[0]),
                      static_cast<std::uint32_t>(size[1])};
}

// Threads over the region in groups as wide as the pipeline's execution width.
template <typename Backend>
void dispatchRegion(typename Backend::ComputeCommandEncoder const& encoder,
                    typename Backend::ComputePipeline const& pipeline, RegionGrid const& grid) {
    // Both sizes are kept at 1 or more, so the division cannot be by zero and a group is never
    // empty. A pipeline with an execution width of 32 and at most 1024 threads gets groups of 32
    // by 32.
    std::uint32_t const width = std::max<std::uint32_t>(pipeline.threadExecutionWidth(), 1);
    std::uint32_t const height = std::max<std::uint32_t>(pipeline.maximumTotalThreadsPerThreadgroup() / width, 1);
    encoder.dispatchThreads({grid.width, grid.height, 1}, {width, height, 1});
}

// One compute job of an analytic shape: the record at bytes 0, the target at
// texture 1, the region's texture origin at bytes 2.
template <typename Backend, typename Record>
void addShapeJob(Renderer::RenderPass<Backend>& pass, typename Backend::ComputePipeline const& pipeline,
                 Record const& record, RasterTarget<Backend> const& target, std::string label) {
    // An empty region or a missing pipeline adds no job at all, and the caller is not told.
    std::optional<RegionGrid> const grid = regionGrid(target);
    if (!grid || !pipeline) {
        return;
    }
    // Everything is captured by value, because the pass may run the job after this function and
    // its arguments are gone. The record is copied too, so later changes to the node do not reach
    // a job already added.
    pass.addCompute([pipeline, texture = target.texture, record, grid = *grid,
                     label = std::move(label)](typename Backend::ComputeCommandEncoder const& encoder) {
        std::string const name = pipeline.label();
        // The pipeline's own label takes precedence; the one passed in is used only when that is
        // empty.
        encoder.pushDebugGroup(name.empty() ? label : name);
        encoder.setComputePipeline(pipeline);
        encoder.setBytes(&record, sizeof(Record), 0);
        encoder.setTexture(texture, 1);
        encoder.setBytes(&grid.textureOrigin, sizeof(Shader::Int2), 2);
        dispatchRegion<Backend>(encoder, pipeline, grid);
        encoder.popDebugGroup();
    });
}

// The resampling job of an included image.
template <typename Backend>
void addImageJob(Renderer::RenderPass<Backend>& pass, typename Backend::ComputePipeline const& pipeline,
                 typename Backend::Texture const& image, Shader::Float4x4 const& matrix, std::uint32_t filter,
                 RasterTarget<Backend> const& target) {
    std::optional<RegionGrid> const grid = regionGrid(target);
    if (!grid || !pipeline || !image) {
        return;
    }
    pass.addCompute([pipeline, image, texture = target.texture, matrix, filter,
                     grid = *grid](typename Backend::ComputeCommandEncoder const& encoder) {
        std::string const name = pipeline.label();
        encoder.pushDebugGroup(name.empty() ? std::string("Draw Image Include") : name);
        encoder.setComputePipeline(pipeline);
        // The slots differ from those of a shape job: image at texture 0, matrix at bytes 1,
        // destination at texture 2, filter at bytes 3 and region origin at bytes 4. They must
        // agree with the arguments of the resampling kernel.
        encoder.setTexture(image, 0);
        encoder.setBytes(&matrix, sizeof(Shader::Float4x4), 1);
        encoder.setTexture(texture, 2);
        encoder.setBytes(&filter, sizeof(std::uint32_t), 3);
        encoder.setBytes(&grid.textureOrigin, sizeof(Shader::Int2), 4);
        dispatchRegion<Backend>(encoder, pipeline, grid);
        encoder.popDebugGroup();
    });
}

// ---- Per-kind raster drawing --------------------------------------------------

template <typename Backend>
struct RasterDrawer {
    // The drawer holds references and lives only for one visit. Jobs it adds must therefore copy
    // what they need and not capture the drawer.
    Node<Backend>& node;
    Renderer::Context<Backend>& context;
    Renderer::RenderPass<Backend>& pass;
    RasterTarget<Backend> const& target;

    // Takes the unit square to pixels counted from the region's own corner. Where the region lies
    // in the texture is not part of it; the kernels get that separately as the texture origin.
    [[nodiscard]] Math::double4x4 placement() const noexcept { return node.localMatrixAt(target.scale, target.origin); }

    // Kinds without a raster form of their own, such as groups, guides and lights, end here and
    // add no work.
    template <typename C>
    void operator()(C&) {}

    // An included document: one blit of its level rendered at exactly the
    // target's scale, over the part of the region that the level covers.
    void operator()(NodeContent<Backend, Data::PageTarvoInclude>& c) {
        auto* include = node.attachment ? node.attachment->instanceInclude() : nullptr;
        if (c.content == nullptr || !target.texture || include == nullptr) {
            return;
        }
        auto const& levels = include->levels();
        // The comparison is exact on purpose: a blit copies pixels one to one and cannot resize,
        // so a level of any other scale would land at the wrong size. Without a matching level
        // nothing is drawn.
        auto const level = std::ranges::find_if(levels, [&](auto const& l) { return l.scale == target.scale; });
        if (level == levels.end() || !level->texture) {
            return;
        }
        Math::int2 const region = target.regionSize();
        if (region[0] <= 0 || region[1] <= 0 || level->rect.size[0] <= 0 || level->rect.size[1] <= 0) {
            return;
        }
        // Raster pixels, clipped to the level, the region and the destination texture.
        auto const destination = target.texture.size();
        // 64-bit values, so that adding an origin and a size of 32 bits each cannot overflow.
        std::int64_t lo[2];
        std::int64_t hi[2];
        for (std::size_t axis = 0; axis < 2; ++axis) {
            // Adding the shift turns a raster pixel into a texture pixel. Take a target origin of
            // 100, a texture origin of 10, a region of 50, a level from 120 with size 100, and a
            // texture 40 wide. The shift is -90, lo is max(120, 100, 90) = 120 and hi is min(220,
            // 150, 130) = 130, so 10 pixels go to texture pixels 30 to 39.
            std::int64_t const shift = std::int64_t{target.textureOrigin[axis]} - target.origin[axis];
            lo[axis] = std::max({std::int64_t{level->rect.origin[axis]}, std::int64_t{target.origin[axis]},
                                 -shift});
            hi[axis] = std::min({std::int64_t{level->rect.origin[axis]} + level->rect.size[axis],
                                 std::int64_t{target.origin[axis]} + region[axis],
                                 std::int64_t{destination[axis]} - shift});
            // No overlap on one axis means no overlap at all. Past this loop both extents are at
            // least 1.
            if (hi[axis] <= lo[axis]) {
                return;
            }
        }
        // The clipping makes these narrowing casts sound: lo is not below the level's origin and
        // not left of the texture's first pixel, so no source or destination coordinate is
        // negative.
        auto const u32 = [](std::int64_t v) { return static_cast<std::uint32_t>(v); };
        typename Backend::Texture const source = level->texture;
        typename Backend::Texture const into = target.texture;
        std::array<std::uint32_t, 3> const from{u32(lo[0] - level->rect.origin[0]), u32(lo[1] - level->rect.origin[1]), 0};
        std::array<std::uint32_t, 3> const extent{u32(hi[0] - lo[0]), u32(hi[1] - lo[1]), 1};
        std::array<std::uint32_t, 3> const to{u32(lo[0] - target.origin[0] + target.textureOrigin[0]),
                                              u32(lo[1] - target.origin[1] + target.textureOrigin[1]), 0};
        // The closure holds its own texture handles, so the blit does not depend on the include
        // still having this level when the pass is encoded.
        pass.addBlit([source, into, from, extent, to](typename Backend::BlitCommandEncoder const& encoder) {
            encoder.copyTexture(source, {from[0], from[1], from[2]}, {extent[0], extent[1], extent[2]}, 0, 0, into,
                                {to[0], to[1], to[2]}, 0, 0);
        });
    }

    void operator()(NodeContent<Backend, Data::PageImageInclude>& c) {
        if (c.content == nullptr || !target.texture || !node.attachment) {
            return;
        }
        // The pixels come from the attachment, not from the content record, which supplies only
        // the fit and the filter.
        typename Backend::Texture const image = node.attachment->colorTexture();
        std::optional<RegionGrid> const grid = regionGrid(target);
        if (!image || !grid) {
            return;
        }
        auto const imageExtent = image.size();
        Math::double2 const imageSize{static_cast<double>(imageExtent[0]), static_cast<double>(imageExtent[1])};
        Math::double3 const scale = Math::Matrix::recoverScale(Math::Matrix::linearPart(node.modelMatrix));
        // The layer's size without the raster scale. The sign is dropped because a mirrored layer
        // is fitted like an unmirrored one; the mirroring itself remains in the placement matrix.
        Math::double2 const layerSize{std::fabs(scale[0]), std::fabs(scale[1])};
        Detail::ImageFitPlacement const fit = Detail::imageFit(c.content->imageFit, imageSize, layerSize);
        Math::double4x4 const m = Detail::imageMatrix(
            fit, placement(), Math::double2{static_cast<double>(grid->width), static_cast<double>(grid->height)});
        addImageJob<Backend>(pass, context.pipelines.resampleTexture, image, Renderer::Detail::toShaderMatrix(m),
                             static_cast<std::uint32_t>(c.content->imageFilter), target);
    }

    void operator()(NodeContent<Backend, Data::PageRectangleShape>& c) {
        if (c.content == nullptr || !target.texture) {
            return;
        }
        // The order is top left, top right, bottom left, bottom right, row by row and not around
        // the outline.
        Math::double4 const radii{c.topLeftRadius, c.topRightRadius, c.bottomLeftRadius, c.bottomRightRadius};
        // The stored radii carry the controller's factor but not the raster scale, so the target's
        // scale is handed over beside them.
        Shader::RectangleShape const record = rectangleShapeParameters(radii, c.cornerExponent, c.startAngle,
                                                                       c.endAngle, placement(), target.scale);
        addShapeJob<Backend>(pass, context.pipelines.drawRectangleShape, record, target, "Draw Rectangle Shape");
    }

    void operator()(NodeContent<Backend, Data::PageSuperellipseShape>& c) {
        if (c.content == nullptr || !target.texture) {
            return;
        }
        // No scale is passed, since an exponent and two angles do not depend on the raster's
        // resolution.
        Shader::SuperellipseShape const record =
            superellipseShapeParameters(c.exponent, c.startAngle, c.endAngle, placement());
        addShapeJob<Backend>(pass, context.pipelines.drawSuperellipseShape, record, target,
                             "Draw Superellipse Shape");
    }

    void operator()(NodeContent<Backend, Data::PagePolygonShape>& c) {
        if (c.content == nullptr || !target.texture) {
            return;
        }
        // Polygons and stars fill the same record type and run the same pipeline; they differ only
        // in how the parameters are worked out.
        Shader::PolygramShape const record = polygonShapeParameters(c.points, c.cornerRadius, c.startAngle,
                                                                    c.endAngle, placement(), target.scale);
        addShapeJob<Backend>(pass, context.pipelines.drawPolygramShape, record, target, "Draw Polygon Shape");
    }

    void operator()(NodeContent<Backend, Data::PageStarShape>& c) {
        if (c.content == nullptr || !target.texture) {
            return;
        }
        // The incircle radius goes in as a ratio, whereas the corner and wedge radii are lengths
        // that need the target's scale.
        Shader::PolygramShape const record =
            starShapeParameters(c.points, c.incircleRadius, c.cornerRadius, c.wedgeRadius, c.startAngle, c.endAngle,
                                placement(), target.scale);
        addShapeJob<Backend>(pass, context.pipelines.drawPolygramShape, record, target, "Draw Star Shape");
    }

    // The text drawing receives neither the context nor the pass, so unlike the shapes it adds no
    // job to this pass.
    void operator()(NodeContent<Backend, Data::PageTextShape>& c) { Detail::drawTextRaster(c, node, target); }

    void operator()(NodeContent<Backend, Data::PagePathShape>& c) {
        Detail::drawPathRaster(context, c, node, pass, target);
    }
};

} // namespace

// Draws from the evaluated state in the content, so initialiseContent must have run for the
// current element. The work is only added to the pass here, and a kind that lacks its content,
// texture or pipeline adds none.
template <typename Backend>
void Node<Backend>::drawRaster(Context& context, Controller& controller, Pass& pass, Raster const& target) {
    static_cast<void>(controller);
    std::visit(RasterDrawer<Backend>{*this, context, pass, target}, content);
}

template <typename Backend>
void Node<Backend>::encodeRasterDraws(Context& context, Controller& controller,
                                      Renderer::RenderJobInserter<Backend> const& inserter, Raster const& target) {
    // Only paths draw through render jobs.
    static_cast<void>(controller);
    if (auto const* path = std::get_if<kindIndex<Data::PagePathShape>>(&content)) {
        Detail::encodePathRasterDraws(context, *path, *this, inserter, target);
    }
}

// ---- Direct drawing -----------------------------------------------------------

template <typename Backend>
void Node<Backend>::generateMipmaps(Context& context, Controller& controller, Pass& pass) {
    static_cast<void>(controller);
    // Textures may still be waiting to be made, so they are made before their targets and levels
    // are looked at.
    Detail::makeDeferredTextures(*this, context);
    auto const add = [&pass](Target target, typename Backend::Texture const& texture) {
        // The declared target alone is not enough: a small texture can have a single level, and
        // then there is nothing to generate.
        if (target != Target::MipmappedTexture2D || !texture || texture.mipmapLevelCount() < 2) {
            return;
        }
        pass.addBlit([texture](typename Backend::BlitCommandEncoder const& encoder) { encoder.generateMipmaps(texture); });
    };
    add(this->compositing.scalarTarget, this->scalarTexture);
    add(this->compositing.colorTarget, this->colorTexture);
}

template <typename Backend>
void Node<Backend>::draw(Context& context, Controller& controller, bool force,
                         Renderer::Dispatcher<Backend>& dispatcher, ImageTextureFunction const& imageTexture,
                         Renderer::MaterialPreviewLayout const& layout) {
    // Before the walk's test: textures that cannot be made after all pass
    // the node over, as a reshape that failed to make them would have.
    Detail::makeDeferredTextures(*this, context);
    // Force overrides both tests, so even an unchanged node or one that is normally passed over
    // gets drawn.
    if (!force && (!this->has(NodeFlag::changed) || passedOver())) {
        return;
    }
    // Lowered before the kind is looked at, so a node with nothing to draw also counts as drawn
    // and is left alone until an initialise step raises the flag again.
    this->set(NodeFlag::changed, false);
    // Nodes with and without children go to separate passes, and all work added directly by this
    // call uses the one chosen here.
    Pass& pass = children.empty() ? dispatcher.leafNodes : dispatcher.parentNodes;
    std::size_t const k = kind();
    // The branches rely on the order of the kind indices. Kinds 0 to 9 draw a material preview, 17
    // an image, 21 to 25 shapes and text, and 26 a path. An included document, kind 16, matches
    // none of them and is left to its attachment below.
    if (k <= materialKind) {
        if (this->colorTexture) {
            drawMaterial(context, controller, pass, imageTexture, layout);
        }
    } else if (k == kindIndex<Data::PageImageInclude> ||
               (k >= kindIndex<Data::PageRectangleShape> && k <= kindIndex<Data::PageTextShape>)) {
        // Included images draw their pixels, shapes and text their coverage.
        Raster target;
        target.texture = k == kindIndex<Data::PageImageInclude> ? this->colorTexture : this->scalarTexture;
        // The node's own texture starts at the translation of the raster matrix. The target's
        // scale and texture origin keep their defaults.
        target.origin = Math::int2{Detail::saturatingInt32(std::trunc(this->rasterMatrix(3, 0))),
                                   Detail::saturatingInt32(std::trunc(this->rasterMatrix(3, 1)))};
        if (target.texture) {
            drawRaster(context, controller, pass, target);
        }
    } else if (auto* path = std::get_if<kindIndex<Data::PagePathShape>>(&content);
               path != nullptr && this->scalarTexture && !path->subpaths.empty()) {
        // Paths have their own branch because they need a second texture for coverage. It is
        // requested only when there is a subpath to draw.
        Raster target;
        target.texture = this->scalarTexture;
        target.coverageTexture = Detail::pathCoverageTexture(context, *path, this->scalarTexture);
        target.origin = Math::int2{Detail::saturatingInt32(std::trunc(this->rasterMatrix(3, 0))),
                                   Detail::saturatingInt32(std::trunc(this->rasterMatrix(3, 1)))};
        drawRaster(context, controller, pass, target);
    }
    // The attachment draws after the node's own content, and receives the dispatcher rather than
    // the pass chosen above.
    if (this->attachment) {
        this->attachment->draw(*this, force, dispatcher);
    }
    // Comes last because the smaller levels are computed from the full-size one, which has to be
    // drawn first.
    generateMipmaps(context, controller, pass);
}

namespace {

// Flattens the node's compositing values into the plain integers the material compiler takes. The
// input points at the layer without owning it, so the layer must outlive the input.
template <typename Backend>
[[nodiscard]] Renderer::MaterialLayerInput materialInput(Node<Backend> const& node,
                                                         Data::MaterialLayer const& layer) noexcept {
    auto const& c = node.compositing;
    return Renderer::MaterialLayerInput{&layer,
                                        static_cast<std::uint32_t>(c.alpha),
                                        static_cast<std::uint32_t>(c.color),
                                        static_cast<std::uint8_t>(c.legacy ? 1 : 0),
                                        c.visible,
                                        c.opacity,
                                        c.sharpness};
}

// The sharp corners of the preview rectangle (0, 0) to (W, H).
[[nodiscard]] std::vector<Shader::MaterialCorner> previewCorners(std::int32_t w, std::int32_t h) {
    std::array<Point, 4> const box{Point{0.0, 0.0}, Point{static_cast<double>(w), 0.0},
                                   Point{static_cast<double>(w), static_cast<double>(h)},
                                   Point{0.0, static_cast<double>(h)}};
    std::vector<CornerJoint> joints;
    for (std::size_t i = 0; i < 4; ++i) {
        // Each joint gets the edge arriving at the corner and the edge leaving it; adding 3
        // instead of subtracting 1 keeps the index from going negative. For a 100 by 50 box,
        // corner 0 arrives from (0, 50) along (0, -50) and leaves along (100, 0).
        appendCornerJoint(joints, box[i], box[i] - box[(i + 3) % 4], box[(i + 1) % 4] - box[i]);
    }
    std::vector<Shader::MaterialCorner> corners;
    Detail::appendMaterialCorners(corners, joints);
    return corners;
}

} // namespace

// Compiles the material or the single layer, lays out a rectangle inside the texture, prepares the
// field textures and adds one render job that composes the result into the colour texture. Called
// directly as well as from draw, it makes deferred textures itself.
template <typename Backend>
void Node<Backend>::drawMaterial(Context& context, Controller& controller, Pass& pass,
                                 ImageTextureFunction const& imageTexture,
                                 Renderer::MaterialPreviewLayout const& layout) {
    Detail::makeDeferredTextures(*this, context);
    if (!this->colorTexture) {
        return;
    }
    std::vector<Renderer::MaterialLayerInput> inputs;
    if (kind() == materialKind) {
        // Children are taken from last to first, so the last child becomes the first input.
        // Children that are not material layers are left out.
        for (auto child = children.rbegin(); child != children.rend(); ++child) {
            if (Data::MaterialLayer const* layer = child->template layer<Data::MaterialLayer>()) {
                inputs.push_back(materialInput(*child, *layer));
            }
        }
    } else if (Data::MaterialLayer const* layer = this->template layer<Data::MaterialLayer>()) {
        // A material layer's own node previews that layer alone, as the only input.
        inputs.push_back(materialInput(*this, *layer));
    }
    Renderer::MaterialPreviewFrame const frame =
        Renderer::materialPreviewFrame(layout, this->textureSize[0], this->textureSize[1]);
    std::int32_t const inset = frame.inset;
    std::int32_t const innerWidth = frame.width;
    std::int32_t const innerHeight = frame.height;
    // A texture too small to leave an inner area gets no preview, and nothing is compiled for it.
    if (innerWidth < 1 || innerHeight < 1) {
        return;
    }
    double const scale = frame.scale;
    Renderer::MaterialCompileOptions<Backend> options;
    options.size = {innerWidth, innerHeight};
    options.scale = {scale, 1.0};
    options.imageSource = imageTexture;
    // Set only when this node itself is a gradient map. A whole material that merely contains one
    // is compiled without it.
    options.previewGradientMaps = kind() == kindIndex<Data::MaterialGradientMapFilter>;
    Renderer::CompiledMaterial<Backend> const compiled =
        Renderer::compileMaterial<Backend>(context, controller, inputs, options);
    std::string const label = name();
    Renderer::ComposeDraw<Backend> draw;
    draw.kind = 3;
    // The whole texture: bands of edge layers may lie in the inset; the
    // rectangle's coverage keeps fills inside the inner area.
    draw.rect = {{0, 0}, {this->textureSize[0], this->textureSize[1]}};
    // Pixels are counted from the inner area: with an inset of 8 and an inner width of 100,
    // texture pixel 0 counts as -8 and the shape box runs from 8 to 108.
    draw.pixelOrigin = {-inset, -inset};
    draw.shapeBox = {inset, inset, inset + innerWidth, inset + innerHeight};
    draw.resources = Renderer::makeMaterialResources<Backend>(context, compiled, label);
    // Stretches the unit square to the inner size without moving it; the inset is applied
    // separately through originB.
    Math::double4x4 inner = Math::double4x4::identity();
    inner(0, 0) = static_cast<double>(innerWidth);
    inner(1, 1) = static_cast<double>(innerHeight);
    // Square corners and a full turn, so nothing is cut from the rectangle. The pie is given in
    // radians here, unlike the angles stored in node contents, which are degrees.
    Shader::RectangleShape const shape =
        Detail::makeRectangleShape({0.0, 0.0, 0.0, 0.0}, 2.0, NodePie{0.0, 2.0 * std::numbers::pi}, inner);
    // The record is copied as raw bytes into shared ownership, because the draw is encoded after
    // the local shape has gone out of scope.
    auto records = std::make_shared<std::vector<std::byte>>(sizeof shape);
    std::memcpy(records->data(), &shape, sizeof shape);
    draw.nodeRecords = std::move(records);
    draw.shapeKind = 1;
    // The rectangle's pixels start at the inner area.
    draw.originB = {inset, inset};
    // Corner data is built only for a material that uses joins; others skip the buffer.
    if (compiled.hasJoins != 0) {
        std::vector<Shader::MaterialCorner> const corners = previewCorners(innerWidth, innerHeight);
        Foundation::GPU::Common::BufferDescriptor descriptor;
        descriptor.label = "Material Preview Corners";
        descriptor.resourceOptions = Foundation::GPU::Common::ResourceOptions::SharedStorage;
        draw.corners = context.device.makeBuffer(corners.size() * sizeof(Shader::MaterialCorner), descriptor);
        // The count is set only together with a filled buffer, so the draw never announces corners
        // it does not have. The buffer uses shared storage, and the copy needs no modified notice
        // like that of the managed path buffers.
        if (draw.corners) {
            std::memcpy(draw.corners.content().data(), corners.data(), corners.size() * sizeof(Shader::MaterialCorner));
            draw.cornerCount = static_cast<std::int32_t>(corners.size());
        }
    }
    // The material field (distances of the rectangle, blurred masks, stacks)
    // in textures of a local allocator; the jobs and the draw keep them.
    Renderer::MaterialFieldLayout const fieldLayout =
        Renderer::layoutMaterialField(draw, false, {{0, 0}, {this->textureSize[0], this->textureSize[1]}});
    Renderer::TransientAllocator<Backend> allocator;
    // The allocator's steps depend on their order: declare the textures, release them, compile,
    // and only then resolve the handles to real textures. The release ends the declared use and
    // not the textures themselves.
    Renderer::MaterialFieldHandles const handles = Renderer::declareMaterialField(
        allocator, fieldLayout, context.pixelFormats.format(Renderer::PixelFormatSlot::ColorLayer), label);
    Renderer::releaseMaterialField(allocator, handles);
    allocator.compile(context);
    Renderer::MaterialFieldTextures<Backend> const fieldTextures = Renderer::resolveMaterialField(allocator, handles);
    // Has to run before the draw is moved into the render job below, since it works on the same
    // draw and adds its jobs to the same pass.
    Renderer::encodeMaterialField<Backend>(context, pass, draw, fieldLayout, fieldTextures, nullptr, label,
                                           Math::int2{0, 0});

    Renderer::RenderJobInserter<Backend> const inserter =
        pass.renderJobInserter(Renderer::makeComposeRenderPassDescriptor<Backend>(this->colorTexture, true));
    // The render context outlives the frames drawn with it.
    inserter.add([context = &context, draws = std::vector<Renderer::ComposeDraw<Backend>>{std::move(draw)},
                  label](typename Backend::RenderCommandEncoder const& encoder) {
        encoder.pushDebugGroup(Utility::infoLabel("Draw Material", label));
        Renderer::encodeComposeDraws<Backend>(*context, encoder, draws);
        encoder.popDebugGroup();
    });
}

// ---- Queries ------------------------------------------------------------------

template <typename Backend>
RasterShapeKind Node<Backend>::rasterShapeKind() const noexcept {
    // Tells which analytic record the shape uses. Polygon and star share one answer, matching the
    // pipeline they share in the drawer.
    switch (kind()) {
    case kindIndex<Data::PageRectangleShape>:
        return RasterShapeKind::Rectangle;
    case kindIndex<Data::PageSuperellipseShape>:
        return RasterShapeKind::Superellipse;
    case kindIndex<Data::PagePolygonShape>:
    case kindIndex<Data::PageStarShape>:
        return RasterShapeKind::Polygram;
    // Text, paths and images also give None, although drawRaster does draw them: this asks about
    // analytic shapes only.
    default:
        return RasterShapeKind::None;
    }
}

// Reports the hash stored by the last initialiseContent, so an edit to the geometry shows only
// after the next one. Other kinds, and paths with no uploaded subpath, give 0.
template <typename Backend>
std::uint64_t Node<Backend>::rasterHash() const noexcept {
    auto const* path = std::get_if<kindIndex<Data::PagePathShape>>(&content);
    return path != nullptr ? path->geometryHash : 0;
}

template <typename Backend>
std::uint64_t Node<Backend>::rasterSegmentCount() const noexcept {
    auto const* path = std::get_if<kindIndex<Data::PagePathShape>>(&content);
    if (path == nullptr) {
        return 0;
    }
    std::uint64_t count = 0;
    // Counts what was uploaded and not what the document holds: two complete subpaths of 4 and 6
    // segments give 10, and an incomplete one adds nothing.
    for (auto const& subpath : path->subpaths) {
        count += Detail::storedCount(subpath.segments);
    }
    return count;
}

using DefaultNode = Node<Foundation::GPU::DefaultBackend>;
// The definitions above are visible only in this source file, so callers elsewhere link against
// these instantiations. A new member defined here needs its own line, and another backend would
// need the whole set.
template void DefaultNode::drawRaster(Context&, Controller&, Pass&, Raster const&);
template void DefaultNode::encodeRasterDraws(Context&, Controller&,
                                             Renderer::RenderJobInserter<Foundation::GPU::DefaultBackend> const&,
                                             Raster const&);
template void DefaultNode::generateMipmaps(Context&, Controller&, Pass&);
template void DefaultNode::draw(Context&, Controller&, bool, Renderer::Dispatcher<Foundation::GPU::DefaultBackend>&,
                                ImageTextureFunction const&, Renderer::MaterialPreviewLayout const&);
template void DefaultNode::drawMaterial(Context&, Controller&, Pass&, ImageTextureFunction const&,
                                        Renderer::MaterialPreviewLayout const&);
template RasterShapeKind DefaultNode::rasterShapeKind() const noexcept;
template std::uint64_t DefaultNode::rasterHash() const noexcept;
template std::uint64_t DefaultNode::rasterSegmentCount() const noexcept;

} // namespace TarvoCore::Graphics::Document::Nodes
