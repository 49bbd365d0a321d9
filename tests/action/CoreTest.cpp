/*
 * Exercises Core from outside: the version report it logs, the preparation of its renderer, and
 * the build and include objects each instance holds. The log test points the shared log at a local
 * stream, so it has to put the log back before that stream is destroyed. The preparation tests
 * show that a completion runs once the context is stored, that repeated calls end with one shared
 * context, and that the Core must be owned by a shared_ptr.
 */
#include "TarvoCore/action/Core.hpp"

#include "TarvoCore/foundation/CoreVersion.hpp"
#include "TarvoCore/foundation/Logging.hpp"

#include <gtest/gtest.h>

#include <future>
#include <sstream>
#include <string>

namespace
{
    using TarvoCore::Action::Core;
    namespace Debug = TarvoCore::Foundation::Debug;
    using Backend = TarvoCore::Foundation::GPU::DefaultBackend;

    TEST(CoreTest, CoreInformationGoesToTheInterfaceLogInOrder)
    {
        std::ostringstream stream;
        Debug::Log.redirect(&stream).get();
        const Core core({2, 1, 3});
        core.logCoreInfo();
        // Wait for the barrier before undoing the redirect and reading the text, so that what was
        // logged is in the stream. The reset is awaited too, because the stream is a local the log
        // must not keep.
        Debug::Log.barrier().get();
        Debug::Log.redirect(nullptr).get();

        std::istringstream in(stream.str());
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        ASSERT_EQ(lines.size(), 12u) << stream.str();
        EXPECT_EQ(lines[0], "Tarvo Core Version: 2.1.3");
        const auto process = TarvoCore::TarvoCoreVersion.numbers();
        EXPECT_EQ(lines[3], "TGA Codec Version: " + std::to_string(process[0]) + "." + std::to_string(process[1]) +
                                "." + std::to_string(process[2]));
        EXPECT_EQ(lines[9], "Machine Endianness: Little Endian");
        EXPECT_EQ(lines[11].rfind("Hardware Concurrency: ", 0), 0u);
        EXPECT_EQ(Core().version, process);
    }

    TEST(CoreTest, TwoPreparationsStoreOneContextAndCallBothCompletions)
    {
        const auto core = std::make_shared<Core>();
        EXPECT_FALSE(core->isRendererPrepared());
        std::promise<bool> first;
        std::promise<bool> second;
        // A promise takes one value, so a completion run twice would throw std::future_error. The
        // captured shared_ptr keeps the Core alive until the lambda is gone.
        core->prepareRenderer([&first, core] { first.set_value(core->isRendererPrepared()); });
        core->prepareRenderer([&second, core] { second.set_value(core->isRendererPrepared()); });
        EXPECT_TRUE(first.get_future().get());
        EXPECT_TRUE(second.get_future().get());
        EXPECT_TRUE(core->isRendererPrepared());
        const auto context = core->renderContext();
        ASSERT_TRUE(context);
        // The context a canvas of the default surface type gets.
        EXPECT_EQ(context, TarvoCore::Graphics::Renderer::sharedContext<Backend>(
                               Backend::makeDevice(), TarvoCore::Graphics::Renderer::PixelFormatOptions{}));
        EXPECT_TRUE(context->pipelines.resolveCanvas);
    }

    TEST(CoreTest, EachCoreHoldsABuildAndAnIncludeOfItsOwn)
    {
        const Core first;
        const Core second({1, 2, 3});
        ASSERT_TRUE(first.build.implementation());
        ASSERT_TRUE(first.include.implementation());
        EXPECT_NE(first.build.implementation(), second.build.implementation());
        EXPECT_NE(first.include.implementation(), second.include.implementation());
        EXPECT_FALSE(first.include.implementation()->events.isStreaming());
    }

    TEST(CoreTest, ACoreNotHeldSharedCannotBePrepared)
    {
        Core core;
        // shared_from_this throws std::bad_weak_ptr when no shared_ptr owns the object, as with
        // this local.
        EXPECT_THROW(core.prepareRenderer([] {}), std::bad_weak_ptr);
        EXPECT_FALSE(core.isRendererPrepared());
        TarvoCore::Action::Scratchpad::Main(nullptr);
    }
} // namespace
