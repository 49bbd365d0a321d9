/*
 * Builds the renderer's render and compute pipelines while a Pipelines object is being
 * constructed. A builder turns shader names, pixel formats and blend factors into descriptors on
 * the calling thread, and queues each with a reference to the member or keyed store it will fill.
 * One wait then creates the queued pipelines in parallel, so the constructor returns only after
 * that work has ended. Three factor tables, indexed by compositing mode, decide which modes get a
 * fixed-blend pipeline. The device's concurrent compilation setting is raised for the duration and
 * put back afterwards.
 */
#include "TarvoCore/graphics/renderer/Pipelines.hpp"

#include "TarvoCore/foundation/Logging.hpp"
#include "TarvoCore/graphics/renderer/DescriptorMakers.hpp"
#include "TarvoCore/graphics/renderer/PipelineBatch.hpp"
#include "TarvoCore/graphics/renderer/ShaderLibrary.hpp"
#include "TarvoCore/shader/BezierPathRecords.hpp"

#include <optional>
#include <string>
#include <vector>

namespace TarvoCore::Graphics::Renderer
{
    namespace
    {
        using Detail::BlendFactors;
        using Type = Foundation::Image::Channel::Type;
        using Format = Foundation::Image::Channel::Format;
        using Encoding = Foundation::Image::Channel::Encoding;
        namespace Common = Foundation::GPU::Common;

        // The raw value of Metal's Apple7 GPU family, in the form supportsFamily takes.
        constexpr std::uint32_t appleSeven = 1007;

        // Porter-Duff on premultiplied colour with alpha factors.
        constexpr BlendFactors colorFactors[12] = {
            {0, 0}, {1, 0}, {0, 1}, {1, 5}, {9, 1}, {8, 0}, {0, 4}, {9, 0}, {0, 5}, {8, 5}, {9, 4}, {9, 5},
        };
        // The same operators on a red-only mask, colour factors in place of alpha.
        constexpr BlendFactors maskFactors[12] = {
            {0, 0}, {1, 0}, {0, 1}, {1, 3}, {7, 1}, {6, 0}, {0, 2}, {7, 0}, {0, 3}, {6, 3}, {7, 2}, {7, 3},
        };
        // Mask into colour never takes colour from the source.
        constexpr std::optional<BlendFactors> maskIntoColorFactors[12] = {
            BlendFactors{0, 0}, std::nullopt, BlendFactors{0, 1}, std::nullopt,
            std::nullopt,       BlendFactors{0, 4}, BlendFactors{0, 4}, std::nullopt,
            BlendFactors{0, 5}, BlendFactors{0, 1}, std::nullopt,       std::nullopt,
        };

        // Queues pipelines in three groups and then waits for them once. Shader functions are
        // looked up while a descriptor is being built, on the calling thread; the queued tasks
        // hold finished descriptors and do not touch the function cache.
        template <typename Backend>
        class Builder
        {
        public:
            // Keeps references to pipelines and formats, so both must outlive the builder.
            Builder(Pipelines<Backend>& pipelines, const typename Backend::Device& device,
                    const typename Backend::Library& library, const PixelFormats& formats)
                : p(pipelines), formats(formats), cache(library), batch(device)
            {
            }

            // The three calls before the wait only queue work, and their order does not matter
            // because they fill different members. No destination may be read until wait returns.
            void build()
            {
                canvas();
                compose();
                shapes();
                batch.wait();
            }

        private:
            using Function = typename Backend::Function;
            using Mesh = typename Backend::MeshRenderPipelineDescriptor;
            using Render = typename Backend::RenderPipelineDescriptor;

            [[nodiscard]] const PixelFormat& format(PixelFormatSlot slot) const noexcept
            {
                return formats.format(slot);
            }

            [[nodiscard]] Function function(std::string_view shortName)
            {
                return Detail::makeShaderFunction(cache, shortName);
            }

            // Goes to the cache directly because this function needs constant values, which the
            // plain lookup by name does not take. The mode constant is set on each call and
            // selects the variant of the shared path shader.
            [[nodiscard]] Function bezier(std::string_view shortName, std::int32_t mode, bool outlineSeed)
            {
                std::vector<Common::ConstantValueDescriptor> constants{
                    {mode, ShaderLibrary::bezierPathModeConstantIndex}};
                // For false the constant is left out altogether rather than passed as false.
                if (outlineSeed)
                    constants.push_back({true, ShaderLibrary::bezierOutlineSeedConstantIndex});
                return cache.makeFunction({ShaderLibrary::functionName(shortName), {}, std::move(constants), 0});
            }

