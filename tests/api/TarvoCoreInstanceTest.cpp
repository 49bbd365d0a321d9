// The core instance: its version, the core information in the log, renderer
// preparation off the caller's thread, the one build object, and copies
// refused.

#include "TarvoCore/api/TarvoCoreInstance.hpp"

#include "TarvoCore/api/TarvoCoreDataDocument.hpp"
#include "TarvoCore/api/TarvoCoreDataSnippet.hpp"
#include "TarvoCore/foundation/Logging.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>

namespace {

namespace Debug = TarvoCore::Foundation::Debug;

TEST(TarvoCoreInstance, TheVersionIsADocumentsAndASnippets) {
    const auto instance = TarvoCoreInstance::init();
    const TarvoCoreDataVersion version = instance->version();
    const TarvoCoreDataVersion document = TarvoCoreDataDocument::init()->version();
    const TarvoCoreDataVersion snippet = TarvoCoreDataSnippet::init()->version();
    EXPECT_EQ(version.major, document.major);
    EXPECT_EQ(version.minor, document.minor);
    EXPECT_EQ(version.patch, document.patch);
    EXPECT_EQ(version.major, snippet.major);
    EXPECT_EQ(version.minor, snippet.minor);
    EXPECT_EQ(version.patch, snippet.patch);
    const auto core = std::make_shared<TarvoCore::Action::Core>(std::array<int, 3>{-2, 7, 2147483647});
    const TarvoCoreDataVersion widened = TarvoCoreInstance::initWithImpl(core)->version();
    EXPECT_EQ(widened.major, -2);
    EXPECT_EQ(widened.minor, 7);
    EXPECT_EQ(widened.patch, 2147483647);
}

TEST(TarvoCoreInstance, TheCoreInformationStartsWithTheVersion) {
    std::ostringstream stream;
    Debug::Log.redirect(&stream).get();
    TarvoCoreInstance::initWithImpl(std::make_shared<TarvoCore::Action::Core>(std::array<int, 3>{4, 0, 12}))
        ->logCoreInfo();
    Debug::Log.barrier().get();
    Debug::Log.redirect(nullptr).get();
    EXPECT_EQ(stream.str().rfind("Tarvo Core Version: 4.0.12\n", 0), 0u) << stream.str();
}

TEST(TarvoCoreInstance, PreparationCallsBackOnceOffTheCallersThread) {
    const auto instance = TarvoCoreInstance::init();
    EXPECT_FALSE(instance->isRendererPrepared());
    // Each preparation holds the core until it has run: counting its owners
    // tells when none is left on a worker.
    const std::shared_ptr<TarvoCore::Action::Core> core = instance->impl();
    const long owners = core.use_count();
    const std::thread::id caller = std::this_thread::get_id();
    std::atomic<int> firstCalls{0};
    std::promise<std::pair<std::thread::id, bool>> first;
    std::promise<bool> second;
    instance->prepareRendererWithCompletion([&, instance] {
        if (firstCalls.fetch_add(1) == 0) {
            first.set_value({std::this_thread::get_id(), instance->isRendererPrepared()});
        }
    });
    instance->prepareRendererWithCompletion([&, instance] { second.set_value(instance->isRendererPrepared()); });
    const auto [thread, prepared] = first.get_future().get();
    EXPECT_NE(thread, caller);
    EXPECT_TRUE(prepared);
    EXPECT_TRUE(second.get_future().get());
    EXPECT_TRUE(instance->isRendererPrepared());
    EXPECT_EQ(firstCalls.load(), 1);
    // An empty callback prepares and calls nothing.
    instance->prepareRendererWithCompletion({});
    EXPECT_TRUE(instance->isRendererPrepared());
    // The process must not exit with a preparation still running.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (core.use_count() > owners && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::yield();
    }
    EXPECT_EQ(core.use_count(), owners);
}

TEST(TarvoCoreInstance, BuildIsOneObjectThatKeepsTheCoreAlive) {
    auto instance = TarvoCoreInstance::init();
    const auto build = instance->build();
    ASSERT_TRUE(build);
    EXPECT_EQ(instance->build(), build);
    const std::shared_ptr<TarvoCore::Action::Core> core = instance->impl();
    EXPECT_EQ(build->impl().get(), &core->build);
    EXPECT_EQ(build->impl()->implementation(), core->build.implementation());
    const std::weak_ptr<TarvoCore::Action::Core> watched = core;
    instance.reset();
    EXPECT_FALSE(watched.expired());
    EXPECT_TRUE(build->impl()->implementation());
    EXPECT_EQ(build->className(), "TarvoCoreActionBuild");
}

TEST(TarvoCoreInstance, TheCoreHoldsABuildAndAnIncludeOfItsOwn) {
    const auto first = TarvoCoreInstance::init()->impl();
    const auto second = TarvoCoreInstance::init()->impl();
    ASSERT_TRUE(first->build.implementation());
    ASSERT_TRUE(first->include.implementation());
    EXPECT_NE(first->build.implementation(), second->build.implementation());
    EXPECT_NE(first->include.implementation(), second->include.implementation());
    EXPECT_EQ(first->include.implementation()->queue.label(), "TarvoCore::Foundation::Concurrency::TaskQueue");
    EXPECT_TRUE(first->include.implementation()->events.uris().empty());
}

TEST(TarvoCoreInstance, ScratchpadChangesNothingAndCopiesAreRefused) {
    const auto instance = TarvoCoreInstance::init();
    const auto build = instance->build();
    instance->runScratchpad();
    EXPECT_FALSE(instance->isRendererPrepared());
    EXPECT_EQ(instance->build(), build);
    try {
        instance->copy();
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& error) {
        EXPECT_EQ(error.what(), std::string("Deep copy failed, C++ object is not copy constructible."));
    }
}

TEST(TarvoCoreInstance, AnEmptyObjectThrowsOnEveryAccess) {
    const auto empty = TarvoCoreInstance::initWithImpl(nullptr);
    const auto expectNull = [](auto call) {
        try {
            call();
            ADD_FAILURE() << "no error";
        } catch (const std::runtime_error& error) {
            EXPECT_EQ(error.what(), std::string("Implementation pointer was null."));
        }
    };
    expectNull([&] { (void)empty->version(); });
    expectNull([&] { (void)empty->isRendererPrepared(); });
    expectNull([&] { (void)empty->build(); });
    expectNull([&] { empty->copy(); });
    expectNull([&] { empty->logCoreInfo(); });
    expectNull([&] { empty->runScratchpad(); });
    expectNull([&] { empty->prepareRendererWithCompletion([] {}); });
}

} // namespace
