/*
 * Runs a protocol session: one thread reads and dispatches messages, while tool calls run on the
 * shared thread pool. A message passes from serve() through handleText(), handleMessage() and
 * request(); call() registers a tool call, run() executes it, and ended() answers it and starts
 * waiting ones. Answers pass through deliver(), which sends them or fills a batch slot.
 * State::mutex guards the calls and their counts, sending guards the transport pointer, and each
 * Batch has its own lock. The settled flag decides whether ended(), cancel() or finish() disposes
 * of a call. finish() runs after reading stops.
 */
#include "TarvoCLI/mcp/protocol/ProtocolServer.hpp"

#include "TarvoCore/foundation/ThreadPool.hpp"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

namespace TarvoCLI::MCP {

namespace Concurrency = TarvoCore::Foundation::Concurrency;

namespace {

// The answers of one batch, sent as one array once every slot is settled.
struct Batch {
    explicit Batch(std::size_t size) : answers(size), open(size) {}
    std::mutex mutex;
    std::vector<std::optional<std::string>> answers;
    // Slots not settled yet. It starts at the number of items and falls by one for each settled
    // slot, even when the slot gets no answer, as for a notification.
    std::size_t open;
    // Set by seal() after the reading thread has passed on every item; no array is built before
    // that.
    bool sealed = false;
};

// Where an answer goes: straight out, or into a batch's slot.
struct Reply {
    std::shared_ptr<Batch> batch;
    std::size_t slot = 0;
};

struct Call {
    ProtocolValue id;
    std::string key; // the id's text: 1 and "1" differ
    ToolWork work;
    std::shared_ptr<TaskCancellation> cancellation = std::make_shared<TaskCancellation>();
    Reply reply;
    bool cancelledByClient = false;
    // Changed under State::mutex together with the removal from inFlight. Whoever sets it takes
    // over the answer, and a later ended() then only gives back the running place.
    bool settled = false; // answered, dropped or abandoned
};

// A null, fractional or structured id fails here. handleMessage() then refuses the message instead
// of treating it as a notification, which is a message with no id member at all.
[[nodiscard]] bool isValidID(const ProtocolValue& id) noexcept
{
    return id.intValue() != nullptr || id.stringValue() != nullptr;
}

} // namespace

// Shared between the server object, its shutdown handles and the posted tasks, so a call that
// outlasts serve() still finds valid state when it ends. Where both locks are held, as in a
// refusal inside call(), mutex is taken before sending; the reverse order could deadlock.
struct ProtocolServer::State : std::enable_shared_from_this<State> {
    State(ServerIdentity identity, ToolProvider& tools, ServerOptions options)
        : identity(std::move(identity)), tools(tools), options(options)
    {
    }

    ServerIdentity identity;
    ToolProvider& tools;
    ServerOptions options;

    // The reading thread's own state.
    Revision revision = newestRevision;
    bool initialized = false;
    // The tools/list result of the revision it was made for: the provider's
    // tools never change while the server runs (listChanged is false).
    std::optional<std::pair<Revision, ProtocolValue>> listing;

    std::mutex sending;
    // Set only while serve() runs. Once it is null again, send() drops the text, so a late task
    // never touches a transport that may be gone.
    Transport* transport = nullptr;
    std::atomic<bool> stopRequested{false};

    std::mutex mutex;
    std::condition_variable idle;
    // Calls not settled yet, by key, whether running or waiting; a waiting call is in waiting as
    // well, and both entries must go together.
    std::map<std::string, std::shared_ptr<Call>> inFlight;
    std::deque<std::shared_ptr<Call>> waiting;
    // Tasks posted and not yet finished. An abandoned call leaves inFlight but still counts here
    // until its work returns.
    std::size_t running = 0;
    bool stopping = false;

    void send(const std::string& text)
    {
        bool closed = false;
        {
            std::lock_guard lock(sending);
            if (transport == nullptr) {
                return;
            }
            closed = !transport->send(text);
        }
        // requestStop() locks sending again, and std::mutex is not recursive, so it may run only
        // after the block above has released the lock.
        if (closed) {
            requestStop();
        }
    }

    void requestStop()
    {
        // The flag is set before transport is read, while serve() sets transport before it reads
        // the flag. Whichever comes first, one of the two sees the other and interrupts the
        // transport, so a stop just before serve() is not lost.
        stopRequested.store(true);
        std::lock_guard lock(sending);
        if (transport != nullptr) {
            transport->interrupt();
        }
    }