            // Starts from the shared canvas mesh descriptor, whose colour format comes from the
            // slot. A pipeline fits only render passes whose attachment has that format, so the
            // slot must match the target it will draw into.
            [[nodiscard]] Mesh mesh(std::string_view meshName, std::string_view fragment, PixelFormatSlot slot,
                                    std::string_view label, bool opaque = false)
            {
                Mesh descriptor =
                    Detail::makeCanvasMeshPipelineDescriptor(cache, meshName, fragment, format(slot), label);
                // Replaces the whole first attachment, blend state included, while keeping the
                // slot's format.
                if (opaque)
                    descriptor.colorAttachments[0] = Detail::opaqueAttachment(format(slot));
                return descriptor;
            }

            // Fills a blank descriptor by hand for the object and mesh stages of path drawing. It
            // adds no colour attachment: each caller must set its own before queueing the
            // descriptor.
            [[nodiscard]] Mesh pathMesh(std::int32_t mode, bool outlineSeed, std::string_view fragment,
                                        std::string_view label)
            {
                Mesh descriptor;
                descriptor.label = std::string(label);
                // Both stages get the same mode and seed flag, because the mesh stage reads the
                // payload that the object stage writes and the two variants have to agree on it.
                descriptor.objectFunction = bezier("drawBezierPathObject", mode, outlineSeed);
                descriptor.meshFunction = bezier("drawBezierPathMesh", mode, outlineSeed);
                descriptor.fragmentFunction = function(fragment);
                // Metal takes the payload size and the thread limits below as upper bounds for the
                // pipeline, so they have to cover what the shaders use.
                descriptor.payloadMemoryLength = Shader::bezierPathPayloadLength;
                descriptor.maximumTotalThreadsPerObjectThreadgroup = ShaderLibrary::bezierMaxThreadsPerObjectThreadgroup;
                descriptor.maximumTotalThreadsPerMeshThreadgroup = ShaderLibrary::bezierMaxThreadsPerMeshThreadgroup;
                descriptor.maximumTotalThreadgroupsPerMeshGrid = ShaderLibrary::bezierMaxThreadgroupsPerMeshGrid;
                descriptor.rasterSampleCount = 1;
                descriptor.rasterizationEnabled = true;
                descriptor.maximumVertexAmplificationCount = 1;
                return descriptor;
            }

            // The two attachments of a coverage pass, in index order: 0 is the coverage mask, 1
            // the resolved coverage. Fragment outputs and the render pass have to use the same
            // order.
            [[nodiscard]] std::vector<Detail::ColorAttachment> coveragePair() const
            {
                Detail::ColorAttachment mask = Detail::opaqueAttachment(format(PixelFormatSlot::CoverageMask));
                // Attachment 0 is declared so that the pipeline's formats match the pass, but the
                // empty write mask keeps the pipeline from storing colour into it.
                mask.writeMask = {};
                return {mask, Detail::opaqueAttachment(format(PixelFormatSlot::ResolvedCoverage))};
            }

            // Builds the descriptor at once and leaves creating the pipeline to the batch. If
            // creation fails, the destination is empty after the wait.
            void kernel(typename Backend::ComputePipeline& destination, std::string_view name, std::string_view label)
            {
                batch.makeComputePipeline(Detail::makeKernelPipelineDescriptor(cache, name, label), destination);
            }

