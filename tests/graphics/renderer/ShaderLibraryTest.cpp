/*
 * Checks the renderer's table of shader functions against the default library that the backend's
 * device makes. A short name is turned into a full one by functionName(), and the library is then
 * asked for a function of that name. One test walks the whole table and compares stages, another
 * builds two Bezier functions with constant values. Both hold an error log capture for their whole
 * body, so a lookup that succeeds but logs an error still fails.
 */
#include "TarvoCore/graphics/renderer/ShaderLibrary.hpp"

#include "TarvoCore/gpu/DefaultBackend.hpp"

#include "gpu/ErrorLogCapture.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace
{
    using namespace TarvoCore::Graphics::Renderer;
    using Backend = TarvoCore::Foundation::GPU::DefaultBackend;
    namespace Common = TarvoCore::Foundation::GPU::Common;

    TEST(ShaderLibraryTest, FullNamesCarryThePrefix)
    {
        EXPECT_EQ(ShaderLibrary::functionName("resolveCanvas"), "TarvoCore::Shader::resolveCanvas");
        EXPECT_EQ(ShaderLibrary::functionName(""), "TarvoCore::Shader::");
    }

    TEST(ShaderLibraryTest, EveryFunctionIsInTheLibraryWithItsStage)
    {
        // Opened before the device and library are made, so errors logged while making them count
        // too.
        TarvoCore::Tests::GPU::ErrorLogCapture log;
        const Backend::Library library = Backend::makeDevice().makeDefaultLibrary();
        ASSERT_TRUE(library);
        std::set<std::string_view> seen;
        for (const ShaderLibrary::ShaderFunction& function : ShaderLibrary::functions())
        {
            // insert() reports false for a name already in the set, so a duplicate table entry
            // fails here by name.
            EXPECT_TRUE(seen.insert(function.shortName).second) << function.shortName;
            const Backend::Function made =
                library.makeFunction(Common::FunctionDescriptor{ShaderLibrary::functionName(function.shortName)});
            // Ends the test on a missing function, because the next check asks it for its stage.
            ASSERT_TRUE(made) << function.shortName;
            EXPECT_EQ(static_cast<std::uint32_t>(made.stage()), static_cast<std::uint32_t>(function.stage))
                << function.shortName;
        }
        // Pins the table's size: adding or removing an entry means changing this number.
        EXPECT_EQ(seen.size(), 64u);
        EXPECT_TRUE(log.entries().empty()) << log.text();
    }

    TEST(ShaderLibraryTest, BezierStagesTakeTheirThreeSpecialisations)
    {
        TarvoCore::Tests::GPU::ErrorLogCapture log;
        const Backend::Library library = Backend::makeDevice().makeDefaultLibrary();
        using Constants = std::vector<Common::ConstantValueDescriptor>;
        // The mode is spelled as std::int32_t and the outline seed as a bool, so each constant
        // carries its own type. With two functions and three sets, six are built.
        const Constants specialisations[] = {
            {{std::int32_t{ShaderLibrary::bezierCanvasPathMode}, ShaderLibrary::bezierPathModeConstantIndex}},
            {{std::int32_t{ShaderLibrary::bezierCanvasPathMode}, ShaderLibrary::bezierPathModeConstantIndex},
             {true, ShaderLibrary::bezierOutlineSeedConstantIndex}},
            {{std::int32_t{ShaderLibrary::bezierPathShapeMode}, ShaderLibrary::bezierPathModeConstantIndex}},
        };
        for (const char* name : {"drawBezierPathObject", "drawBezierPathMesh"})
            for (const Constants& constants : specialisations)
                EXPECT_TRUE(library.makeFunction({ShaderLibrary::functionName(name), {}, constants})) << name;
        EXPECT_TRUE(log.entries().empty()) << log.text();
    }
} // namespace
