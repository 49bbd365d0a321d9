/*
 * Checks that FunctionCache asks its library once per distinct descriptor and remembers failures
 * as well as successes. A descriptor is turned into a byte string by functionKeyOf, and two
 * requests share a function exactly when these keys are equal. The first test looks at the keys
 * themselves; the others go through the cache and count either the requests reaching a library or
 * the lines reaching the log.
 */
#include "TarvoCore/graphics/renderer/FunctionCache.hpp"

#include "gpu/ErrorLogCapture.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>

namespace
{
    using namespace TarvoCore::Graphics::Renderer;
    using Backend = TarvoCore::Foundation::GPU::DefaultBackend;
    namespace Common = TarvoCore::Foundation::GPU::Common;
    namespace Software = TarvoCore::Foundation::GPU::Software;
    using Cache = Detail::FunctionCache<Backend>;

    // The library registers its kernel under this name and the descriptors ask for it, so both
    // sides must use the same constant.
    constexpr const char* counted = "TarvoCore::Shader::countedKernel";

    // A library of one kernel whose factory counts the requests it serves.
    struct CountingLibrary
    {
        // Shared, because the factory lives on inside the library and needs the counter for as
        // long as it can be called. Atomic, so that calls from other threads would be counted
        // correctly too.
        std::shared_ptr<std::atomic<int>> requests = std::make_shared<std::atomic<int>>(0);
        Backend::Library library;

        CountingLibrary()
        {
            Software::ShaderRegistry registry;
            // A local copy is captured instead of `this`, so the factory does not depend on where
            // this object lives or for how long.
            auto count = requests;
            registry.add({counted, Software::FunctionStage::Kernel,
                          [count](const Software::FunctionRequest&) -> std::expected<Software::FunctionEntry, std::string>
                          {
                              // Counts calls to the factory, not to the cache. A request answered
                              // from the cache never gets here, which is what the tests rely on.
                              ++*count;
                              return Software::FunctionEntry{};
                          },
                          {}});
            library = Backend::Library::withRegistry(registry);
        }
    };

    [[nodiscard]] Common::FunctionDescriptor withConstants(std::vector<Common::ConstantValueDescriptor> constants,
                                                           std::uint32_t options = 0)
    {
        return {counted, {}, std::move(constants), options};
    }

    // Keys must differ whenever descriptors do, since the cache has nothing else to tell two
    // requests apart. A collision would hand out a function specialised with the wrong constants.
    TEST(FunctionCacheTest, KeysSeparateOrderAlternativeAndOptions)
    {
        const std::size_t bare = Detail::functionKeyOf(withConstants({})).size();
        EXPECT_EQ(bare, std::string(counted).size() + 1 + 1 + 4);

        // Alternative 3: three packed bools; alternative 24: four signed 64-bit.
        const Common::ConstantValue bools3 = Common::PackedVector<bool, 3>{{true, false, true}};
        const Common::ConstantValue longs4 = Common::PackedVector<std::int64_t, 4>{{1, 2, 3, 4}};
        // Fixes the positions within the variant, so that reordering its alternatives is noticed
        // here. The two values are chosen for their payloads of 3 and 4 x 8 = 32 bytes: each
        // constant costs 16 bytes on top, hence 19 and 48 below.
        ASSERT_EQ(bools3.index(), 3u);
        ASSERT_EQ(longs4.index(), 24u);
        EXPECT_EQ(Detail::functionKeyOf(withConstants({{bools3, 0}})).size(), bare + 19);
        EXPECT_EQ(Detail::functionKeyOf(withConstants({{longs4, 0}})).size(), bare + 48);

        // Each entry differs from the others in one respect that a careless key could lose. The
        // bool, the int8 1 and the one-element bool vector at index 0 hold the same value and
        // differ by type alone; entries 6 and 7 hold the same constants in opposite order.
        const std::string distinct[] = {
            Detail::functionKeyOf(withConstants({})),
            Detail::functionKeyOf(withConstants({}, 5)),
            Detail::functionKeyOf(withConstants({{true, 0}})),
            Detail::functionKeyOf(withConstants({{std::int8_t{1}, 0}})),
            Detail::functionKeyOf(withConstants({{Common::PackedVector<bool, 1>{{true}}, 0}})),
            Detail::functionKeyOf(withConstants({{true, 1}})),
            Detail::functionKeyOf(withConstants({{std::int32_t{1}, 0}, {true, 1}})),
            Detail::functionKeyOf(withConstants({{true, 1}, {std::int32_t{1}, 0}})),
            Detail::functionKeyOf({counted, "specialised", {}, 0}),
        };
        for (std::size_t i = 0; i < std::size(distinct); ++i)
            for (std::size_t j = i + 1; j < std::size(distinct); ++j)
                EXPECT_NE(distinct[i], distinct[j]) << i << " " << j;
        // The same descriptor built anew gives the same key, so the differences above come from
        // the contents and not from addresses.
        EXPECT_EQ(Detail::functionKeyOf(withConstants({{true, 1}, {std::int32_t{1}, 0}})), distinct[7]);
    }

