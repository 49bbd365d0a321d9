/*
 * Holds the fixed table of shader functions, each a short name with its stage, and builds full
 * names from short ones. functions() hands out the table as a read-only view, and functionName()
 * puts the library's prefix before a short name; neither calls the other, so a caller walking the
 * table joins them itself, as the stub registration does. Nothing here changes at run time, so the
 * calls need no particular order.
 */
#include "TarvoCore/graphics/renderer/ShaderLibrary.hpp"

namespace TarvoCore::Graphics::Renderer::ShaderLibrary
{
    namespace
    {
        constexpr ShaderStage K = ShaderStage::Kernel;
        constexpr ShaderStage V = ShaderStage::Vertex;
        constexpr ShaderStage F = ShaderStage::Fragment;
        constexpr ShaderStage O = ShaderStage::Object;
        constexpr ShaderStage M = ShaderStage::Mesh;

        // The rows hold views of string literals, so the table owns no memory. Stub registration
        // casts the stage straight to the backend's own, so a row with the wrong stage would
        // register its stub as the wrong kind. A new row gets its stub with no other change.
        constexpr ShaderFunction all[] = {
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
    } // namespace

    // The short name is not looked up in the table: an unlisted one still gives a string, and an
    // empty one gives the prefix alone.
    std::string functionName(const std::string_view shortName)
    {
        std::string name;
        // With the full length reserved, neither append has to reallocate: "resolveCanvas" needs
        // 19 + 13 = 32 characters.
        name.reserve(functionPrefix.size() + shortName.size());
        name.append(functionPrefix).append(shortName);
        return name;
    }

    // The array is a compile-time constant with static storage, so the span stays valid for the
    // whole program and is ready even for static initialisers in other files. ShaderStubs.cpp
    // relies on that.
    std::span<const ShaderFunction> functions() noexcept { return all; }
} // namespace TarvoCore::Graphics::Renderer::ShaderLibrary
