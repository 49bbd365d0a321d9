/*
 * Checks what the software device makes of pipeline descriptors: accepted ones must give a
 * pipeline that reports the settings asked for, refused ones a null pipeline and a logged reason.
 * Two helpers supply shader functions from the default library and a blended colour attachment.
 * The refusal tests start an error capture before they create the pipelines and then compare whole
 * log entries by index, so the order of the creations and the exact wording both matter. The last
 * test asks about a GPU family and flips a device setting, and needs no pipeline.
 */
#include "TarvoCore/gpu/software/Backend.hpp"

#include "gpu/ErrorLogCapture.hpp"

#include <gtest/gtest.h>

namespace
{
    namespace Software = TarvoCore::Foundation::GPU::Software;
    namespace Common = TarvoCore::Foundation::GPU::Common;
    using Backend = Software::Backend;
    using Type = TarvoCore::Foundation::Image::Channel::Type;
    using Format = TarvoCore::Foundation::Image::Channel::Format;
    using Encoding = TarvoCore::Foundation::Image::Channel::Encoding;

    // Builds a device and a library for this one call and lets both go, so the function it returns
    // has to stay usable after them.
    [[nodiscard]] Software::Function function(const char* shortName)
    {
        return Software::makeDevice().makeDefaultLibrary().makeFunction(
            {std::string("TarvoCore::Shader::") + shortName, "", {}, 0});
    }

    // Source-over blending: factor 4 weighs the source by its alpha and factor 5 the destination
    // by one minus that alpha. The blend operations keep the descriptor's defaults.
    [[nodiscard]] Common::RenderPipelineColorAttachmentDescriptor alphaBlended()
    {
        Common::RenderPipelineColorAttachmentDescriptor attachment;
        attachment.pixelFormat = {Type::Half, Format::RGBA, Encoding::Normalised};
        attachment.writeMask = {true, true, true, true};
        attachment.blendingEnabled = true;
        attachment.sourceRGBBlendFactor = attachment.sourceAlphaBlendFactor = 4;
        attachment.destinationRGBBlendFactor = attachment.destinationAlphaBlendFactor = 5;
        return attachment;
    }

    TEST(PipelineCreationTest, PipelinesHoldTheirSettings)
    {
        const Software::Device device = Software::makeDevice();
        Backend::RenderPipelineDescriptor render;
        render.label = "Compose Color AboveOver";
        render.vertexFunction = function("composeLayerVertex");
        render.fragmentFunction = function("composeColorSourceFragment");
        render.rasterSampleCount = 1;
        render.rasterizationEnabled = true;
        render.colorAttachments = {alphaBlended()};
        const Software::RenderPipeline pipeline = device.makeRenderPipeline(render);
        ASSERT_TRUE(pipeline);
        EXPECT_EQ(pipeline.label(), "Compose Color AboveOver");
        EXPECT_EQ(pipeline.threadExecutionWidth(), 32u);
        EXPECT_EQ(pipeline.maximumTotalThreadsPerThreadgroup(), 1024u);
        EXPECT_FALSE(pipeline.isMesh());
        // Stops the test here if the list is empty, as the next lines index its first element.
        ASSERT_EQ(pipeline.object()->colorAttachments.size(), 1u);
        EXPECT_EQ(pipeline.object()->colorAttachments[0].format, Software::FormatCode::RGBA16Float);
        EXPECT_EQ(pipeline.object()->colorAttachments[0].destinationRGBFactor,
                  Software::BlendFactor::OneMinusSourceAlpha);

        Backend::MeshRenderPipelineDescriptor mesh;
        mesh.label = "Draw Path Shape";
        mesh.objectFunction = function("drawBezierPathObject");
        mesh.meshFunction = function("drawBezierPathMesh");
        mesh.fragmentFunction = function("drawBezierPathFragment");
        mesh.maximumTotalThreadsPerObjectThreadgroup = 8;
        mesh.maximumTotalThreadsPerMeshThreadgroup = 16;
        mesh.maximumTotalThreadgroupsPerMeshGrid = 8;
        // The two attachments get a format but no write mask, so they keep the default; the check
        // below expects that default to write no channel.
        mesh.colorAttachments.resize(2);
        mesh.colorAttachments[0].pixelFormat = {Type::UInt32, Format::RGBA, Encoding::Literal};
        mesh.colorAttachments[1].pixelFormat = {Type::UInt16, Format::R, Encoding::Normalised};
        const Software::RenderPipeline meshPipeline = device.makeRenderPipeline(mesh);
        ASSERT_TRUE(meshPipeline);
        EXPECT_TRUE(meshPipeline.isMesh());
        EXPECT_EQ(meshPipeline.object()->maximumTotalThreadsPerMeshThreadgroup, 16u);
        EXPECT_EQ(meshPipeline.object()->colorAttachments[0].writeMask, 0u);

        Backend::ComputePipelineDescriptor compute;
        compute.label = "Draw Rectangle Shape";
        compute.computeFunction = function("drawRectangleShape");
        compute.maximumCallStackDepth = 1;
        const Software::ComputePipeline kernel = device.makeComputePipeline(compute);
        ASSERT_TRUE(kernel);
        EXPECT_EQ(kernel.label(), "Draw Rectangle Shape");
        // No limit was set in the descriptor, so this is the default; setting 256 on the same
        // descriptor then gives 256.
        EXPECT_EQ(kernel.maximumTotalThreadsPerThreadgroup(), 1024u);
        EXPECT_EQ(kernel.function().name(), "TarvoCore::Shader::drawRectangleShape");
        compute.maximumTotalThreadsPerThreadgroup = 256;
        EXPECT_EQ(device.makeComputePipeline(compute).maximumTotalThreadsPerThreadgroup(), 256u);
    }