            // Makers are reused with different slots on purpose: the quad maker, for instance, is
            // called for content, guides and marks, giving three pipelines that differ in target
            // format and label. Moving a drawing to another target therefore means changing its
            // slot here too.
            void canvas()
            {
                using S = PixelFormatSlot;
                batch.makeRenderPipeline(
                    mesh("drawCanvasContentMesh", "drawCanvasContentFragment", S::CanvasContent, "Canvas Content"),
                    p.canvasContent);
                batch.makeRenderPipeline(mesh("drawCanvasErrorFillMesh", "drawCanvasErrorFillFragment",
                                              S::CanvasContent, "Canvas Error Fill"),
                                         p.canvasErrorFill);
                batch.makeRenderPipeline(Detail::makeDrawCanvasQuadsPipelineDescriptor(
                                             cache, format(S::CanvasContent), "Canvas Error Border"),
                                         p.canvasErrorBorder);
                batch.makeRenderPipeline(
                    mesh("drawCanvasGridsMesh", "drawCanvasGridsFragment", S::CanvasGuides, "Canvas Grid Guides"),
                    p.canvasGridGuides);
                batch.makeRenderPipeline(Detail::makeDrawCanvasLinesPipelineDescriptor(
                                             cache, format(S::CanvasGuides), "Canvas Guide Lines"),
                                         p.canvasGuideLines);
                batch.makeRenderPipeline(Detail::makeDrawCanvasSegmentsPipelineDescriptor(
                                             cache, format(S::CanvasGuides), "Canvas Guide Segments"),
                                         p.canvasGuideSegments);
                batch.makeRenderPipeline(Detail::makeDrawCanvasQuadsPipelineDescriptor(
                                             cache, format(S::CanvasGuides), "Canvas Guide Quads"),
                                         p.canvasGuideQuads);
                Mesh bezierPath = pathMesh(ShaderLibrary::bezierCanvasPathMode, false, "drawCanvasBezierPathFragment",
                                           "Canvas Bezier Path");
                // pathMesh left the attachment list empty, so this becomes attachment 0; it must
                // be added before the descriptor is moved into the batch.
                bezierPath.colorAttachments.push_back(Detail::opaqueAttachment(format(S::CanvasGuides)));
                batch.makeRenderPipeline(std::move(bezierPath), p.canvasBezierPath);
                batch.makeRenderPipeline(Detail::makeDrawCanvasSegmentsPipelineDescriptor(
                                             cache, format(S::CanvasGuides), "Canvas Bezier Control Segments"),
                                         p.canvasBezierControlSegments);
                // The final true swaps the maker's attachment for the opaque one, unlike the other
                // mesh calls in this method.
                batch.makeRenderPipeline(mesh("drawCanvasBezierSpritesMesh", "drawCanvasBezierSpritesFragment",
                                              S::CanvasGuides, "Canvas Bezier Sprites", true),
                                         p.canvasBezierSprites);
                batch.makeRenderPipeline(Detail::makeDrawCanvasLinesPipelineDescriptor(
                                             cache, format(S::CanvasMarks), "Canvas Snapping Lines"),
                                         p.canvasSnappingLines);
                batch.makeRenderPipeline(mesh("drawCanvasCreationOriginMesh", "drawCanvasCreationOriginFragment",
                                              S::CanvasMarks, "Canvas Creation Origin"),
                                         p.canvasCreationOrigin);
                batch.makeRenderPipeline(Detail::makeDrawCanvasLinesPipelineDescriptor(
                                             cache, format(S::CanvasMarks), "Canvas Creation Guide Lines"),
                                         p.canvasCreationGuideLines);
                batch.makeRenderPipeline(Detail::makeDrawCanvasSegmentsPipelineDescriptor(
                                             cache, format(S::CanvasMarks), "Canvas Creation Guide Segments"),
                                         p.canvasCreationGuideSegments);
                batch.makeRenderPipeline(
                    mesh("drawCanvasRingsMesh", "drawCanvasRingsFragment", S::CanvasMarks, "Canvas Gradient Rings"),
                    p.canvasGradientRings);
                batch.makeRenderPipeline(mesh("drawCanvasMarqueeFillMesh", "drawCanvasMarqueeFillFragment",
                                              S::CanvasMarks, "Canvas Marquee Fill"),
                                         p.canvasMarqueeFill);
                batch.makeRenderPipeline(Detail::makeDrawCanvasQuadsPipelineDescriptor(
                                             cache, format(S::CanvasMarks), "Canvas Marquee Border"),
                                         p.canvasMarqueeBorder);

                Render selection = Detail::makeComposePipelineDescriptor(cache, format(S::CanvasMarks),
                                                                         "drawCanvasSelectionFragment",
                                                                         BlendFactors{4, 5}, "Canvas Selection");
                // The compose maker supplies its own vertex function; this pipeline needs a
                // different one, so it is replaced before queueing.
                selection.vertexFunction = function("drawCanvasSelectionVertex");
                // Only the RGB factors change, to source colour and one minus source colour in
                // Metal's numbering; the alpha factors stay as the maker set them. With additive
                // blending each channel becomes s * s + d * (1 - s), so s = 0.5 over d = 1 gives
                // 0.25 + 0.5 = 0.75.
                selection.colorAttachments[0].sourceRGBBlendFactor = 2;
                selection.colorAttachments[0].destinationRGBBlendFactor = 3;
                batch.makeRenderPipeline(std::move(selection), p.canvasSelection);

                batch.makeRenderPipeline(mesh("drawCanvasHoverFillMesh", "drawCanvasHoverFillFragment",
                                              S::CanvasMarks, "Canvas Hover Fill"),
                                         p.canvasHoverFill);
                Mesh resolve = mesh("resolveMultisampleTextureMesh", "resolveMultisampleTextureFragment",
                                    S::ResolvedCoverage, "Resolve Multisample Texture");
                // The pair replaces the attachment made from the slot above, so that slot has no
                // effect on the finished pipeline. The clear variant below works the same way and
                // differs in its fragment function.
                resolve.colorAttachments = coveragePair();
                batch.makeRenderPipeline(std::move(resolve), p.resolveMultisampleTexture);
                Mesh clear = mesh("resolveMultisampleTextureMesh", "clearMultisampleTextureFragment",
                                  S::ResolvedCoverage, "Clear Multisample Texture");
                clear.colorAttachments = coveragePair();
                batch.makeRenderPipeline(std::move(clear), p.clearMultisampleTexture);
            }

