/*
 * Gives server tests a small set of tools whose timing the test controls by cancelling and
 * waiting. prepareCall reads the arguments at once and returns the work, which runs later with its
 * own cancellation. The slow and waiting calls meet in one shared State, where a mutex guards the
 * set of running labels and a condition variable announces its changes. A test starts slow calls,
 * uses wait_running to know that they have begun, cancels them, and uses wait_idle to know that
 * they have left.
 */
#pragma once
// The tools that the server tests serve in place of the program's registry:
//   echo          answers the compact JSON text of its arguments
//   fail          throws, with the message of its "message" argument
//   slow          runs until cancelled; arguments {"name": text}; answers "<name> cancelled"
//   wait_running  waits until at least {"count": n} slow calls run; answers their names, sorted
//   wait_idle     waits until no slow call runs; answers "idle"
// Slow calls wait on their cancellation, never on a clock.

#include "TarvoCLI/mcp/protocol/ToolProvider.hpp"
#include "TarvoCLI/mcp/protocol/ValueConversion.hpp"
#include "TarvoCore/foundation/ThreadPool.hpp"

#include <algorithm>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace TarvoTest {

class TestTools final : public TarvoCLI::MCP::ToolProvider {
public:
    // Lists just echo and slow, though prepareCall also answers to fail, wait_running and
    // wait_idle. A test of the tool list sees two entries.
    std::vector<TarvoCLI::MCP::ToolDescription> tools() override
    {
        using TarvoCLI::MCP::ProtocolObject;
        using TarvoCLI::MCP::ProtocolValue;
        ProtocolObject schema;
        schema.set("type", ProtocolValue("object"));
        return {{"echo", "Answers its arguments", ProtocolValue(schema), true},
                {"slow", "Runs until cancelled", ProtocolValue(schema), false}};
    }

    // The arguments are converted here, before the work runs, and the lambdas hold copies of what
    // they need, so the work does not depend on this call's parameters.
    TarvoCLI::MCP::ToolWork prepareCall(std::string name, TarvoCLI::MCP::ProtocolObject arguments) override
    {
        using namespace TarvoCLI::MCP;
        const TarvoCLI::JSON::JSONValue values = convertToJSONValue(ProtocolValue(std::move(arguments)));
        if (name == "echo") {
            return [values](TarvoCLI::TaskCancellation&) {
                return CallToolResult{{ToolContent::textItem(values.text(false))}, false};
            };
        }
        if (name == "fail") {
            // The throw sits inside the work, so the failure comes up when the work runs and not
            // while it is prepared. The return type has to be written out, because a body that
            // only throws would be deduced as void.
            return [values](TarvoCLI::TaskCancellation&) -> CallToolResult {
                const auto* message = values.objectValue()->value("message");
                throw std::runtime_error(message != nullptr && message->stringValue() ? *message->stringValue()
                                                                                       : "failed");
            };
        }
        if (name == "slow") {
            const auto* given = values.objectValue()->value("name");
            std::string label = given != nullptr && given->stringValue() ? *given->stringValue() : "slow";
            // The lambda holds the shared_ptr and not this, so the State stays alive while a call
            // still runs, even when the TestTools object is gone.
            return [state = state_, label](TarvoCLI::TaskCancellation& cancellation) { return state->slow(label, cancellation); };
        }
        if (name == "wait_running") {
            const auto* count = values.objectValue()->value("count");
            // A missing count, or one that is not a number, means 1. A fraction is cut, so 2.7
            // waits for 2.
            const auto wanted = static_cast<std::size_t>(count != nullptr && count->numberValue() ? *count->numberValue() : 1);
            return [state = state_, wanted](TarvoCLI::TaskCancellation&) { return state->waitRunning(wanted); };
        }
        if (name == "wait_idle") {
            return [state = state_](TarvoCLI::TaskCancellation&) { return state->waitIdle(); };
        }
        return [name](TarvoCLI::TaskCancellation&) {
            return CallToolResult{{ToolContent::textItem("unknownTool: There is no tool with the name " + name)}, true};
        };
    }

private:
    struct State {
        std::mutex mutex;
        std::condition_variable changed;
        // A multiset, because two slow calls may carry the same label and both have to count.
        std::multiset<std::string> running;

        TarvoCLI::MCP::CallToolResult slow(const std::string& label, TarvoCLI::TaskCancellation& cancellation)
        {
            bool cancelled = false;
            // The handler sets the flag under the mutex. A cancellation that arrives between this
            // line and the wait below is therefore not lost: the wait checks the flag first and
            // returns at once.
            const auto handler = cancellation.addHandler([this, &cancelled] {
                std::lock_guard lock(mutex);
                cancelled = true;
                changed.notify_all();
            });
            {
                TarvoCore::Foundation::Concurrency::BlockingScope blocked;
                std::unique_lock lock(mutex);
                running.insert(label);
                changed.notify_all();
                changed.wait(lock, [&] { return cancelled; });
                // Erases through an iterator to remove a single entry. With two calls labelled
                // "a", erase(label) would drop both and let wait_idle finish while one still runs.
                running.erase(running.find(label));
                changed.notify_all();
            }
            // The handler refers to the local flag, so it has to go before this function returns.
            // The block above has already released the mutex, which the handler takes too.
            cancellation.removeHandler(handler);
            return {{TarvoCLI::MCP::ToolContent::textItem(label + " cancelled")}, false};
        }

        // Waits for at least the wanted number, so the answer can hold more names. They come in
        // sorted order whatever the start order was: calls "b" and "a" give "a,b".
        TarvoCLI::MCP::CallToolResult waitRunning(std::size_t wanted)
        {
            TarvoCore::Foundation::Concurrency::BlockingScope blocked;
            std::unique_lock lock(mutex);
            changed.wait(lock, [&] { return running.size() >= wanted; });
            std::string names;
            for (const std::string& name : running) {
                names += (names.empty() ? "" : ",") + name;
            }
            return {{TarvoCLI::MCP::ToolContent::textItem(names)}, false};
        }

        // Returns at once when no slow call has entered the set yet, so a test that wants to see
        // calls end first waits for them with wait_running.
        TarvoCLI::MCP::CallToolResult waitIdle()
        {
            TarvoCore::Foundation::Concurrency::BlockingScope blocked;
            std::unique_lock lock(mutex);
            changed.wait(lock, [&] { return running.empty(); });
            return {{TarvoCLI::MCP::ToolContent::textItem("idle")}, false};
        }
    };
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

} // namespace TarvoTest