    TEST(PipelineCreationTest, AMissingComputeFunctionLogsTwoEntries)
    {
        Backend::ComputePipelineDescriptor compute;
        // Sets the label alone, so the function stays null. The label turns up in the second entry
        // and not in the first.
        compute.label = "Resample Texture";
        TarvoCore::Tests::GPU::ErrorLogCapture log;
        EXPECT_FALSE(Software::makeDevice().makeComputePipeline(compute));
        const auto entries = log.entries();
        ASSERT_EQ(entries.size(), 2u);
        EXPECT_EQ(entries[0], "error: Compute function was null in compute pipeline descriptor.");
        EXPECT_EQ(entries[1], "error: Failed to create compute pipeline state 'Resample Texture': Compute function was "
                              "null in compute pipeline descriptor.");
    }

    TEST(PipelineCreationTest, RefusalsNameTheLabelAndTheReason)
    {
        const Software::Device device = Software::makeDevice();
        TarvoCore::Tests::GPU::ErrorLogCapture log;

        // Has no label, so the message quotes an empty name; what is refused is the stage of its
        // function.
        Backend::RenderPipelineDescriptor unlabelled;
        unlabelled.vertexFunction = function("composeColorFragment"); // a fragment function
        EXPECT_FALSE(device.makeRenderPipeline(unlabelled));

        // Has no fragment function, which is no reason for refusal: the second attempt below
        // succeeds without one.
        Backend::RenderPipelineDescriptor blendColour;
        blendColour.label = "Blend";
        blendColour.vertexFunction = function("composeLayerVertex");
        blendColour.colorAttachments = {alphaBlended()};
        blendColour.colorAttachments[0].sourceRGBBlendFactor = 11;
        EXPECT_FALSE(device.makeRenderPipeline(blendColour));
        // Factor 10 is accepted where 11 was not. This success must log nothing, or the count of
        // five entries below would be six.
        blendColour.colorAttachments[0].sourceRGBBlendFactor = 10;
        EXPECT_TRUE(device.makeRenderPipeline(blendColour));

        Backend::MeshRenderPipelineDescriptor depth;
        depth.label = "Depth";
        // The mesh function has the right stage, so the depth format is what gets refused.
        depth.meshFunction = function("drawCanvasQuadsMesh");
        depth.depthAttachmentPixelFormat = {Type::Float, Format::D, Encoding::Normalised};
        EXPECT_FALSE(device.makeRenderPipeline(depth));

        Backend::MeshRenderPipelineDescriptor noMesh;
        noMesh.label = "No Mesh";
        EXPECT_FALSE(device.makeRenderPipeline(noMesh));

        Backend::ComputePipelineDescriptor wrongStage;
        wrongStage.label = "Wrong";
        wrongStage.computeFunction = function("drawBezierPathMesh");
        EXPECT_FALSE(device.makeComputePipeline(wrongStage));

        const auto entries = log.entries();
        // One entry for each of the five refusals, in the order they were made, so the indices
        // below follow the code above.
        ASSERT_EQ(entries.size(), 5u);
        EXPECT_EQ(entries[0], "error: Failed to create render pipeline state '': Function "
                              "'TarvoCore::Shader::composeColorFragment' is a fragment function, not a vertex function.");
        EXPECT_EQ(entries[1], "error: Failed to create render pipeline state 'Blend': Colour attachment 0 uses blend "
                              "factor 11, which needs a blend colour or a second fragment output.");
        EXPECT_EQ(entries[2],
                  "error: Failed to create mesh render pipeline state 'Depth': Depth and stencil attachments are not "
                  "supported.");
        EXPECT_EQ(entries[3], "error: Failed to create mesh render pipeline state 'No Mesh': The mesh function is missing.");
        EXPECT_EQ(entries[4], "error: Failed to create compute pipeline state 'Wrong': Function "
                              "'TarvoCore::Shader::drawBezierPathMesh' is a mesh function, not a kernel function.");
    }

    TEST(PipelineCreationTest, TheApple7QueryOfThePipelineSetPasses)
    {
        EXPECT_TRUE(Software::makeDevice().supportsFamily(Software::GPUFamily::Apple7));
        const Software::Device device = Software::makeDevice();
        const bool before = device.shouldMaximiseConcurrentCompilation();
        // Writes the opposite of the value found, so the check proves the setter whatever the
        // device starts with; the old value is put back afterwards. The handle is const, as the
        // setting lives behind it.
        device.setShouldMaximiseConcurrentCompilation(!before);
        EXPECT_EQ(device.shouldMaximiseConcurrentCompilation(), !before);
        device.setShouldMaximiseConcurrentCompilation(before);
    }
} // namespace