            // Queues one fixed-blend pipeline per compositing mode and stores it under the mode
            // number. Where factorsOf returns null the mode is skipped, so a lookup has to allow
            // for a missing key. With the mask-into-colour table only modes 0, 2, 5, 6, 8 and 9
            // can get an entry.
            void composeStore(typename Pipelines<Backend>::Store& store, std::string_view prefix,
                              std::string_view fragment, PixelFormatSlot slot,
                              const BlendFactors* (*factorsOf)(std::uint64_t) noexcept)
            {
                // Bounded by the list of names; modes past the end of a factor table yield null
                // and fall out below.
                for (std::uint64_t mode = 0; mode < compositingModeNames.size(); ++mode)
                {
                    const BlendFactors* factors = factorsOf(mode);
                    if (!factors)
                        continue;
                    // The prefix already ends in a space, so the name can be appended directly.
                    std::string label(prefix);
                    label.append(compositingModeNames[mode]);
                    // Many tasks insert into this same map, which may rehash; that works because
                    // the batch runs its store step under a lock.
                    batch.makeRenderPipeline(
                        Detail::makeComposePipelineDescriptor(cache, format(slot), fragment, *factors, label), store,
                        mode);
                }
            }

            // Makes a single pipeline that is not keyed by mode. Passing std::nullopt sets no
            // fixed blend factors, which leaves the combining to the fragment function.
            void general(typename Backend::RenderPipeline& destination, std::string_view fragment,
                         std::string_view label)
            {
                batch.makeRenderPipeline(Detail::makeComposePipelineDescriptor(cache, format(PixelFormatSlot::ColorLayer),
                                                                               fragment, std::nullopt, label),
                                         destination);
            }

            // Colour and material stores use the same factor table and so cover the same modes.
            // The two mask stores share a fragment function but differ in target slot and table,
            // so a mode found in one may be absent from the other.
            void compose()
            {
                using S = PixelFormatSlot;
                composeStore(p.composeColor, "Compose Color ", "composeColorSourceFragment", S::ColorLayer,
                             &Detail::composeColorFactors);
                general(p.composeColorGeneral, "composeColorFragment", "Compose Color (General)");
                composeStore(p.composeMask, "Compose Mask ", "composeMaskSourceFragment", S::ResolvedCoverage,
                             &Detail::composeMaskFactors);
                composeStore(p.composeMaskIntoColor, "Compose Mask Into Color ", "composeMaskSourceFragment",
                             S::ColorLayer, &Detail::composeMaskIntoColorFactors);
                general(p.composeMaskIntoColorGeneral, "composeMaskIntoColorFragment",
                        "Compose Mask Into Color (General)");
                composeStore(p.materialSource, "Material ", "materialSourceFragment", S::ColorLayer,
                             &Detail::composeColorFactors);
                general(p.materialGeneral, "materialGeneralFragment", "Material (General)");
                Render segment = Detail::makeComposePipelineDescriptor(cache, format(S::ColorLayer),
                                                                       "materialSegmentFragment", std::nullopt,
                                                                       "Material (Segment)");
                // Adds a second target with the same format and blend state as the first. The
                // argument lives in the list that is growing; std::vector's push_back has to
                // handle that even when it reallocates.
                segment.colorAttachments.push_back(segment.colorAttachments[0]);
                batch.makeRenderPipeline(std::move(segment), p.materialSegment);
            }

