// Every function the renderer's pipelines name, registered from the start
// with an empty body (it writes nothing), so that pipelines are made and
// work runs in full while the kernels are written. A kernel that lands
// registers its own definition under the same name, which replaces the stub;
// its name is then taken out of this list.

#include "TarvoCore/gpu/software/ShaderLibrary.hpp"

#include <string>

namespace TarvoCore::Foundation::GPU::Software
{
    namespace
    {
        // One row of the table below. A plain character pointer and an enum need no constructor at
        // run time, so the whole table is a compile-time constant, ready before any static
        // initialiser reads it.
        struct Stub
        {
            // The bare name; registerStubs puts the namespace prefix in front.
            const char* name;
            // Must be the stage the pipeline expects: makeFunction copies it into the function,
            // and FunctionObject::compute gives null for anything but a kernel.
            FunctionStage stage;
        };

        // One-letter names for the stages, to keep the table rows short.
        constexpr FunctionStage K = FunctionStage::Kernel;
        constexpr FunctionStage V = FunctionStage::Vertex;
        constexpr FunctionStage F = FunctionStage::Fragment;
        constexpr FunctionStage O = FunctionStage::Object;
        constexpr FunctionStage M = FunctionStage::Mesh;

        // Lookup is by exact name, so a misspelt row leaves its pipeline without a function. If a
        // name appeared twice, the first row would win, because registerStubs skips names already
        // defined. Mesh and fragment rows need not pair up: drawCanvasLinesMesh has no fragment
        // row of its own.
        constexpr Stub stubs[] = {
            // Canvas overlays.
            {"drawCanvasContentMesh", M},
            {"drawCanvasContentFragment", F},
            {"drawCanvasErrorFillMesh", M},
            {"drawCanvasErrorFillFragment", F},
            {"drawCanvasQuadsMesh", M},
            {"drawCanvasQuadsFragment", F},
            {"drawCanvasLinesMesh", M},
            {"drawCanvasSegmentsMesh", M},
            {"drawCanvasSegmentsFragment", F},
            {"drawCanvasGridsMesh", M},
            {"drawCanvasGridsFragment", F},
            {"drawCanvasHoverFillMesh", M},
            {"drawCanvasHoverFillFragment", F},
            {"drawCanvasBezierPathFragment", F},
            {"drawCanvasBezierSpritesMesh", M},
            {"drawCanvasBezierSpritesFragment", F},
            {"drawCanvasCreationOriginMesh", M},
            {"drawCanvasCreationOriginFragment", F},
            {"drawCanvasRingsMesh", M},
            {"drawCanvasRingsFragment", F},
            {"drawCanvasMarqueeFillMesh", M},
            {"drawCanvasMarqueeFillFragment", F},
            {"drawCanvasSelectionVertex", V},
            {"drawCanvasSelectionFragment", F},
            {"resolveCanvas", K},
            {"resolveMultisampleTextureMesh", M},
            {"resolveMultisampleTextureFragment", F},
            {"clearMultisampleTextureFragment", F},
            // Layer compositing.
            {"composeLayerVertex", V},
            {"composeColorSourceFragment", F},
            {"composeColorFragment", F},
            {"composeMaskSourceFragment", F},
            {"composeMaskIntoColorFragment", F},
            {"materialSourceFragment", F},
            {"materialGeneralFragment", F},
            {"materialSegmentFragment", F},
            // Shapes, fields, blurs and textures.
            {"drawBezierPathObject", O},
            {"drawBezierPathMesh", M},
            {"drawBezierPathFragment", F},
            {"drawPathOutlineSeedFragment", F},
            {"distanceSeedKernel", K},
            {"distanceClosingSeedKernel", K},
            {"distanceFloodKernel", K},
            {"distanceResolveKernel", K},
            {"fieldBatchSeedKernel", K},
            {"fieldBatchFloodKernel", K},
            {"fieldBatchResolveKernel", K},
            {"seedCacheCopyKernel", K},
            {"materialMaskKernel", K},
            {"maskBlurKernel", K},
            {"stackBlurKernel", K},
            {"maskBlurReduceKernel", K},
            {"maskBlurExpandKernel", K},
            {"stackBlurReduceKernel", K},
            {"stackBlurExpandKernel", K},
            {"drawSuperellipseShape", K},
            {"drawRectangleShape", K},
            {"drawPolygramShape", K},
            {"drawSuperellipseShapes", K},
            {"drawRectangleShapes", K},
            {"drawPolygramShapes", K},
            {"colorPickTexture", K},
            {"unpremultiplyTexture", K},
            {"resampleTexture", K},
        };

        // The order in which translation units initialise is unspecified, yet the result is the
        // same either way: a kernel registered earlier is found and kept, and one registered later
        // overwrites the stub through ShaderRegistry::add.
        [[nodiscard]] bool registerStubs()
        {
            ShaderRegistry& registry = ShaderRegistry::global();
            for (const Stub& stub : stubs)
            {
                // For example, "resolveCanvas" becomes "TarvoCore::Shader::resolveCanvas", the
                // full name that makeFunction is asked for.
                std::string name = std::string("TarvoCore::Shader::") + stub.name;
                // A kernel whose translation unit initialised first keeps its
                // own definition.
                if (registry.find(name))
                    continue;
                // The empty braces after the stage are the null factory that marks a stub. All
                // stubs share this one line as their location, with column 0.
                registry.add({std::move(name), stub.stage, {}, {__FILE__, static_cast<std::uint32_t>(__LINE__), 0}});
            }
            // The value carries no information; it only lets the call initialise the constant
            // below.
            return true;
        }

        // Initialising this constant is what runs the registration. Nothing refers to it, so the
        // unit must be linked whole, or a linker could drop it together with the stubs.
        [[maybe_unused]] const bool registered = registerStubs();
    } // namespace
} // namespace TarvoCore::Foundation::GPU::Software
