/*
 * Compares the bus signal with the boost signal it has to match. A case is a small script: some
 * slots, the values to emit, and actions that slots take while an emission is running. runCase
 * plays the script on either signal type and writes a log, and the parameterised test expects both
 * logs to be equal, line for line. KnownLogs also holds two logs written out in full, because a
 * change common to both signals would pass the comparison. The last tests use the bus signal
 * alone, for references, connection lifetime and threads.
 */
#include "TarvoCore/data/MessageSignal.hpp"

#include "TarvoCore/foundation/DefaultResultCombiner.hpp"

#include <gtest/gtest.h>

#include <boost/signals2/shared_connection_block.hpp>
#include <boost/signals2/signal.hpp>

#include <atomic>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

using TarvoCore::Graphics::Message::Signal;

// The library signal the bus signal must match, call for call.
using LibrarySignal = boost::signals2::signal<void(int), TarvoCore::Foundation::Functional::DefaultResultCombiner<void>>;
using BusSignal = Signal<void(int)>;

// What a slot does when it is called with a given value, after logging.
enum class Step { Disconnect, Connect, Throw, Emit, Block, Unblock };

// Slot numbers are positions in the connections vector of runCase. Connect, Throw and Unblock
// ignore the argument, so the table gives 0 for them.
struct Action {
    int slot;     // the slot that acts
    int value;    // on the emission of this value
    Step step;
    int argument; // the slot to disconnect or block, or the value to emit
};

struct Case {
    const char* name;
    int slots;                  // connected before the first emission
    std::vector<int> emissions; // values emitted in turn from outside
    std::vector<Action> actions;
};

// Logs when the last copy of a slot's function goes.
struct Probe {
    // The log is held by reference and written from the destructor, so it must outlive the signal
    // and its slots. The callers of runCase own it for that reason.
    std::vector<std::string>& log;
    int slot;
    ~Probe() { log.push_back("~" + std::to_string(slot)); }
};

// Runs one case and logs every call, destruction, exception, slot count and
// connection state; the signal goes last, and its slots with it.
template <typename SignalType>
void runCase(const Case& c, std::vector<std::string>& log) {
    // Declared first and so destroyed last. The probes of slots still connected then log after
    // "end", which shows the order in which the signal drops them.
    SignalType signal;
    std::vector<boost::signals2::connection> connections;
    std::vector<boost::signals2::shared_connection_block> blocks;
    // A std::function and not a plain lambda, because the Connect step calls it from inside a slot
    // that it created.
    std::function<void(int)> connectSlot = [&](int id) {
        const std::shared_ptr<Probe> probe(new Probe{log, id});
        // The id and the probe are captured by value, as both are locals of this call. The probe
        // is shared by the copies of the function, so it logs one destruction and not one per
        // copy.
        connections.push_back(signal.connect([&, id, probe](int value) {
            log.push_back("v" + std::to_string(value) + " s" + std::to_string(id));
            // Matching actions run in table order within a single call. In
            // ConnectAndDisconnectInOneCall, slot 1 connects slot 3, then cuts slot 2, then slot
            // 0.
            for (const Action& action : c.actions) {
                if (action.slot != id || action.value != value) {
                    continue;
                }
                switch (action.step) {
                case Step::Disconnect: connections.at(static_cast<std::size_t>(action.argument)).disconnect(); break;
                // The new id is the current size of the vector, so a slot's id and its
                // connection's index stay the same number.
                case Step::Connect: connectSlot(static_cast<int>(connections.size())); break;
                case Step::Throw: throw std::runtime_error("slot failed");
                // Runs the nested emission to its end before this slot continues. The table emits
                // 10 from a slot acting on 0, so the action does not match again and the nesting
                // stops.
                case Step::Emit: signal(action.argument); break;
                // The block lasts as long as this object is kept, across emissions if need be,
                // until Unblock or the end of the case clears the vector.
                case Step::Block: blocks.emplace_back(connections.at(static_cast<std::size_t>(action.argument))); break;
                case Step::Unblock: blocks.clear(); break;
                }
            }
        }));
    };
    for (int id = 0; id < c.slots; ++id) {
        connectSlot(id);
    }
    auto emit = [&](int value) {
        log.push_back("emit " + std::to_string(value));
        // Catches what a slot throws, so that the state after the failed emission is logged and
        // the next value is still emitted.
        try {
            signal(value);
        } catch (const std::runtime_error& error) {
            log.push_back(std::string("threw ") + error.what());
        }
        std::string state = "slots " + std::to_string(signal.num_slots()) + ":";
        for (const auto& connection : connections) {
            state += connection.connected() ? " on" : " off";
        }
        log.push_back(state);
    };
    for (const int value : c.emissions) {
        emit(value);
    }
    // A slot connected after the emissions, with no emission running.
    connectSlot(static_cast<int>(connections.size()));
    // No action in the table is bound to 99, so this emission only shows which slots are still
    // called after the script.
    emit(99);
    blocks.clear();
    log.push_back("end");
}