            // Queues the path seed and path shape pipelines and then the compute kernels.
            void shapes()
            {
                // Uses the canvas path mode with the seed flag set, so it differs from the canvas
                // path pipeline in its shader variant, fragment function and target.
                Mesh seeds = pathMesh(ShaderLibrary::bezierCanvasPathMode, true, "drawPathOutlineSeedFragment",
                                      "Draw Path Outline Seeds");
                // The format is fixed here instead of coming from a slot, so changing the
                // renderer's pixel formats does not affect it. The texture drawn into must be
                // floating-point RGBA as well.
                seeds.colorAttachments.push_back(
                    Detail::opaqueAttachment(PixelFormat{Type::Float, Format::RGBA, Encoding::Normalised}));
                batch.makeRenderPipeline(std::move(seeds), p.drawPathOutlineSeeds);
                Mesh shape =
                    pathMesh(ShaderLibrary::bezierPathShapeMode, false, "drawBezierPathFragment", "Draw Path Shape");
                // Draws into the same two attachments as the multisample resolve and clear
                // pipelines, so all three fit one kind of pass.
                shape.colorAttachments = coveragePair();
                batch.makeRenderPipeline(std::move(shape), p.drawPathShape);

                // Function names are plain strings that the C++ compiler cannot check, and they
                // are passed on as written: some end in Kernel and some do not. A renamed shader
                // has to be renamed here too.
                kernel(p.resolveCanvas, "resolveCanvas", "Resolve Canvas");
                kernel(p.distanceSeed, "distanceSeedKernel", "Distance Seed");
                kernel(p.distanceClosingSeed, "distanceClosingSeedKernel", "Distance Closing Seed");
                kernel(p.distanceFlood, "distanceFloodKernel", "Distance Flood");
                kernel(p.distanceResolve, "distanceResolveKernel", "Distance Resolve");
                kernel(p.fieldBatchSeed, "fieldBatchSeedKernel", "Field Batch Seed");
                kernel(p.fieldBatchFlood, "fieldBatchFloodKernel", "Field Batch Flood");
                kernel(p.seedCacheCopy, "seedCacheCopyKernel", "Seed Cache Copy");
                kernel(p.fieldBatchResolve, "fieldBatchResolveKernel", "Field Batch Resolve");
                kernel(p.materialMask, "materialMaskKernel", "Material Mask");
                kernel(p.maskBlur, "maskBlurKernel", "Mask Blur");
                kernel(p.stackBlur, "stackBlurKernel", "Stack Blur");
                kernel(p.maskBlurReduce, "maskBlurReduceKernel", "Mask Blur Reduce");
                kernel(p.maskBlurExpand, "maskBlurExpandKernel", "Mask Blur Expand");
                kernel(p.stackBlurReduce, "stackBlurReduceKernel", "Stack Blur Reduce");
                kernel(p.stackBlurExpand, "stackBlurExpandKernel", "Stack Blur Expand");
                // These three and the plural versions that follow are separate functions whose
                // names differ by a single letter, so take care to pair each with its own member.
                kernel(p.drawSuperellipseShape, "drawSuperellipseShape", "Draw Superellipse Shape");
                kernel(p.drawRectangleShape, "drawRectangleShape", "Draw Rectangle Shape");
                kernel(p.drawPolygramShape, "drawPolygramShape", "Draw Polygram Shape");
                kernel(p.drawSuperellipseShapes, "drawSuperellipseShapes", "Draw Superellipse Shapes");
                kernel(p.drawRectangleShapes, "drawRectangleShapes", "Draw Rectangle Shapes");
                kernel(p.drawPolygramShapes, "drawPolygramShapes", "Draw Polygram Shapes");
                kernel(p.colorPickTexture, "colorPickTexture", "Color Pick Texture");
                kernel(p.unpremultiplyTexture, "unpremultiplyTexture", "Unpremultiply Texture");
                kernel(p.resampleTexture, "resampleTexture", "Resample Texture");
            }