    TEST(FunctionCacheTest, EachDistinctDescriptorIsMadeOnce)
    {
        CountingLibrary counting;
        Cache cache(counting.library);
        const auto first = withConstants({{std::int32_t{1}, 0}, {true, 1}});
        const auto swapped = withConstants({{true, 1}, {std::int32_t{1}, 0}});
        const Backend::Function a = cache.makeFunction(first);
        // The same constants in another order count as a new descriptor. The order is not
        // normalised, so this costs a second function.
        const Backend::Function b = cache.makeFunction(swapped);
        const Backend::Function c = cache.makeFunction(first);
        EXPECT_TRUE(a && b && c);
        // Three calls, two requests: the third repeats the first key and is served from the cache.
        EXPECT_EQ(counting.requests->load(), 2);
        EXPECT_EQ(cache.size(), 2u);
        // Options outside 1..3 make the function but key apart.
        EXPECT_TRUE(cache.makeFunction(withConstants({}, 7)));
        // Options 7 and 0 give two further keys without constants, which brings the total from 2
        // to 4.
        EXPECT_TRUE(cache.makeFunction(withConstants({}, 0)));
        EXPECT_EQ(counting.requests->load(), 4);
    }

    TEST(FunctionCacheTest, FailuresAreLoggedOnceAndCached)
    {
        TarvoCore::Tests::GPU::ErrorLogCapture log;
        CountingLibrary counting;
        Cache cache(counting.library);
        const Common::FunctionDescriptor missing{"TarvoCore::Shader::noSuchFunction"};
        EXPECT_FALSE(cache.makeFunction(missing));
        // The failure was stored under its key, so this call returns the empty function again
        // without a second log line.
        EXPECT_FALSE(cache.makeFunction(missing));
        const auto entries = log.entries();
        ASSERT_EQ(entries.size(), 1u) << log.text();
        // Only the beginning is compared, which leaves the wording of the library's reason open.
        EXPECT_EQ(entries[0].rfind("error: Failed to create function 'TarvoCore::Shader::noSuchFunction': ", 0), 0u)
            << entries[0];
    }

    TEST(FunctionCacheTest, AnEmptyLibraryLogsEachRequestWithAnEmptyReason)
    {
        TarvoCore::Tests::GPU::ErrorLogCapture log;
        // A default-constructed library has no registry behind it, so every request fails without
        // a reason to quote.
        const Backend::Library none;
        Cache cache(none);
        EXPECT_FALSE(cache.makeFunction({counted}));
        EXPECT_FALSE(cache.makeFunction({counted}));
        EXPECT_FALSE(cache.makeFunction({"TarvoCore::Shader::other"}));
        const auto entries = log.entries();
        // Three calls but two entries: the repeated name is answered from the stored failure, and
        // only the new name adds a line.
        ASSERT_EQ(entries.size(), 2u) << log.text();
        // The whole entry is compared here, which proves that nothing follows the colon and the
        // space.
        EXPECT_EQ(entries[0], std::string("error: Failed to create function '") + counted + "': ");
        EXPECT_EQ(entries[1], "error: Failed to create function 'TarvoCore::Shader::other': ");
    }
} // namespace