    // Settles one answer (none: the request gets no answer).
    void deliver(const Reply& reply, std::optional<std::string> answer)
    {
        if (!reply.batch) {
            if (answer) {
                send(*answer);
            }
            return;
        }
        std::optional<std::string> complete;
        {
            // Filling the slot, counting down and building the array happen under one lock, so
            // only the thread that settles the last slot gets the text. The sending comes after
            // the unlock, so the batch lock is not held during output.
            std::lock_guard lock(reply.batch->mutex);
            reply.batch->answers[reply.slot] = std::move(answer);
            --reply.batch->open;
            complete = batchText(*reply.batch);
        }
        if (complete) {
            send(*complete);
        }
    }

    void seal(const std::shared_ptr<Batch>& batch)
    {
        std::optional<std::string> complete;
        {
            std::lock_guard lock(batch->mutex);
            batch->sealed = true;
            complete = batchText(*batch);
        }
        // Sends the array when every slot was settled during reading. In a batch of a ping and a
        // tools/call, open is still 1 here if the call is running, and the deliver() at the call's
        // end sends it instead.
        if (complete) {
            send(*complete);
        }
    }

    // The array of a finished batch; none while open or when it holds no answer.
    [[nodiscard]] static std::optional<std::string> batchText(Batch& batch)
    {
        if (!batch.sealed || batch.open > 0) {
            return std::nullopt;
        }
        std::string text = "[";
        for (const auto& answer : batch.answers) {
            if (answer) {
                // The text holds more than "[" once an answer has been added, so the comma depends
                // on answers written and not on the slot index: an empty first slot leaves no
                // leading comma.
                if (text.size() > 1) {
                    text += ',';
                }
                text += *answer;
            }
        }
        // A batch of notifications alone, or of calls the client cancelled, sends nothing, not
        // even an empty array.
        if (text.size() == 1) {
            return std::nullopt;
        }
        // The largest std::size_t counts as open, so any later look at this batch returns no text.
        batch.open = static_cast<std::size_t>(-1); // sent once
        return text + "]";
    }

    void refuse(const Reply& reply, const ProtocolValue& id, ErrorCode code, std::string_view data)
    {
        deliver(reply, errorAnswer(id, code, data));
    }

    // --- Reading ------------------------------------------------------------

    void serve(Transport& input)
    {
        {
            std::lock_guard lock(sending);
            transport = &input;
        }
        if (stopRequested.load()) {
            input.interrupt();
        }
        while (!stopRequested.load()) {
            Incoming in = input.receive();
            // The flag is read again because a stop can arrive while receive() blocks; a message
            // received by then is dropped.
            if (in.kind == Incoming::Kind::end || stopRequested.load()) {
                break;
            }
            if (in.kind == Incoming::Kind::oversized) {
                // The text was not parsed, so its id is unknown and the answer carries null.
                // Reading goes on with the next message.
                refuse({}, ProtocolValue(), ErrorCode::invalidRequest,
                       "The message has " + std::to_string(in.bytes) + " bytes, more than the limit of " +
                           std::to_string(options.maximumMessageBytes) + " bytes");
                continue;
            }
            try {
                handleText(in.text);
            } catch (const std::exception& error) {
                // The last resort for a single message, with a null id. Errors thrown while a
                // known request is handled are caught in request(), which still has the id.
                refuse({}, ProtocolValue(), ErrorCode::internalError, error.what());
            }
        }
        finish();
        std::lock_guard lock(sending);
        transport = nullptr;
    }