            // Queued tasks write straight into this object's members, so it must stay in place
            // until the batch has finished.
            Pipelines<Backend>& p;
            const PixelFormats& formats;
            Detail::FunctionCache<Backend> cache;
            // Declared last so that it is destroyed first. If queueing throws before build reaches
            // its wait, the batch's destructor still runs the queued tasks, and the members above
            // must exist until then.
            Detail::PipelineBatch<Backend> batch;
        };

        // Puts the device's compilation setting back, also when building throws.
        template <typename Device>
        class CompilationSetting
        {
        public:
            // Reads the old value before switching the setting on; in the other order the
            // destructor would restore true whatever the device had before.
            explicit CompilationSetting(const Device& device) noexcept
                : device(device), previous(device.shouldMaximiseConcurrentCompilation())
            {
                device.setShouldMaximiseConcurrentCompilation(true);
            }
            // A copy would restore the setting a second time, possibly while compilation is still
            // going on.
            CompilationSetting(const CompilationSetting&) = delete;
            CompilationSetting& operator=(const CompilationSetting&) = delete;
            ~CompilationSetting() { device.setShouldMaximiseConcurrentCompilation(previous); }

        private:
            // Held by reference, so the device must outlive this object.
            const Device& device;
            bool previous;
        };
    } // namespace

    // The result points into a constant table and stays valid for the whole program; a mode of 12
    // or more gives null. Mode 3 gives {1, 5}, which is source over: premultiplied 0.5 with alpha
    // 0.5 over 1.0 makes 0.5 + 1.0 * (1 - 0.5) = 1.0.
    const BlendFactors* Detail::composeColorFactors(const std::uint64_t mode) noexcept
    {
        return mode < std::size(colorFactors) ? &colorFactors[mode] : nullptr;
    }

    // A red-only target holds its coverage in the colour channel, so alpha factors 4, 5, 8 and 9
    // become 2, 3, 6 and 7. Mode 3 gives {1, 3}: a mask of 0.5 over 0.5 makes 0.5 + 0.5 * 0.5 =
    // 0.75.
    const BlendFactors* Detail::composeMaskFactors(const std::uint64_t mode) noexcept
    {
        return mode < std::size(maskFactors) ? &maskFactors[mode] : nullptr;
    }

    // Null means either a mode outside the table or one with no fixed factors. Mode 5 gives {0,
    // 4}, which scales the destination by source alpha; mode 3 gives null.
    const BlendFactors* Detail::composeMaskIntoColorFactors(const std::uint64_t mode) noexcept
    {
        // The range check must come first, because the second test indexes the table.
        if (mode >= std::size(maskIntoColorFactors) || !maskIntoColorFactors[mode])
            return nullptr;
        // Points at the value inside the table's optional, not at a temporary copy.
        return &*maskIntoColorFactors[mode];
    }

    template <typename Backend>
    Pipelines<Backend>::Pipelines(const typename Backend::Device& device, const typename Backend::Library& library,
                                  const PixelFormats& pixelFormats)
    {
        // Only warns: building goes on, and a pipeline the device refuses is left empty or out of
        // its store.
        if (!device.supportsFamily(appleSeven))
            Foundation::Debug::Error(TARVO_DEBUG_WARNING,
                                     "The GPU is not in the Apple7 family. The compositing needs programmable "
                                     "blending, and it may not work on this device.\n");
        // Declared before the builder so that it is destroyed after it. Tasks that the builder's
        // batch finishes while an exception unwinds therefore still run with the raised setting.
        const CompilationSetting setting(device);
        // The batch waits before the cache goes: both live in the builder.
        Builder<Backend> builder(*this, device, library, pixelFormats);
        // Blocks until the queued pipelines have been tried. The members were default-constructed
        // before this body began, so the tasks may already assign to them.
        builder.build();
    }

    template class Pipelines<Foundation::GPU::DefaultBackend>;
} // namespace TarvoCore::Graphics::Renderer
