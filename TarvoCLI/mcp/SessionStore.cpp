/*
 * Runs tool calls one at a time over the open documents and collections, which it keeps under
 * handles. A call takes a number from admit, waits in enter until serving_ reaches that number and
 * busy_ is false, runs its handler, and frees the store through leave. lineMutex_ guards only this
 * line of calls; the session maps have no lock and rely on being touched by the call that holds
 * the store. A handler with a long wait goes through waitOutside, and afterwards other calls may
 * have closed its session. Each handle vector keeps the opening order beside its map, so the two
 * change together.
 */
#include "TarvoCLI/mcp/SessionStore.hpp"

#include "TarvoCLI/cli/DocumentBuilder.hpp"
#include "TarvoCLI/mcp/ToolRegistry.hpp"
#include "TarvoCore/api/TarvoCoreError.hpp"
#include "TarvoCore/foundation/ThreadPool.hpp"

#include <algorithm>
#include <stdexcept>
#include <system_error>

namespace TarvoCLI::MCP {

namespace {

using TarvoCore::Foundation::Concurrency::BlockingScope;

// Holds the store for one stretch of a call and frees it at the end, also
// when the stretch throws.
class HeldStretch {
public:
    explicit HeldStretch(std::function<void()> leave) : leave_(std::move(leave)) {}
    // A copy would run leave_ a second time, which could free the store while another call holds
    // it.
    HeldStretch(const HeldStretch&) = delete;
    HeldStretch& operator=(const HeldStretch&) = delete;
    ~HeldStretch() { leave_(); }

private:
    std::function<void()> leave_;
};

} // namespace

SessionStore::Ticket::Ticket(Ticket&& other) noexcept : store_(other.store_), number_(other.number_)
{
    // The moved-from ticket must not give the place up when it is destroyed; only the new owner
    // may.
    other.store_ = nullptr;
}

SessionStore::Ticket::~Ticket()
{
    if (store_ != nullptr) store_->giveUp(number_);
}

SessionStore::Ticket SessionStore::admit()
{
    // Number and ticket are made under one lock, so two threads never draw the same number and the
    // line has no gaps.
    const std::lock_guard lock(lineMutex_);
    return Ticket(this, nextNumber_++);
}

// The caller holds lineMutex_. The set is sorted, so only its smallest number needs comparing:
// with serving_ 5 and givenUp_ {5, 6, 8}, this ends at serving_ 7 with {8} left for later.
void SessionStore::skipGivenUp()
{
    while (!givenUp_.empty() && *givenUp_.begin() == serving_) {
        givenUp_.erase(givenUp_.begin());
        ++serving_;
    }
}

void SessionStore::giveUp(std::uint64_t number)
{
    {
        const std::lock_guard lock(lineMutex_);
        givenUp_.insert(number);
        skipGivenUp();
    }
    // The place given up may have been the one being served, so the call behind it has to look
    // again.
    lineChanged_.notify_all();
}

// On success the caller owns the store and must call leave. On false nothing was taken, and the
// place stays in line until the ticket's destructor gives it up.
bool SessionStore::enter(std::uint64_t number, TaskCancellation* cancellation)
{
    // A cancellation wakes the line so that the call can leave it.
    const std::optional<TaskCancellation::HandlerID> watch =
        cancellation == nullptr ? std::nullopt : std::optional(cancellation->addHandler([this] {
            { const std::lock_guard lock(lineMutex_); }
            // The empty locked block before this closes a gap: a waiter that has just found no
            // cancellation still holds the mutex until it sleeps, so the notification cannot fall
            // between its check and its sleep.
            lineChanged_.notify_all();
        }));
    // Declared before the lock, so it is destroyed after it: the handler is removed with
    // lineMutex_ free, which the handler itself needs.
    const HeldStretch unwatch([&] {
        if (watch) cancellation->removeHandler(*watch);
    });
    const auto cancelled = [&] { return cancellation != nullptr && cancellation->isCancelled(); };
    std::unique_lock lock(lineMutex_);
    if (busy_ || serving_ != number) {
        const BlockingScope blocking;
        lineChanged_.wait(lock, [&] { return (!busy_ && serving_ == number) || cancelled(); });
    }
    // Cancellation wins even when the turn has come, so a cancelled call never takes the store.
    if (cancelled()) return false;
    busy_ = true;
    // The turn moves on at entry, not at leave; busy_ alone holds the next call back. That lets
    // the next call in as soon as this one waits outside. If call 3 enters and 4 has given up,
    // serving_ goes to 4 and then to 5.
    ++serving_;
    skipGivenUp();
    return true;
}

// Takes the store back without a number, since the call's own has been used up. It competes with
// the next call in line, and whichever gets the mutex first while the store is free goes on.
void SessionStore::enterAgain()
{
    std::unique_lock lock(lineMutex_);
    if (busy_) {
        const BlockingScope blocking;
        lineChanged_.wait(lock, [&] { return !busy_; });
    }
    busy_ = true;
}

void SessionStore::leave()
{
    {
        const std::lock_guard lock(lineMutex_);
        busy_ = false;
    }
    // Waiters have different conditions, so all are woken; a single wake-up could reach a call
    // whose turn it is not, and the line would stand still.
    lineChanged_.notify_all();
}

ToolOutput SessionStore::runTool(Ticket ticket, std::string_view name, const ToolArguments& arguments,
                                 TaskCancellation* cancellation)
{
    const ToolDefinition* tool = toolNamed(name);
    if (tool == nullptr) {
        // The call still takes its turn, so that answers keep their order.
        if (!enter(ticket.number_, cancellation)) throw CallCancelled();
        // The number is already behind serving_. Giving it up now would leave it at the front of
        // givenUp_, where it never equals serving_ again, and later given-up places would no
        // longer be skipped.
        ticket.store_ = nullptr;
        const HeldStretch held([this] { leave(); });
        throw ToolError(ToolError::Code::unknownTool, "There is no tool with the name " + std::string(name));
    }
    return runDefinition(std::move(ticket), *tool, arguments, cancellation);
}

ToolOutput SessionStore::runDefinition(Ticket ticket, const ToolDefinition& tool, const ToolArguments& arguments,
                                       TaskCancellation* cancellation)
{
    // A cancelled call's ticket gives its place up as it goes.
    if (!enter(ticket.number_, cancellation)) throw CallCancelled();
    ticket.store_ = nullptr;
    // From here every way out, including a throw from the argument check, frees the store.
    const HeldStretch held([this] { leave(); });
    tool.checkArguments(arguments);
    if (!tool.handler) throw std::runtime_error(tool.name + " has no handler in this program");
    // Set anew for each call, and overwritten by any call that runs during waitOutside, so a
    // handler has to read it before its first wait.
    callCancellation_ = cancellation;
    try {
        return tool.handler(*this, arguments);
    } catch (const JSON::EncodeError& error) {
        throw ToolError(ToolError::Code::encodeFailed, error.description());
    } catch (const TarvoCoreErrorException& error) {
        throw std::runtime_error(error.error().localizedDescription);
    } catch (const TarvoCoreError& error) {
        throw std::runtime_error(error.localizedDescription);
    }
}

void SessionStore::waitOutside(const std::function<void()>& work)
{
    leave();
    // The store is taken back even when work throws, so the handler always unwinds as its holder
    // and the leave in runDefinition matches.
    const HeldStretch again([this] { enterAgain(); });
    work();
}

ToolError SessionStore::unknownDocumentError(const std::string& handle) const
{
    std::string message = "No open document has the handle " + handle + ". ";
    message += handles_.empty() ? std::string("No document is open") : "Open documents: " + joinedTexts(handles_);
    return ToolError(ToolError::Code::unknownDocument, std::move(message));
}

// The shared pointer keeps the session alive through a wait even if another call removes it; being
// alive does not mean still open, which checkStillOpen tells.
std::shared_ptr<DocumentSession> SessionStore::documentSession(const ToolArguments& arguments,
                                                               std::string_view parameterName)
{
    const std::string handle = ToolArguments::requireString(parameterName, arguments.values);
    const auto found = sessions_.find(handle);
    if (found == sessions_.end()) throw unknownDocumentError(handle);
    return found->second;
}

void SessionStore::checkStillOpen(const DocumentSession& session) const
{
    const auto found = sessions_.find(session.handle);
    if (found == sessions_.end() || found->second.get() != &session) throw unknownDocumentError(session.handle);
}

std::shared_ptr<DocumentSession> SessionStore::documentSessionAt(const std::filesystem::path& url) const
{
    const std::filesystem::path wanted = comparisonPath(url);
    for (const std::string& handle : handles_) {
        const std::shared_ptr<DocumentSession>& session = sessions_.at(handle);
        // Documents without a file are passed over. If two sessions have the same path, the one
        // opened first is returned.
        if (session->url() && comparisonPath(*session->url()) == wanted) return session;
    }
    return nullptr;
}

std::shared_ptr<DocumentSession> SessionStore::addDocument(std::shared_ptr<TarvoCoreDataDocument> document,
                                                           std::optional<std::filesystem::path> url)
{
    // The session is built before the counter moves, so a constructor that throws uses up no
    // handle. Numbers are not reused: after doc2 is closed the next document is doc3.
    auto session = std::make_shared<DocumentSession>("doc" + std::to_string(lastNumber_ + 1), std::move(document),
                                                     std::move(url), canvasMakers_);
    ++lastNumber_;
    sessions_[session->handle] = session;
    handles_.push_back(session->handle);
    return session;
}

std::vector<std::shared_ptr<DocumentSession>> SessionStore::documentSessions() const
{
    std::vector<std::shared_ptr<DocumentSession>> open;
    open.reserve(handles_.size());
    for (const std::string& handle : handles_) open.push_back(sessions_.at(handle));
    return open;
}

void SessionStore::removeDocument(const DocumentSession& session)
{
    // Copied first, because erasing the map entry may destroy the session that the reference
    // names, and its handle with it.
    const std::string handle = session.handle;
    sessions_.erase(handle);
    std::erase(handles_, handle);
}

std::shared_ptr<CollectionSession> SessionStore::collectionSession(const ToolArguments& arguments)
{
    const std::string handle = ToolArguments::requireString("collection", arguments.values);
    const auto found = collections_.find(handle);
    if (found != collections_.end()) return found->second;
    std::string message = "No open collection has the handle " + handle + ". ";
    message += collectionHandles_.empty() ? std::string("No collection is open")
                                          : "Open collections: " + joinedTexts(collectionHandles_);
    throw ToolError(ToolError::Code::unknownDocument, std::move(message));
}

std::shared_ptr<CollectionSession> SessionStore::collectionSessionAt(const std::filesystem::path& url) const
{
    const std::filesystem::path wanted = comparisonPath(url);
    for (const std::string& handle : collectionHandles_) {
        const std::shared_ptr<CollectionSession>& session = collections_.at(handle);
        if (comparisonPath(session->url) == wanted) return session;
    }
    return nullptr;
}

std::shared_ptr<CollectionSession> SessionStore::addCollection(const Collection::CollectionFile& file,
                                                               std::filesystem::path url)
{
    auto session = std::make_shared<CollectionSession>("col" + std::to_string(lastCollectionNumber_ + 1),
                                                       std::move(url), file);
    ++lastCollectionNumber_;
    collections_[session->handle] = session;
    collectionHandles_.push_back(session->handle);
    return session;
}

std::vector<std::shared_ptr<CollectionSession>> SessionStore::collectionSessions() const
{
    std::vector<std::shared_ptr<CollectionSession>> open;
    open.reserve(collectionHandles_.size());
    for (const std::string& handle : collectionHandles_) open.push_back(collections_.at(handle));
    return open;
}

void SessionStore::removeCollection(const CollectionSession& session)
{
    // The copy outlives the session, which the next erase may destroy.
    const std::string handle = session.handle;
    collections_.erase(handle);
    std::erase(collectionHandles_, handle);
}

void makeParentFolder(const std::filesystem::path& file)
{
    // Made absolute so that a bare name such as "a.txt" yields the current folder and not an empty
    // path. A folder that already exists is no error.
    const std::filesystem::path folder = std::filesystem::absolute(file).parent_path();
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) {
        throw ToolError(ToolError::Code::saveFailed,
                        "Cannot make the folder " + folder.string() + ": " + error.message());
    }
}

std::filesystem::path comparisonPath(const std::filesystem::path& url)
{
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(url, error).lexically_normal();
    // Each failure falls back to the best form reached so far: the tidied input here, the absolute
    // path below when links cannot be resolved.
    if (error) return url.lexically_normal();
    const std::filesystem::path resolved = std::filesystem::weakly_canonical(absolute, error);
    return error ? absolute : resolved;
}

} // namespace TarvoCLI::MCP