    void handleText(const std::string& text)
    {
        JSON::JSONReadLimits limits;
        limits.maximumBytes = options.maximumMessageBytes;
        auto parsed = ProtocolValue::fromData(text, limits);
        if (!parsed) {
            refuse({}, ProtocolValue(), ErrorCode::parseError, parsed.error().description());
            return;
        }
        const ProtocolArray* items = parsed->arrayValue();
        if (items == nullptr) {
            handleMessage(*parsed, {});
            return;
        }
        // The revision is the newest until initialize changes it, so an array sent before
        // initialize is refused here. An initialize inside an accepted batch is therefore always a
        // second one.
        if (!revisionTakesBatches(revision)) {
            refuse({}, ProtocolValue(), ErrorCode::invalidRequest,
                   "A batch is taken only under the protocol revision 2025-03-26; this session uses " +
                       std::string(revisionText(revision)));
            return;
        }
        if (items->empty()) {
            refuse({}, ProtocolValue(), ErrorCode::invalidRequest, "The batch is empty");
            return;
        }
        auto batch = std::make_shared<Batch>(items->size());
        for (std::size_t i = 0; i < items->size(); ++i) {
            const Reply reply{batch, i};
            try {
                handleMessage((*items)[i], reply);
            } catch (const std::exception& error) {
                // The slot must be settled even when handling throws; otherwise open would never
                // reach 0 and the other answers of the batch would be held back.
                refuse(reply, ProtocolValue(), ErrorCode::internalError, error.what());
            }
        }
        seal(batch);
    }

    void handleMessage(const ProtocolValue& message, const Reply& reply)
    {
        const ProtocolObject* object = message.objectValue();
        if (object == nullptr) {
            refuse(reply, ProtocolValue(), ErrorCode::invalidRequest, "The message is not a JSON-RPC request object");
            return;
        }
        const ProtocolValue* id = object->find("id");
        const ProtocolValue* method = object->find("method");
        const ProtocolValue* version = object->find("jsonrpc");
        // The id used in refusals: the request's own when it is usable, else null. It is worked
        // out before the checks below so that a bad version or a missing method can still be
        // matched to its request.
        const ProtocolValue echo = id != nullptr && isValidID(*id) ? *id : ProtocolValue();
        if (version == nullptr || version->stringValue() == nullptr || *version->stringValue() != "2.0") {
            refuse(reply, echo, ErrorCode::invalidRequest, "The member jsonrpc must be the string \"2.0\"");
            return;
        }
        if (method == nullptr || method->stringValue() == nullptr) {
            const bool answer = object->find("result") != nullptr || object->find("error") != nullptr;
            refuse(reply, echo, ErrorCode::invalidRequest,
                   answer ? "The server sends no requests, so it takes no answers"
                          : "The message has no method as a string");
            return;
        }
        if (id != nullptr && !isValidID(*id)) {
            refuse(reply, ProtocolValue(), ErrorCode::invalidRequest, "The id must be a string or an integer");
            return;
        }
        const ProtocolValue* params = object->find("params");
        if (id == nullptr) {
            notification(*method->stringValue(), params);
            // A notification has no answer, but its batch slot still has to be counted down.
            // Outside a batch this does nothing.
            deliver(reply, std::nullopt);
            return;
        }
        if (params != nullptr && params->objectValue() == nullptr) {
            refuse(reply, *id, ErrorCode::invalidParams, "The member params must be an object");
            return;
        }
        // Missing params are treated as an empty object, so the handlers need no null check.
        static const ProtocolObject none;
        request(*id, *method->stringValue(), params != nullptr ? *params->objectValue() : none, reply);
    }

    void notification(const std::string& method, const ProtocolValue* params)
    {
        if (method != "notifications/cancelled" || params == nullptr || params->objectValue() == nullptr) {
            return;
        }
        const ProtocolValue* requestID = params->objectValue()->find("requestId");
        if (requestID != nullptr && isValidID(*requestID)) {
            // The key is the id's JSON text, the same form that call() stores: 7 gives 7 and "7"
            // keeps its quotes, so cancelling one does not touch the other.
            cancel(requestID->text());
        }
    }

    void request(const ProtocolValue& id, const std::string& method, const ProtocolObject& params, const Reply& reply)
    {
        try {
            if (method == "initialize") {
                initialize(id, params, reply);
            } else if (method == "ping") {
                deliver(reply, resultAnswer(id, ProtocolValue(ProtocolObject())));
            } else if (method == "tools/list") {
                // The revision is compared because tools/list is served before initialize too. A
                // listing made for 2025-11-25 is rebuilt if initialize then settles on 2024-11-05,
                // which has no annotations.
                if (!listing || listing->first != revision) listing.emplace(revision, toolListing(tools.tools(), revision));
                deliver(reply, resultAnswer(id, listing->second));
            } else if (method == "tools/call") {
                call(id, params, reply);
            } else {
                refuse(reply, id, ErrorCode::methodNotFound, "There is no method " + method);
            }
        } catch (const std::exception& error) {
            refuse(reply, id, ErrorCode::internalError, error.what());
        }
    }