const std::vector<Case>& cases() {
    using enum Step;
    // Tests are named after the rows, so names must be unique and made of letters and digits.
    // KnownLogs picks rows 1 and 6 by position, so add new rows at the end.
    static const std::vector<Case> table{
        {"InConnectionOrder", 3, {0, 1}, {}},
        {"ALaterSlotDisconnectedIsSkipped", 3, {0, 1}, {{0, 0, Disconnect, 2}}},
        {"AnEarlierSlotDisconnectedStaysCalled", 3, {0, 1}, {{2, 0, Disconnect, 0}}},
        {"ASlotDisconnectingItselfGoesAfterItsCall", 3, {0, 1}, {{1, 0, Disconnect, 1}}},
        {"ASlotConnectedDuringAnEmissionWaits", 2, {0, 1, 2}, {{0, 0, Connect, 0}, {1, 1, Connect, 0}}},
        {"ConnectAndDisconnectInOneCall", 3, {0, 1}, {{1, 0, Connect, 0}, {1, 0, Disconnect, 2}, {1, 0, Disconnect, 0}}},
        {"AThrowingSlotEndsTheEmission", 3, {0, 1}, {{1, 0, Throw, 0}}},
        {"AThrowingSlotAfterDisconnectingItself", 3, {0, 1}, {{1, 0, Disconnect, 1}, {1, 0, Throw, 0}}},
        {"ANestedEmissionRunsInside", 3, {0}, {{0, 0, Emit, 10}, {1, 10, Disconnect, 2}}},
        {"ANestedEmissionSeesASlotConnectedOutside", 2, {0}, {{0, 0, Connect, 0}, {1, 0, Emit, 10}}},
        {"ABlockedSlotIsSkippedUntilUnblocked", 3, {0, 1}, {{0, 0, Block, 2}, {1, 1, Unblock, 0}}},
        {"EverySlotDisconnected", 3, {0, 1}, {{0, 0, Disconnect, 1}, {0, 0, Disconnect, 2}, {0, 0, Disconnect, 0}}},
        {"NoSlots", 0, {0, 1}, {}},
    };
    return table;
}

class MessageSignalCaseTest : public testing::TestWithParam<Case> {};

