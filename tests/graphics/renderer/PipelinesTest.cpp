/*
 * Builds the complete pipeline set under different devices, settings and shader registries, and
 * checks which members are filled and what is logged. All the work happens in the constructor, so
 * each test prepares its log capture, device and library first and only reads afterwards. A shared
 * helper walks the members that hold one pipeline and passes label and state to a visitor, while
 * the keyed stores are checked by size and key. A failed member is empty and has an empty label,
 * and the failure test relies on that.
 */
#include "TarvoCore/graphics/renderer/Pipelines.hpp"

#include "gpu/ErrorLogCapture.hpp"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace
{
    using namespace TarvoCore::Graphics::Renderer;
    using Backend = TarvoCore::Foundation::GPU::DefaultBackend;
    namespace Software = TarvoCore::Foundation::GPU::Software;
    using Type = TarvoCore::Foundation::Image::Channel::Type;

    // Every single member, for checks that touch them all.
    template <typename Visit>
    void forEachSingle(const Pipelines<Backend>& p, Visit visit)
    {
        // Render and compute pipelines have different types and a braced list needs one element
        // type, hence two loops. The lists are kept by hand: a new single member has to be added
        // here and to the expected count, which is now 27 render plus 25 compute, or 52.
        for (const auto* r : {&p.canvasContent, &p.canvasErrorFill, &p.canvasErrorBorder, &p.canvasGridGuides,
                              &p.canvasGuideLines, &p.canvasGuideSegments, &p.canvasGuideQuads, &p.canvasHoverFill,
                              &p.canvasBezierPath, &p.canvasBezierControlSegments, &p.canvasBezierSprites,
                              &p.canvasCreationOrigin, &p.canvasCreationGuideLines, &p.canvasCreationGuideSegments,
                              &p.canvasGradientRings, &p.canvasMarqueeFill, &p.canvasMarqueeBorder, &p.canvasSelection,
                              &p.canvasSnappingLines, &p.resolveMultisampleTexture, &p.clearMultisampleTexture,
                              &p.composeColorGeneral, &p.composeMaskIntoColorGeneral, &p.materialGeneral,
                              &p.materialSegment, &p.drawPathOutlineSeeds, &p.drawPathShape})
            visit(r->label(), static_cast<bool>(*r));
        for (const auto* c :
             {&p.resolveCanvas, &p.distanceSeed, &p.distanceClosingSeed, &p.distanceFlood, &p.distanceResolve,
              &p.fieldBatchSeed, &p.fieldBatchFlood, &p.fieldBatchResolve, &p.seedCacheCopy, &p.materialMask,
              &p.maskBlur, &p.stackBlur, &p.maskBlurReduce, &p.maskBlurExpand, &p.stackBlurReduce, &p.stackBlurExpand,
              &p.drawSuperellipseShape, &p.drawRectangleShape, &p.drawPolygramShape, &p.drawSuperellipseShapes,
              &p.drawRectangleShapes, &p.drawPolygramShapes, &p.colorPickTexture, &p.unpremultiplyTexture,
              &p.resampleTexture})
            visit(c->label(), static_cast<bool>(*c));
    }

    TEST(PipelinesTest, ANormalDeviceFillsAllNinetyFourSilently)
    {
        TarvoCore::Tests::GPU::ErrorLogCapture log;
        const Backend::Device device = Backend::makeDevice();
        // Read before construction, since the constructor may change the setting while it builds
        // and must put it back.
        const bool before = device.shouldMaximiseConcurrentCompilation();
        const Pipelines<Backend> pipelines(device, device.makeDefaultLibrary(), PixelFormats(PixelFormatOptions{}));
        int singles = 0;
        forEachSingle(pipelines, [&singles](const std::string& label, bool made)
                      {
                          EXPECT_TRUE(made) << label;
                          EXPECT_FALSE(label.empty());
                          ++singles;
                      });
        // The 94 of the test name are these 52 singles, three stores of 12 and one store of 6.
        EXPECT_EQ(singles, 52);
        EXPECT_EQ(pipelines.composeColor.size(), 12u);
        EXPECT_EQ(pipelines.composeMask.size(), 12u);
        EXPECT_EQ(pipelines.materialSource.size(), 12u);
        ASSERT_EQ(pipelines.composeMaskIntoColor.size(), 6u);
        // This store has gaps in its keys. With a size of 6 and these six keys present, no other
        // key can have an entry, so callers cannot assume that a key such as 3 exists.
        for (const std::uint64_t key : {0u, 2u, 5u, 6u, 8u, 9u})
            EXPECT_EQ(pipelines.composeMaskIntoColor.count(key), 1u) << key;
        EXPECT_EQ(pipelines.composeMaskIntoColor.count(3), 0u);
        EXPECT_EQ(pipelines.composeMask.at(11).label(), "Compose Mask XOR");
        EXPECT_EQ(pipelines.materialSource.at(0).label(), "Material Clear");
        EXPECT_EQ(pipelines.composeMaskIntoColor.at(9).label(), "Compose Mask Into Color AboveAtop");
        EXPECT_EQ(pipelines.canvasSelection.label(), "Canvas Selection");
        EXPECT_EQ(pipelines.materialSegment.label(), "Material (Segment)");
        EXPECT_EQ(device.shouldMaximiseConcurrentCompilation(), before);
        EXPECT_TRUE(log.entries().empty()) << log.text();
    }

    TEST(PipelinesTest, TheCompilationSettingIsRestoredEitherWay)
    {
        const Backend::Device device = Backend::makeDevice();
        const bool original = device.shouldMaximiseConcurrentCompilation();
        // Both values are needed: a constructor that always left the setting on, or always off,
        // would pass with one of them.
        for (const bool setting : {true, false})
        {
            device.setShouldMaximiseConcurrentCompilation(setting);
            const Pipelines<Backend> pipelines(device, device.makeDefaultLibrary(),
                                               PixelFormats(PixelFormatOptions{Type::Half}));
            EXPECT_EQ(device.shouldMaximiseConcurrentCompilation(), setting);
        }
        // Puts back the value found at the start, in case later code works with the same
        // underlying device.
        device.setShouldMaximiseConcurrentCompilation(original);
    }

    TEST(PipelinesTest, ADeviceOutsideAppleSevenWarnsOnceAndStillBuilds)
    {
        TarvoCore::Tests::GPU::ErrorLogCapture log;
        // Apple7 is left out on purpose of the check: its absence is what triggers the warning,
        // and the families listed here do not replace it.
        const std::array families{Software::GPUFamily::Apple6, Software::GPUFamily::Common3};
        const Backend::Device device = Backend::Device::withFamilies(families);
        const Pipelines<Backend> pipelines(device, device.makeDefaultLibrary(), PixelFormats(PixelFormatOptions{}));
        forEachSingle(pipelines, [](const std::string& label, bool made) { EXPECT_TRUE(made) << label; });
        const auto entries = log.entries();
        // One entry for the whole set, so the warning is given per construction and not per
        // pipeline, and the missing family causes no build error.
        ASSERT_EQ(entries.size(), 1u) << log.text();
        EXPECT_EQ(entries[0], "warning: The GPU is not in the Apple7 family. The compositing needs programmable "
                              "blending, and it may not work on this device.");
    }

    TEST(PipelinesTest, AFailedPipelineLeavesOnlyItsOwnMemberEmpty)
    {
        TarvoCore::Tests::GPU::ErrorLogCapture log;
        // A registry of its own, filled from the global one, so that removing a kernel does not
        // affect other tests.
        Software::ShaderRegistry registry(Software::ShaderRegistry::global());
        // Asserted because the rest depends on it: if the kernel were renamed, nothing would be
        // removed and no pipeline would fail.
        ASSERT_TRUE(registry.remove("TarvoCore::Shader::maskBlurKernel"));
        const Backend::Device device = Backend::makeDevice();
        const Pipelines<Backend> pipelines(device, Backend::Library::withRegistry(registry),
                                           PixelFormats(PixelFormatOptions{}));
        // Label and state must agree: both present for a built pipeline, both missing for a failed
        // one. This does not tell which member failed, so the next checks name it and a neighbour
        // that must survive.
        forEachSingle(pipelines, [](const std::string& label, bool made)
                      { EXPECT_EQ(made, !label.empty()) << label; });
        EXPECT_FALSE(pipelines.maskBlur);
        EXPECT_TRUE(pipelines.maskBlurReduce);
        const auto entries = log.entries();
        // The missing function, the null compute function and the failed pipeline state give one
        // entry each. A second failing pipeline would raise the count.
        ASSERT_EQ(entries.size(), 3u) << log.text();
        EXPECT_EQ(entries[0].rfind("error: Failed to create function 'TarvoCore::Shader::maskBlurKernel'", 0), 0u);
    }
} // namespace