    void initialize(const ProtocolValue& id, const ProtocolObject& params, const Reply& reply)
    {
        if (initialized) {
            refuse(reply, id, ErrorCode::invalidRequest, "The server is already initialized");
            return;
        }
        const ProtocolValue* asked = params.find("protocolVersion");
        if (asked == nullptr || asked->stringValue() == nullptr) {
            refuse(reply, id, ErrorCode::invalidParams, "initialize needs params.protocolVersion as a string");
            return;
        }
        // Reached only after the parameters pass, so a refused initialize leaves the session open
        // for another try. The revision is set before the result is built, since the result
        // reports it.
        revision = negotiateRevision(*asked->stringValue());
        initialized = true;
        deliver(reply, resultAnswer(id, initializeResult(identity, revision)));
    }

    // --- Tool calls -----------------------------------------------------------

    void call(const ProtocolValue& id, const ProtocolObject& params, const Reply& reply)
    {
        const ProtocolValue* name = params.find("name");
        if (name == nullptr || name->stringValue() == nullptr) {
            refuse(reply, id, ErrorCode::invalidParams, "tools/call needs params.name as a string");
            return;
        }
        const ProtocolValue* arguments = params.find("arguments");
        if (arguments != nullptr && arguments->objectValue() == nullptr) {
            refuse(reply, id, ErrorCode::invalidParams, "tools/call needs params.arguments as an object");
            return;
        }
        std::string key = id.text();
        {
            std::lock_guard lock(mutex);
            if (inFlight.contains(key)) {
                // The answer carries a null id because the id belongs to the earlier call, whose
                // own answer is still to come.
                refuse(reply, ProtocolValue(), ErrorCode::invalidRequest,
                       "The id " + key + " is the id of a call in progress");
                return;
            }
        }
        auto entry = std::make_shared<Call>();
        entry->id = id;
        entry->key = std::move(key);
        entry->reply = reply;
        // Runs without the lock, so running calls can end meanwhile. The key stays free until the
        // insertion below, since only the reading thread adds calls. If this throws, nothing has
        // been registered and request() answers with an internal error.
        entry->work = tools.prepareCall(*name->stringValue(),
                                        arguments != nullptr ? *arguments->objectValue() : ProtocolObject());
        std::lock_guard lock(mutex);
        inFlight.emplace(entry->key, entry);
        // With the default limit of 8, the ninth call waits until ended() frees a place.
        if (running < options.maximumRunningCalls) {
            start(entry);
        } else {
            waiting.push_back(std::move(entry));
        }
    }

    // With the lock held.
    void start(const std::shared_ptr<Call>& entry)
    {
        // Counted here and not when the task begins, so calls queued in the pool already take up a
        // place and finish() waits for them.
        ++running;
        Concurrency::ThreadPool::shared().post([self = shared_from_this(), entry] { self->run(entry); });
    }

    void run(const std::shared_ptr<Call>& entry)
    {
        std::optional<CallToolResult> result;
        // A call cancelled between posting and this point skips its work and passes no result on.
        if (!entry->cancellation->isCancelled()) {
            try {
                result = entry->work(*entry->cancellation);
            } catch (const std::exception& error) {
                result = CallToolResult{{ToolContent::textItem(error.what())}, true};
            } catch (...) {
                result = CallToolResult{{ToolContent::textItem("The tool failed")}, true};
            }
        }
        // Frees whatever the work holds before ended() counts the call as finished, so that it is
        // gone when finish() sees running at 0.
        entry->work = nullptr;
        ended(entry, result);
    }

    // The end of a call's task; no result when the call was cancelled before
    // its work began.
    void ended(const std::shared_ptr<Call>& entry, const std::optional<CallToolResult>& result)
    {
        bool settle = false;
        bool answer = false;
        {
            std::lock_guard lock(mutex);
            // Already settled means that finish() gave up on this call and answered it; the late
            // result is dropped and only the count below changes.
            if (!entry->settled) {
                settle = true;
                entry->settled = true;
                inFlight.erase(entry->key);
                // A call the client cancelled settles without an answer.
                answer = !entry->cancelledByClient;
            }
        }
        // The answer goes out before the call stops counting as running, so
        // that the end of serve() never cuts it off.
        if (settle && !answer) {
            // No result without a client's cancellation can only come from finish(), which is why
            // the next branch answers that the server is shutting down.
            deliver(entry->reply, std::nullopt);
        } else if (settle && !result) {
            refuse(entry->reply, entry->id, ErrorCode::shuttingDown, "The call did not start before the input ended");
        } else if (settle) {
            deliver(entry->reply, resultAnswer(entry->id, callResult(*result)));
        }
        std::lock_guard lock(mutex);
        --running;
        // Once stopping is set, no further call starts.
        while (!stopping && !waiting.empty() && running < options.maximumRunningCalls) {
            std::shared_ptr<Call> next = std::move(waiting.front());
            waiting.pop_front();
            start(next);
        }
        idle.notify_all();
    }