TEST_P(MessageSignalCaseTest, BehavesAsTheLibrarySignal) {
    std::vector<std::string> library;
    std::vector<std::string> bus;
    runCase<LibrarySignal>(GetParam(), library);
    runCase<BusSignal>(GetParam(), bus);
    EXPECT_EQ(bus, library);
    // Two empty logs would be equal, so this makes sure that the script ran.
    EXPECT_FALSE(bus.empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, MessageSignalCaseTest, testing::ValuesIn(cases()),
                         [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// A few hand-checked logs, so that a change in the library signal shows.
TEST(MessageSignalTest, KnownLogs) {
    std::vector<std::string> log;
    // Slot 0 disconnects slot 2 on value 0. Its function goes at once, so "~2" stands before slot
    // 1 is called. The late slot gets id 3, since the cut connection still holds place 2 in the
    // vector.
    runCase<BusSignal>(cases()[1], log);
    EXPECT_EQ(log, (std::vector<std::string>{"emit 0", "v0 s0", "~2", "v0 s1", "slots 2: on on off", "emit 1", "v1 s0",
                                             "v1 s1", "slots 2: on on off", "emit 99", "v99 s0", "v99 s1", "v99 s3",
                                             "slots 3: on on off on", "end", "~0", "~1", "~3"}));
    log.clear();
    // Slot 1 throws on value 0, so slot 2 misses that emission. On value 1 all three run again:
    // throwing does not disconnect a slot.
    runCase<BusSignal>(cases()[6], log);
    EXPECT_EQ(log, (std::vector<std::string>{"emit 0", "v0 s0", "v0 s1", "threw slot failed", "slots 3: on on on",
                                             "emit 1", "v1 s0", "v1 s1", "v1 s2", "slots 3: on on on", "emit 99",
                                             "v99 s0", "v99 s1", "v99 s2", "v99 s3", "slots 4: on on on on", "end",
                                             "~0", "~1", "~2", "~3"}));
}

TEST(MessageSignalTest, ArgumentsReachEverySlotAndConnectionsOutliveTheSignal) {
    boost::signals2::connection kept;
    std::string seen;
    {
        Signal<void(const std::string&, int)> signal;
        const std::string text = "text";
        signal.connect([&](const std::string& s, int n) {
            // Equal addresses show that the string reaches the slot by reference and is not
            // copied.
            EXPECT_EQ(&s, &text);
            seen += s + std::to_string(n);
        });
        kept = signal.connect([&](const std::string& s, int n) { seen += "|" + s + std::to_string(n + 1); });
        signal(text, 1);
        EXPECT_TRUE(kept.connected());
    }
    EXPECT_EQ(seen, "text1|text2");
    // The signal is gone here, but the connection object is still usable: it reports that it is
    // disconnected, and a further disconnect must do nothing.
    EXPECT_FALSE(kept.connected());
    kept.disconnect();
}

TEST(MessageSignalTest, ScopedConnectionsDisconnect) {
    Signal<void()> signal;
    int calls = 0;
    {
        // Named so that it lives to the end of the block; an unnamed one would disconnect before
        // the first emission.
        const boost::signals2::scoped_connection scoped = signal.connect([&] { ++calls; });
        signal();
        EXPECT_EQ(signal.num_slots(), 1u);
    }
    signal();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(signal.num_slots(), 0u);
}

// Threads that connect, emit and disconnect at once: each thread's slot
// sees at least every emission its own thread made while it was connected.
TEST(MessageSignalTest, ThreadsConnectEmitAndDisconnectAtOnce) {
    constexpr int threads = 4;
    constexpr int rounds = 200;
    Signal<void(int)> signal;
    // Built at full size and never grown, because atomics cannot be moved.
    std::vector<std::atomic<int>> calls(threads);
    // Plain ints are enough: thread t alone writes entry t, and the main thread reads it after the
    // join.
    std::vector<int> emitted(threads, 0);
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
        workers.emplace_back([&, t] {
            for (int round = 0; round < rounds; ++round) {
                const boost::signals2::scoped_connection connection =
                    signal.connect([&calls, t](int) { calls[static_cast<std::size_t>(t)].fetch_add(1); });
                signal(t);
                signal(t);
                emitted[static_cast<std::size_t>(t)] += 2;
            }
        });
    }
    for (auto& worker : workers) {
        worker.join();
    }
    for (int t = 0; t < threads; ++t) {
        // At least, and not equal, because emissions of the other threads may reach the slot as
        // well. Each thread makes 400 of its own, two in each of 200 rounds.
        EXPECT_GE(calls[static_cast<std::size_t>(t)].load(), emitted[static_cast<std::size_t>(t)]);
    }
    EXPECT_EQ(signal.num_slots(), 0u);
}

} // namespace
