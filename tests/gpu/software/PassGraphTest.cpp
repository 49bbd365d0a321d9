/*
 * Checks how passes of a command buffer are ordered by the memory they touch, first as a graph and
 * then by running them. The graph test builds footprints from hand-written spans and compares the
 * result of makePassGraph with expected counts and successor lists. The other tests register small
 * kernels, encode them as passes on a device with 16 workers and look at the values or the error
 * that remain. They repeat their work 20 times, because a missing dependency shows only when the
 * threads happen to run in the wrong order.
 */
#include "TarvoCore/gpu/software/PassGraph.hpp"

#include "TarvoCore/gpu/software/Backend.hpp"
#include "TarvoCore/gpu/software/Timeline.hpp"

#include "gpu/TextureDescriptors.hpp"

#include <gtest/gtest.h>

#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{
    namespace Software = TarvoCore::Foundation::GPU::Software;
    namespace Detail = Software::Detail;
    namespace Common = TarvoCore::Foundation::GPU::Common;
    using Type = TarvoCore::Foundation::Image::Channel::Type;
    using Format = TarvoCore::Foundation::Image::Channel::Format;
    using Encoding = TarvoCore::Foundation::Image::Channel::Encoding;

    // ---- The graph of footprints ---------------------------------------

    std::byte memory[1024];

    // Offsets into memory, with the end excluded: 0 to 100 and 100 to 200 touch without
    // overlapping.
    struct Span
    {
        int begin;
        int end;
        bool writes;
    };

    // Turns offsets into addresses within one array, so spans of different passes overlap exactly
    // when their offsets do. Offsets have to stay within the array's 1024 bytes.
    [[nodiscard]] Detail::PassFootprint footprint(std::vector<Span> spans)
    {
        Detail::PassFootprint result;
        for (const Span& span : spans)
            result.accesses.push_back({memory + span.begin, memory + span.end, span.writes});
        return result;
    }

    // A pass whose accesses are unknown: the flag is set and the list stays empty. It has to be
    // ordered against every other pass, since nothing shows what it leaves alone.
    [[nodiscard]] Detail::PassFootprint opaque()
    {
        return Detail::PassFootprint{true, {}};
    }

    // waitsFor counts the earlier passes that a pass waits for directly, and successors lists the
    // later passes waiting for each one, in ascending order. The two describe the same edges, so a
    // pass occurs in as many successor lists as its count says.
    TEST(PassGraphTest, PassesWaitForEarlierOnesTheyOverlapWhereOneWrites)
    {
        struct Case
        {
            const char* name;
            std::vector<Detail::PassFootprint> passes;
            std::vector<std::uint32_t> waitsFor;
            std::vector<std::vector<std::uint32_t>> successors;
        };
        // An example from the last case: pass 3 writes 50 to 100, which overlaps pass 0 (0 to 100)
        // and the read of pass 2 but not pass 1 (0 to 50), so it waits for 2. Its edge from pass 0
        // stays although pass 2 already waits for pass 0. However many spans of two passes
        // overlap, they give one edge, or the count would never run down to zero.
        const Case cases[] = {
            {"disjoint writes, ends touching", {footprint({{0, 100, true}}), footprint({{100, 200, true}})}, {0, 0}, {{}, {}}},
            {"read after write", {footprint({{0, 100, true}}), footprint({{50, 60, false}})}, {0, 1}, {{1}, {}}},
            {"reads side by side", {footprint({{0, 100, false}}), footprint({{0, 100, false}})}, {0, 0}, {{}, {}}},
            {"write after read", {footprint({{0, 100, false}}), footprint({{0, 100, true}})}, {0, 1}, {{1}, {}}},
            {"aliased writes", {footprint({{0, 100, true}}), footprint({{99, 200, true}})}, {0, 1}, {{1}, {}}},
            {"a writer waits for every reader since the last write",
             {footprint({{0, 100, true}}), footprint({{0, 100, false}}), footprint({{0, 100, false}}),
              footprint({{0, 100, true}})},
             {0, 1, 1, 3},
             {{1, 2, 3}, {3}, {3}, {}}},
            {"an opaque pass orders everything around it",
             {footprint({{0, 100, true}}), opaque(), footprint({{200, 300, true}}), footprint({{400, 500, true}})},
             {0, 1, 1, 1},
             {{1}, {2, 3}, {}, {}}},
            {"rasters on their own atlases, then one pass reading every surface",
             {footprint({{0, 100, true}}), footprint({{0, 100, false}, {500, 600, true}}), footprint({{100, 200, true}}),
              footprint({{100, 200, false}, {600, 700, true}}),
              footprint({{500, 600, false}, {600, 700, false}, {700, 800, true}})},
             {0, 1, 0, 1, 2},
             {{1}, {4}, {3}, {4}, {}}},
            {"a pass reading and writing one span waits once",
             {footprint({{0, 100, true}}), footprint({{0, 100, false}, {0, 100, true}, {10, 20, false}})},
             {0, 1},
             {{1}, {}}},
            {"a short span deep inside a long earlier one",
             {footprint({{0, 1000, true}}), footprint({{10, 20, true}}), footprint({{900, 950, false}})},
             {0, 1, 1},
             {{1, 2}, {}, {}}},
            {"spans starting at one address",
             {footprint({{0, 100, true}}), footprint({{0, 50, true}}), footprint({{0, 100, false}}),
              footprint({{50, 100, true}})},
             {0, 1, 2, 2},
             {{1, 2, 3}, {2}, {3}, {}}},
        };
        for (const Case& c : cases)
        {
            const Detail::PassGraph graph = Detail::makePassGraph(c.passes);
            EXPECT_EQ(graph.waitsFor, c.waitsFor) << c.name;
            EXPECT_EQ(graph.successors, c.successors) << c.name;
        }
    }

    // ---- Running buffers of many passes ------------------------------------

    constexpr std::uint32_t elements = 2048;

    // out[i] = 3 out[i] + in[i] + k, with in at buffer 0, out at buffer 1.
    void step(const Software::ThreadgroupCall& call)
    {
        // The order of steps shows in the result because they do not commute. With in and out at
        // 0, k = 1 and then k = 2 gives 3 * 1 + 2 = 5, while the other order gives 3 * 2 + 1 = 7.
        // Both slots may name one buffer; each element is read before it is written, so it becomes
        // 4 * out[i] + k. Overflow wraps modulo 2^32.
        const std::uint32_t* in = call.bufferAs<const std::uint32_t>(0, elements);
        std::uint32_t* out = call.bufferAs<std::uint32_t>(1, elements);
        const std::uint32_t k = call.bytes<std::uint32_t>(2);
        for (std::uint32_t i = 0; i < elements; ++i)
            out[i] = 3 * out[i] + in[i] + k;
    }

    // Works through its buffer, then throws the message its bytes name.
    void failAfterWork(const Software::ThreadgroupCall& call)
    {
        std::uint32_t* values = call.bufferAs<std::uint32_t>(1, elements);
        // The 64 rounds keep the kernel busy for a while, so two such passes can overlap and
        // either may be the first to throw.
        for (std::uint32_t round = 0; round < 64; ++round)
            for (std::uint32_t i = 0; i < elements; ++i)
                values[i] = values[i] * 7 + round;
        throw std::runtime_error(call.bytes<std::uint32_t>(0) == 1 ? "The first pass gave up."
                                                                    : "The second pass gave up.");
    }

    // Writes the value of its bytes into every texel of texture 0.
    void fill(const Software::ThreadgroupCall& call)
    {
        // One thread fills the whole texture, so the pass must be dispatched as a single thread,
        // as encode() does. More threads would all write the same texels.
        const Software::TextureView target = call.textureView(0);
        const float value = call.bytes<float>(0);
        for (std::uint32_t y = 0; y < target.height; ++y)
            for (std::uint32_t x = 0; x < target.width; ++x)
                target.write(x, y, {value, 0.0f, 0.0f, 1.0f});
    }

    // Copies texture 0 into texture 1.
    void copy(const Software::ThreadgroupCall& call)
    {
        const Software::TextureView source = call.textureView(0);
        const Software::TextureView target = call.textureView(1);
        // The loops follow the target's size, so the source must be at least as large. The test
        // makes both from one descriptor.
        for (std::uint32_t y = 0; y < target.height; ++y)
            for (std::uint32_t x = 0; x < target.width; ++x)
                target.write(x, y, source.read(x, y));
    }

    // Holds the device, queue and library the running tests share, and sets the number of workers
    // for as long as a test runs.
    class PassGraphRunTest : public ::testing::Test
    {
    protected:
        PassGraphRunTest()
        {
            // The kernels are function pointers of one type, which lets a single loop register
            // them. The factory captures the pointer by value because it is called after the loop
            // variable is gone.
            for (const auto& [name, entry] :
                 {std::pair{"Test::step", &step}, std::pair{"Test::failAfterWork", &failAfterWork},
                  std::pair{"Test::fill", &fill}, std::pair{"Test::copy", &copy}})
                registry.add({name, Software::FunctionStage::Kernel,
                              [entry](const Software::FunctionRequest&)
                                  -> std::expected<Software::FunctionEntry, std::string>
                              { return Software::computeEntry(entry); },
                              {}});
            // Made after the loop, so that the registry already holds every kernel that pipeline()
            // asks for by name.
            library = Software::Library::withRegistry(registry);
            // A fixed count gives passes the chance to run side by side whatever the machine's
            // default is. With one worker they would run one by one and a missing dependency could
            // go unnoticed.
            Software::setWorkerCount(16);
        }
        // The count is set by a free function and not on the device, so it would otherwise stay at
        // 16 for tests that follow in the same process.
        ~PassGraphRunTest() override { Software::setWorkerCount(0); }

        // The name must be one of those registered in the constructor.
        [[nodiscard]] Software::ComputePipeline pipeline(const char* name) const
        {
            Software::Backend::ComputePipelineDescriptor descriptor;
            descriptor.computeFunction = library.makeFunction({name, "", {}, 0});
            return device.makeComputePipeline(descriptor);
        }

        /// One pass of one single-thread dispatch of `name`.
        template <typename Bind>
        void encode(const Software::CommandBuffer& buffer, const Software::ComputePipeline& kernel, const char* label,
                    Bind&& bind) const
        {
            // Each call opens and ends an encoder of its own, which is what makes it a separate
            // pass. The bindings are set between the pipeline and the dispatch, and bind is called
            // before this function returns, so callers may capture locals by reference.
            const Software::ComputeCommandEncoder encoder = buffer.makeComputeCommandEncoder();
            encoder.setLabel(label);
            encoder.setComputePipeline(kernel);
            bind(encoder);
            encoder.dispatchThreadgroups({1, 1, 1}, {1, 1, 1});
            encoder.endEncoding();
        }

        // Members are initialised in the order they are declared, so the device has to stand
        // before the queue made from it. The registry stands before the library and is therefore
        // destroyed after it.
        Software::Device device = Software::makeDevice();
        Software::CommandQueue queue = device.makeCommandQueue({"Passes", 16});
        Software::ShaderRegistry registry;
        Software::Library library;
    };

    // Steps between eight buffers in a fixed random order, read and written
    // in place, as passes of their own or as the dispatches of one pass, end
    // as the same steps one by one do; run again and again, a missing
    // dependency shows as a wrong value sooner or later.
    TEST_F(PassGraphRunTest, ManyStepsOverSharedBuffersGiveTheValuesOfTheirOrder)
    {
        constexpr std::uint32_t bufferCount = 8;
        struct Step
        {
            std::uint32_t from;
            std::uint32_t to;
            std::uint32_t k;
        };
        // The seed is fixed and the raw output of mt19937 is set by the C++ standard, so every run
        // and platform gets the same steps. A standard distribution would not promise that. The
        // draws inside the braces are evaluated from left to right.
        std::mt19937 random(44);
        std::vector<Step> steps(200);
        for (Step& s : steps)
            s = {static_cast<std::uint32_t>(random() % bufferCount), static_cast<std::uint32_t>(random() % bufferCount),
                 static_cast<std::uint32_t>(random() % 100)};
        std::vector<std::vector<std::uint32_t>> expected(bufferCount, std::vector<std::uint32_t>(elements));
        for (std::uint32_t b = 0; b < bufferCount; ++b)
            for (std::uint32_t i = 0; i < elements; ++i)
                expected[b][i] = b * 1000 + i;
        // The reference result: the same formula as the kernel's, one step after another on one
        // thread, with the same wrapping at 32 bits.
        for (const Step& s : steps)
            for (std::uint32_t i = 0; i < elements; ++i)
                expected[s.to][i] = 3 * expected[s.to][i] + expected[s.from][i] + s.k;

        const Software::ComputePipeline kernel = pipeline("Test::step");
        for (int run = 0; run < 20; ++run)
        {
            // Even runs give each step a pass of its own; odd runs put all 200 dispatches into one
            // pass.
            const bool onePass = run % 2 == 1;
            std::vector<Software::Buffer> buffers;
            for (std::uint32_t b = 0; b < bufferCount; ++b)
            {
                // The steps work in place, so every run needs new buffers with the starting values
                // that expected began with: element 5 of buffer 2 is 2005.
                buffers.push_back(device.makeBuffer(elements * sizeof(std::uint32_t), {}));
                auto* values = reinterpret_cast<std::uint32_t*>(buffers.back().content().data());
                for (std::uint32_t i = 0; i < elements; ++i)
                    values[i] = b * 1000 + i;
            }
            const Software::CommandBuffer buffer = queue.makeCommandBuffer({"Steps", true, 1});
            // The slots are those that the kernel reads: 0 for in, 1 for out and 2 for k. From and
            // to can be the same buffer, which is then bound twice.
            const auto bind = [&](const Software::ComputeCommandEncoder& encoder, const Step& s)
            {
                encoder.setBuffer(buffers[s.from], 0, 0);
                encoder.setBuffer(buffers[s.to], 0, 1);
                encoder.setBytes(&s.k, sizeof s.k, 2);
            };
            if (onePass)
            {
                // A concurrent pass allows its dispatches to overlap, and no barrier is encoded
                // between them. The expected values are still those of the step order, so
                // dependencies have to be found between dispatches as well as between passes.
                const Software::ComputeCommandEncoder encoder =
                    buffer.makeComputeCommandEncoder(Common::DispatchType::Concurrent);
                encoder.setComputePipeline(kernel);
                for (const Step& s : steps)
                {
                    // The bindings change from one dispatch to the next within the encoder, so
                    // each dispatch has to run with those that were current when it was encoded.
                    bind(encoder, s);
                    encoder.dispatchThreadgroups({1, 1, 1}, {1, 1, 1});
                }
                encoder.endEncoding();
            }
            else
                for (const Step& s : steps)
                    encode(buffer, kernel, "Step",
                           [&](const Software::ComputeCommandEncoder& encoder) { bind(encoder, s); });
            buffer.commit();
            buffer.waitUntilCompleted();
            ASSERT_EQ(buffer.status(), Software::CommandBufferStatus::Completed) << buffer.error();
            for (std::uint32_t b = 0; b < bufferCount; ++b)
            {
                // The buffer's memory is read directly, which is meaningful only after the wait
                // above.
                const auto* values = reinterpret_cast<const std::uint32_t*>(buffers[b].content().data());
                ASSERT_EQ(std::vector<std::uint32_t>(values, values + elements), expected[b])
                    << "buffer " << b << " of run " << run << (onePass ? ", one pass" : ", a pass a step");
            }
        }
    }

    // Two textures at one offset of a heap are one memory: a write through
    // either is ordered against reads and writes through the other.
    TEST_F(PassGraphRunTest, TexturesAliasedInAHeapKeepTheOrderOfTheirPasses)
    {
        const Common::TextureDescriptor descriptor = TarvoCore::Tests::GPU::describeTexture(
            Common::TextureType::TwoDimensional, {64, 64, 1}, {Type::Float, Format::R, Encoding::Normalised});
        const Software::SizeAndAlign placement = device.heapTextureSizeAndAlign(descriptor);
        const Software::ComputePipeline filling = pipeline("Test::fill");
        const Software::ComputePipeline copying = pipeline("Test::copy");
        for (int run = 0; run < 20; ++run)
        {
            // Room for two textures: the first two share offset 0 and the third starts right after
            // them, so copying into it does not touch its source.
            const Software::Heap heap = device.makeHeap(2 * placement.size, {});
            const Software::Texture first = heap.makeTexture(descriptor, 0);
            const Software::Texture alias = heap.makeTexture(descriptor, 0);
            const Software::Texture other = heap.makeTexture(descriptor, placement.size);
            ASSERT_TRUE(first && alias && other);
            const Software::CommandBuffer buffer = queue.makeCommandBuffer({"Aliases", true, 1});
            // The 1 goes in through the first texture and the 2 through its alias. If passes were
            // compared by texture object and not by address, the fills would count as independent
            // and could end in either order.
            for (const auto& [target, value] : {std::pair{first, 1.0f}, std::pair{alias, 2.0f}})
                encode(buffer, filling, "Fill",
                       [&](const Software::ComputeCommandEncoder& encoder)
                       {
                           encoder.setTexture(target, 0);
                           encoder.setBytes(&value, sizeof value, 0);
                       });
            encode(buffer, copying, "Copy",
                   [&](const Software::ComputeCommandEncoder& encoder)
                   {
                       // Reads through the first texture what was last written through the alias,
                       // so this pass too has to wait because of the shared memory alone.
                       encoder.setTexture(first, 0);
                       encoder.setTexture(other, 1);
                   });
            buffer.commit();
            buffer.waitUntilCompleted();
            ASSERT_EQ(buffer.status(), Software::CommandBufferStatus::Completed) << buffer.error();
            // The first and the last texel stand for the whole texture. The format stores only the
            // red channel; the others read as 0, 0 and 1.
            for (const auto& [x, y] : {std::pair{0u, 0u}, std::pair{63u, 63u}})
                ASSERT_EQ(other.view().read(x, y), (Software::Float4{2.0f, 0.0f, 0.0f, 1.0f})) << "run " << run;
        }
    }

    // Two independent passes that both fault: the buffer reports the first
    // in pass order, whichever ends first.
    TEST_F(PassGraphRunTest, TheFirstFaultInPassOrderIsTheBuffersFault)
    {
        const Software::ComputePipeline failing = pipeline("Test::failAfterWork");
        for (int run = 0; run < 20; ++run)
        {
            // Each pass works on a buffer of its own, so the two share no memory and neither waits
            // for the other.
            const Software::Buffer firstValues = device.makeBuffer(elements * sizeof(std::uint32_t), {});
            const Software::Buffer secondValues = device.makeBuffer(elements * sizeof(std::uint32_t), {});
            const Software::CommandBuffer buffer = queue.makeCommandBuffer({"Faults", true, 1});
            for (const auto& [label, which, values] :
                 {std::tuple{"First", 1u, firstValues}, std::tuple{"Second", 2u, secondValues}})
                encode(buffer, failing, label,
                       [&](const Software::ComputeCommandEncoder& encoder)
                       {
                           // The number chooses the message: 1 gives the first pass's text and
                           // anything else the second's. Slot 0 of the bytes and slot 1 of the
                           // buffers are what failAfterWork reads.
                           encoder.setBytes(&which, sizeof which, 0);
                           encoder.setBuffer(values, 0, 1);
                       });
            buffer.commit();
            buffer.waitUntilCompleted();
            ASSERT_EQ(buffer.status(), Software::CommandBufferStatus::Error);
            // A search rather than an equality, so the error may carry more text around the
            // kernel's name and message.
            EXPECT_NE(buffer.error().find("Kernel 'Test::failAfterWork' failed: The first pass gave up."),
                      std::string::npos)
                << buffer.error();
            // Compared in full, so the label of the second pass must not appear in the log even
            // when that pass failed earlier in time.
            EXPECT_EQ(buffer.logs(), "Faulting encoder: First\n");
        }
    }
} // namespace
