#include "TarvoCore/gpu/software/ShaderLibrary.hpp"

#include "gpu/ErrorLogCapture.hpp"
#include "TarvoCore/gpu/software/Device.hpp"

#include <gtest/gtest.h>

namespace
{
    namespace Software = TarvoCore::Foundation::GPU::Software;
    namespace Common = TarvoCore::Foundation::GPU::Common;

    TEST(ShaderLibraryTest, EveryFunctionOfTheRenderersPipelinesIsRegistered)
    {
        const Software::Library library = Software::makeDevice().makeDefaultLibrary();
        ASSERT_TRUE(library);
        struct Case
        {
            const char* name;
            Software::FunctionStage stage;
        };
        using S = Software::FunctionStage;
        const Case cases[] = {
            {"composeLayerVertex", S::Vertex},           {"drawCanvasQuadsMesh", S::Mesh},
            {"drawCanvasQuadsFragment", S::Fragment},    {"drawCanvasLinesMesh", S::Mesh},
            {"drawCanvasSegmentsMesh", S::Mesh},         {"drawCanvasSegmentsFragment", S::Fragment},
            {"drawBezierPathObject", S::Object},         {"drawBezierPathMesh", S::Mesh},
            {"drawRectangleShape", S::Kernel},           {"resolveMultisampleTextureFragment", S::Fragment},
            {"materialSegmentFragment", S::Fragment},    {"resampleTexture", S::Kernel},
        };
        for (const Case& c : cases)
        {
            const Software::Function function =
                library.makeFunction({std::string("TarvoCore::Shader::") + c.name, "", {}, 0});
            ASSERT_TRUE(function) << c.name;
            EXPECT_EQ(function.stage(), c.stage) << c.name;
        }
    }

    TEST(ShaderLibraryTest, AMissingNameIsLoggedAndGivesNoFunction)
    {
        Software::ShaderRegistry registry(Software::ShaderRegistry::global());
        ASSERT_TRUE(registry.remove("TarvoCore::Shader::drawRectangleShape"));
        const Software::Library library = Software::Library::withRegistry(registry);
        TarvoCore::Tests::GPU::ErrorLogCapture log;
        EXPECT_FALSE(library.makeFunction({"TarvoCore::Shader::drawRectangleShape", "", {}, 0}));
        EXPECT_TRUE(library.makeFunction({"TarvoCore::Shader::drawPolygramShape", "", {}, 0}));
        const auto entries = log.entries();
        ASSERT_EQ(entries.size(), 1u);
        EXPECT_EQ(entries[0], "error: Failed to create function 'TarvoCore::Shader::drawRectangleShape': Function "
                              "'TarvoCore::Shader::drawRectangleShape' is not in the library.");
        EXPECT_NE(log.text().find("\tFunction: "), std::string::npos);
    }

    TEST(ShaderLibraryTest, FactoriesGetTheConstantsAndMayRefuse)
    {
        Software::ShaderRegistry registry;
        std::optional<std::vector<Software::FunctionConstant>> seen;
        bool called = false;
        registry.add({"TarvoCore::Shader::specialised", Software::FunctionStage::Object,
                      [&](const Software::FunctionRequest& request) -> std::expected<Software::FunctionEntry, std::string>
                      {
                          called = true;
                          seen = request.constants;
                          if (seen && (*seen)[0].type != Software::DataType::Int)
                              return std::unexpected(std::string("Constant 0 must be an int."));
                          return Software::FunctionEntry{};
                      },
                      {"here.cpp", 3, 4}});
        const Software::Library library = Software::Library::withRegistry(registry);

        const Software::Function plain = library.makeFunction({"TarvoCore::Shader::specialised", "", {}, 0});
        ASSERT_TRUE(plain);
        EXPECT_TRUE(called);
        EXPECT_FALSE(seen.has_value()) << "no constants must give no set at all";
        EXPECT_FALSE(plain.object()->constants.has_value());
        EXPECT_EQ(plain.object()->location.file, "here.cpp");

        const Software::Function specialised = library.makeFunction(
            {"TarvoCore::Shader::specialised", "Canvas", {{std::int32_t{1}, 0}, {true, 1}}, 2});
        ASSERT_TRUE(specialised);
        ASSERT_TRUE(seen.has_value());
        ASSERT_EQ(seen->size(), 2u);
        EXPECT_EQ((*seen)[1].type, Software::DataType::Bool);
        EXPECT_EQ(specialised.object()->specialisedName, "Canvas");
        EXPECT_EQ(specialised.object()->options, Software::FunctionOption::failOnBinaryArchiveMiss);

        TarvoCore::Tests::GPU::ErrorLogCapture log;
        EXPECT_FALSE(library.makeFunction({"TarvoCore::Shader::specialised", "", {{true, 0}}, 0}));
        const auto entries = log.entries();
        ASSERT_EQ(entries.size(), 1u);
        EXPECT_EQ(entries[0], "error: Failed to create function 'TarvoCore::Shader::specialised': Constant 0 must be an int.");
    }
} // namespace