    void cancel(const std::string& key)
    {
        std::shared_ptr<Call> entry;
        bool wasWaiting = false;
        {
            std::lock_guard lock(mutex);
            const auto found = inFlight.find(key);
            // The call has already been settled or never existed; a cancellation that comes too
            // late is ignored.
            if (found == inFlight.end()) {
                return;
            }
            entry = found->second;
            // Set before cancellation->cancel(), so that ended() finds it and sends no answer even
            // if the work still returns a result.
            entry->cancelledByClient = true;
            const auto queued = std::find(waiting.begin(), waiting.end(), entry);
            // A waiting call has no task that would reach ended(), so it is settled here and its
            // batch slot is released below.
            if (queued != waiting.end()) {
                waiting.erase(queued);
                inFlight.erase(found);
                entry->settled = true;
                wasWaiting = true;
            }
        }
        if (wasWaiting) {
            entry->work = nullptr;
            deliver(entry->reply, std::nullopt);
            return;
        }
        entry->cancellation->cancel();
    }

    // --- The end ----------------------------------------------------------------

    void finish()
    {
        std::vector<std::shared_ptr<Call>> dropped;
        std::vector<std::shared_ptr<Call>> cancelled;
        {
            std::lock_guard lock(mutex);
            // Set under the same lock that empties waiting, so ended() cannot start a call that is
            // about to be refused.
            stopping = true;
            dropped.assign(waiting.begin(), waiting.end());
            waiting.clear();
            for (const auto& entry : dropped) {
                entry->settled = true;
                inFlight.erase(entry->key);
            }
            // The pointers are copied so that cancel() is called without the lock, which ended()
            // needs in order to finish the calls.
            for (const auto& [key, entry] : inFlight) {
                cancelled.push_back(entry);
            }
        }
        for (const auto& entry : dropped) {
            entry->work = nullptr;
            refuse(entry->reply, entry->id, ErrorCode::shuttingDown, "The call did not start before the input ended");
        }
        for (const auto& entry : cancelled) {
            entry->cancellation->cancel();
        }
        std::vector<std::shared_ptr<Call>> abandoned;
        {
            std::unique_lock lock(mutex);
            Concurrency::BlockingScope blocked;
            // The wait releases the lock while it sleeps and returns early once running is 0;
            // otherwise it gives up after shutdownGrace.
            idle.wait_for(lock, options.shutdownGrace, [this] { return running == 0; });
            for (const auto& [key, entry] : inFlight) {
                // Marks the calls still at work, so that their later ended() sends no second
                // answer. Refusing them below also settles their batch slots, which lets a batch
                // that waited for them go out.
                entry->settled = true;
                abandoned.push_back(entry);
            }
            inFlight.clear();
        }
        for (const auto& entry : abandoned) {
            refuse(entry->reply, entry->id, ErrorCode::shuttingDown, "The call did not end in time");
        }
    }
};

ProtocolServer::ProtocolServer(ServerIdentity identity, ToolProvider& tools, ServerOptions options)
    : state_(std::make_shared<State>(std::move(identity), tools, options))
{
}

// Gives up only this object's share of the state; shutdown handles and unfinished tasks keep
// theirs.
ProtocolServer::~ProtocolServer() = default;

void ProtocolServer::serve(Transport& transport)
{
    state_->serve(transport);
}

void ProtocolServer::shutdown()
{
    state_->requestStop();
}

std::function<void()> ProtocolServer::shutdownHandle() const
{
    // Captures the shared state and not this, so the handle can be called after the server object
    // is destroyed.
    return [state = state_] { state->requestStop(); };
}

Revision ProtocolServer::revision() const noexcept
{
    return state_->revision;
}

} // namespace TarvoCLI::MCP
