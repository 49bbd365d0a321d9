/*
 * Checks how names become functions: a ShaderRegistry maps each name to a stage and an optional
 * factory, and a Library made from it answers makeFunction requests. Failures give an empty
 * function and one logged error, which ErrorLogCapture collects. The first test starts from the
 * global registry and needs the stubs put there during static initialisation; the others fill an
 * empty registry of their own.
 */
#include "TarvoCore/gpu/software/ShaderLibrary.hpp"

#include "gpu/ErrorLogCapture.hpp"
#include "TarvoCore/gpu/software/Device.hpp"

#include <gtest/gtest.h>

namespace
{
    namespace Software = TarvoCore::Foundation::GPU::Software;
    namespace Common = TarvoCore::Foundation::GPU::Common;

    TEST(ShaderLibraryTest, AMissingNameIsLoggedAndGivesNoFunction)
    {
        Software::ShaderRegistry registry(Software::ShaderRegistry::global());
        // Proves that the name was registered before, so the failure below comes from its removal
        // and not from a name that was never there.
        ASSERT_TRUE(registry.remove("TarvoCore::Shader::drawRectangleShape"));
        const Software::Library library = Software::Library::withRegistry(registry);
        // The capture must exist before the calls whose messages it is to hold.
        TarvoCore::Tests::GPU::ErrorLogCapture log;
        EXPECT_FALSE(library.makeFunction({"TarvoCore::Shader::drawRectangleShape", "", {}, 0}));
        EXPECT_TRUE(library.makeFunction({"TarvoCore::Shader::drawPolygramShape", "", {}, 0}));
        const auto entries = log.entries();
        // One entry for two requests: the missing name logs once and the successful request logs
        // nothing.
        ASSERT_EQ(entries.size(), 1u);
        EXPECT_EQ(entries[0], "error: Failed to create function 'TarvoCore::Shader::drawRectangleShape': Function "
                              "'TarvoCore::Shader::drawRectangleShape' is not in the library.");
        // The entry compared above is the headline alone, so the detail line about the function is
        // looked for in the full text.
        EXPECT_NE(log.text().find("\tFunction: "), std::string::npos);
    }

    TEST(ShaderLibraryTest, AStubGivesWayToAKernelWhicheverComesFirst)
    {
        Software::ShaderRegistry registry;
        const Software::FunctionFactory kernel = [](const Software::FunctionRequest&)
            -> std::expected<Software::FunctionEntry, std::string> { return Software::FunctionEntry{}; };
        // Kernel first: the stub leaves it in place.
        registry.add({"TarvoCore::Shader::early", Software::FunctionStage::Kernel, kernel, {}});
        // The name decides, not the stage: a stub is turned away with false even though it asks
        // for another stage, and the checks below show that the kernel's stage and factory
        // survive.
        EXPECT_FALSE(registry.addStub("TarvoCore::Shader::early", Software::FunctionStage::Fragment));
        ASSERT_TRUE(registry.find("TarvoCore::Shader::early"));
        EXPECT_EQ(registry.find("TarvoCore::Shader::early")->stage, Software::FunctionStage::Kernel);
        EXPECT_TRUE(registry.find("TarvoCore::Shader::early")->factory);
        // Stub first: the kernel replaces it.
        EXPECT_TRUE(registry.addStub("TarvoCore::Shader::late", Software::FunctionStage::Kernel));
        // A stub is an entry with a stage but an empty factory. That is how it differs from a real
        // kernel, and add may replace it under the same name.
        EXPECT_FALSE(registry.find("TarvoCore::Shader::late")->factory);
        registry.add({"TarvoCore::Shader::late", Software::FunctionStage::Kernel, kernel, {}});
        EXPECT_TRUE(registry.find("TarvoCore::Shader::late")->factory);
        // A stub alone makes a function of its stage.
        EXPECT_TRUE(registry.addStub("TarvoCore::Shader::plain", Software::FunctionStage::Mesh));
        // No factory is there to be called, so the library makes the function from the entry's
        // stage alone.
        const Software::Function function =
            Software::Library::withRegistry(registry).makeFunction({"TarvoCore::Shader::plain", "", {}, 0});
        ASSERT_TRUE(function);
        EXPECT_EQ(function.stage(), Software::FunctionStage::Mesh);
    }

    TEST(ShaderLibraryTest, FactoriesGetTheConstantsAndMayRefuse)
    {
        Software::ShaderRegistry registry;
        std::optional<std::vector<Software::FunctionConstant>> seen;
        // Needed beside seen, which is empty both before the factory runs and after it runs
        // without constants.
        bool called = false;
        // The factory captures seen and called by reference, so it may only be called while these
        // locals live.
        registry.add({"TarvoCore::Shader::specialised", Software::FunctionStage::Object,
                      [&](const Software::FunctionRequest& request) -> std::expected<Software::FunctionEntry, std::string>
                      {
                          called = true;
                          seen = request.constants;
                          // Index 0 is read without a size check, so a set of constants handed to
                          // this factory must not be empty.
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
        // The source location given at registration is carried through to the function made from
        // it.
        EXPECT_EQ(plain.object()->location.file, "here.cpp");

        // The request holds the name, a specialised name, the constants as value and index pairs,
        // and the option bits; here 2 must arrive as failOnBinaryArchiveMiss.
        const Software::Function specialised = library.makeFunction(
            {"TarvoCore::Shader::specialised", "Canvas", {{std::int32_t{1}, 0}, {true, 1}}, 2});
        ASSERT_TRUE(specialised);
        ASSERT_TRUE(seen.has_value());
        ASSERT_EQ(seen->size(), 2u);
        EXPECT_EQ((*seen)[1].type, Software::DataType::Bool);
        EXPECT_EQ(specialised.object()->specialisedName, "Canvas");
        EXPECT_EQ(specialised.object()->options, Software::FunctionOption::failOnBinaryArchiveMiss);

        TarvoCore::Tests::GPU::ErrorLogCapture log;
        // A bool at index 0 makes the factory refuse. Its own message must end up after the
        // library's "Failed to create function" prefix, and the caller gets an empty function.
        EXPECT_FALSE(library.makeFunction({"TarvoCore::Shader::specialised", "", {{true, 0}}, 0}));
        const auto entries = log.entries();
        ASSERT_EQ(entries.size(), 1u);
        EXPECT_EQ(entries[0], "error: Failed to create function 'TarvoCore::Shader::specialised': Constant 0 must be an int.");
    }
} // namespace
