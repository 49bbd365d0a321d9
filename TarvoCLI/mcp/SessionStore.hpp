#pragma once
// What agents have opened, under short handles ("doc1", ...), and the run
// of every tool call. Calls run on the store one at a time, admitted in the
// order in which they arrive; a handler that waits (a build, a render) lets
// other calls run meanwhile and must check its session again afterwards.
//
//   SessionStore store;
//   SessionStore::Ticket ticket = store.admit();          // on the reading thread
//   ToolOutput output = store.runTool(std::move(ticket), "get_outline", arguments);
//
//   // inside a handler
//   std::shared_ptr<DocumentSession> session = store.documentSession(arguments, "doc");
//   store.waitOutside([&] { runTheBuild(); });            // other calls may run here
//   store.checkStillOpen(*session);                       // unknownDocument when closed meanwhile
//
// Failure contract: lookups and runTool throw ToolError; the store's own
// state never changes because of a failed lookup or call.

#include "TarvoCLI/cli/TaskCancellation.hpp"
#include "TarvoCLI/mcp/CollectionSession.hpp"
#include "TarvoCLI/mcp/DocumentSession.hpp"
#include "TarvoCLI/mcp/ToolModel.hpp"

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace TarvoCLI::MCP {

class SessionStore {
public:
    // A call's place in line, taken where the calls arrive in order. A
    // ticket destroyed without having run gives its place up.
    class Ticket {
    public:
        Ticket(Ticket&& other) noexcept;
        Ticket& operator=(Ticket&& other) = delete;
        Ticket(const Ticket&) = delete;
        ~Ticket();

    private:
        friend class SessionStore;
        Ticket(SessionStore* store, std::uint64_t number) noexcept : store_(store), number_(number) {}
        SessionStore* store_;
        std::uint64_t number_;
    };

    SessionStore() = default;
    SessionStore(const SessionStore&) = delete;
    SessionStore& operator=(const SessionStore&) = delete;

    [[nodiscard]] Ticket admit();

    // Waits for the ticket's turn, then finds the tool ("unknownTool: There
    // is no tool with the name <name>"), checks the arguments and runs the
    // handler. Library failures reach the agent as their description alone,
    // encoding failures as encodeFailed with theirs.
    // A call cancelled while it waits for its turn gives its place up and
    // throws CallCancelled: it never runs.
    [[nodiscard]] ToolOutput runTool(Ticket ticket, std::string_view name, const ToolArguments& arguments,
                                     TaskCancellation* cancellation = nullptr);
    // runTool with a definition of the caller's, for tools outside the registry.
    [[nodiscard]] ToolOutput runDefinition(Ticket ticket, const ToolDefinition& tool, const ToolArguments& arguments,
                                           TaskCancellation* cancellation = nullptr);

    // For handlers, on the store.
    [[nodiscard]] std::shared_ptr<DocumentSession> documentSession(const ToolArguments& arguments,
                                                                   std::string_view parameterName);
    [[nodiscard]] std::shared_ptr<DocumentSession> documentSessionAt(const std::filesystem::path& url) const;
    std::shared_ptr<DocumentSession> addDocument(std::shared_ptr<TarvoCoreDataDocument> document,
                                                 std::optional<std::filesystem::path> url);
    void removeDocument(const DocumentSession& session);
    // The open documents in the order in which they were opened.
    [[nodiscard]] std::vector<std::shared_ptr<DocumentSession>> documentSessions() const;
    // The canvas makers that sessions made from now on use; the program's
    // own at first.
    void setCanvasMakers(CanvasMakers makers) { canvasMakers_ = std::move(makers); }
    [[nodiscard]] const std::vector<std::string>& documentHandles() const noexcept { return handles_; }

    [[nodiscard]] std::shared_ptr<CollectionSession> collectionSession(const ToolArguments& arguments);
    [[nodiscard]] std::shared_ptr<CollectionSession> collectionSessionAt(const std::filesystem::path& url) const;
    std::shared_ptr<CollectionSession> addCollection(const Collection::CollectionFile& file, std::filesystem::path url);
    void removeCollection(const CollectionSession& session);
    // The open collections in the order in which they were opened.
    [[nodiscard]] std::vector<std::shared_ptr<CollectionSession>> collectionSessions() const;
    [[nodiscard]] const std::vector<std::string>& collectionHandles() const noexcept { return collectionHandles_; }

    // The cancellation of the call that holds the store, null when it has
    // none; a handler takes it before its first wait.
    [[nodiscard]] TaskCancellation* callCancellation() const noexcept { return callCancellation_; }
    // Runs work with the store free for other calls, then takes it again.
    void waitOutside(const std::function<void()>& work);
    // After a wait: the session's handle must still name this very session,
    // else unknownDocument with the lookup's text.
    void checkStillOpen(const DocumentSession& session) const;

private:
    // False, without the store, when the call is cancelled first.
    [[nodiscard]] bool enter(std::uint64_t number, TaskCancellation* cancellation);
    void enterAgain();
    void leave();
    void giveUp(std::uint64_t number);
    void skipGivenUp();
    [[nodiscard]] ToolError unknownDocumentError(const std::string& handle) const;

    // The line of calls.
    std::mutex lineMutex_;
    std::condition_variable lineChanged_;
    std::uint64_t nextNumber_ = 0;
    std::uint64_t serving_ = 0;
    std::set<std::uint64_t> givenUp_;
    bool busy_ = false;

    // The sessions, touched only by the call that holds the store.
    std::map<std::string, std::shared_ptr<DocumentSession>> sessions_;
    std::vector<std::string> handles_;
    std::int64_t lastNumber_ = 0;
    CanvasMakers canvasMakers_ = programCanvasMakers();
    TaskCancellation* callCancellation_ = nullptr;
    std::map<std::string, std::shared_ptr<CollectionSession>> collections_;
    std::vector<std::string> collectionHandles_;
    std::int64_t lastCollectionNumber_ = 0;
};

// What runTool throws for a call cancelled before its turn; the server
// sends no answer for such a call.
class CallCancelled : public std::exception {
public:
    [[nodiscard]] const char* what() const noexcept override { return "The call was cancelled before it ran"; }
};

// Makes the folder that holds the file, with every missing folder above
// it; saveFailed "Cannot make the folder <path>: <reason>" on failure.
void makeParentFolder(const std::filesystem::path& file);

// The path by which two names of one file compare equal: absolute, without
// "." and "..", with symbolic links resolved as far as the path exists.
[[nodiscard]] std::filesystem::path comparisonPath(const std::filesystem::path& url);

} // namespace TarvoCLI::MCP
