/*
 * Tests how a session store names, finds and guards open documents and collections, and how it
 * runs tools one at a time. The simple tests call the store directly and compare handles, session
 * pointers and failure texts. The tests about turns take tickets with admit() and pass them to
 * runDefinition(), partly on pool threads, with promises fixing the order of events so that no
 * test depends on timing. Tests that need real paths use a temporary folder made anew for each of
 * them.
 */
#include "TarvoCLI/mcp/SessionStore.hpp"

#include "TarvoCLI/cli/DocumentBuilder.hpp"
#include "TarvoCore/foundation/ThreadPool.hpp"

#include "ToolFailure.hpp"

#include <gtest/gtest.h>

#include <condition_variable>
#include <fstream>
#include <future>
#include <mutex>
#include <unistd.h>

namespace {

using namespace TarvoCLI::MCP;
namespace fs = std::filesystem;
using TarvoCLI::JSON::JSONValue;

// The text must be a JSON object, because its members become the arguments.
[[nodiscard]] ToolArguments argumentsOf(const char* text)
{
    auto value = JSONValue::fromText(text);
    EXPECT_TRUE(value.has_value()) << text;
    return ToolArguments{*value->objectValue()};
}

using TarvoTest::toolFailure;

class SessionStoreFolder : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id and the test name keep tests that run at the same time out of each
        // other's folder.
        folder = fs::temp_directory_path() / ("tarvo-session-store-" + std::to_string(::getpid()) + "-" +
                                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A run that broke off may have left a folder of the same name, and old files in it would
        // change the results.
        fs::remove_all(folder);
        fs::create_directories(folder / "sub");
        // The content is not a real document. The tests hand the store a ready document and need
        // the file for its path alone.
        std::ofstream(folder / "a.tarvo") << "x";
    }
    void TearDown() override { fs::remove_all(folder); }
    fs::path folder;
};

TEST(SessionStore, HandlesCountUpAndAreNeverReused) {
    SessionStore store;
    const auto first = store.addDocument(TarvoCoreDataDocument::init(), std::nullopt);
    const auto second = store.addDocument(TarvoCoreDataDocument::init(), std::nullopt);
    EXPECT_EQ(first->handle, "doc1");
    EXPECT_EQ(second->handle, "doc2");
    // The next handle must be doc3 although one document is left. A client that still holds doc1
    // would otherwise reach a different document.
    store.removeDocument(*first);
    EXPECT_EQ(store.addDocument(TarvoCoreDataDocument::init(), std::nullopt)->handle, "doc3");
    EXPECT_EQ(store.documentHandles(), (std::vector<std::string>{"doc2", "doc3"}));
    EXPECT_EQ(store.documentSession(argumentsOf(R"({"doc":"doc3"})"), "doc")->handle, "doc3");
    // The second argument names the parameter to read, so a tool with two documents can look up
    // each. Comparing pointers shows that the same session comes back, not an equal one.
    EXPECT_EQ(store.documentSession(argumentsOf(R"({"toDoc":"doc2"})"), "toDoc").get(), second.get());
}

TEST(SessionStore, UnknownHandlesListTheOpenDocuments) {
    SessionStore store;
    EXPECT_EQ(toolFailure([&] { (void)store.documentSession(argumentsOf(R"({"doc":"doc1"})"), "doc"); }),
              "unknownDocument: No open document has the handle doc1. No document is open");
    const auto first = store.addDocument(TarvoCoreDataDocument::init(), std::nullopt);
    const auto second = store.addDocument(TarvoCoreDataDocument::init(), std::nullopt);
    (void)store.addDocument(TarvoCoreDataDocument::init(), std::nullopt);
    // This leaves a gap in the numbers, so the messages below must list doc1 and doc3 and treat
    // doc2 like a handle that never existed. A handle of the wrong type, such as 3, is reported
    // like a missing one.
    store.removeDocument(*second);
    const struct {
        const char* arguments;
        const char* message;
    } cases[]{
        {R"({"doc":"doc7"})", "unknownDocument: No open document has the handle doc7. Open documents: doc1, doc3"},
        {R"({"doc":"doc2"})", "unknownDocument: No open document has the handle doc2. Open documents: doc1, doc3"},
        {R"({"doc":3})", "invalidArguments: The parameter doc is necessary"},
        {R"({})", "invalidArguments: The parameter doc is necessary"},
    };
    for (const auto& item : cases) {
        EXPECT_EQ(toolFailure([&] { (void)store.documentSession(argumentsOf(item.arguments), "doc"); }), item.message)
            << item.arguments;
    }
    EXPECT_EQ(store.documentSession(argumentsOf(R"({"doc":"doc1"})"), "doc").get(), first.get());
}

TEST_F(SessionStoreFolder, OneFileByAnyOfItsNamesIsOneSession) {
    SessionStore store;
    (void)store.addDocument(TarvoCoreDataDocument::init(), std::nullopt);
    // The session added before this one has no path, and the lookup must pass over it.
    const auto opened = store.addDocument(TarvoCoreDataDocument::init(), folder / "a.tarvo");
    // The link is made after the document was added, so the store cannot have noted this name
    // earlier and must resolve it during the lookup.
    fs::create_symlink(folder / "a.tarvo", folder / "link.tarvo");
    for (const fs::path& name : {folder / "a.tarvo", folder / "sub" / ".." / "a.tarvo", folder / "." / "a.tarvo",
                                 folder / "link.tarvo"}) {
        EXPECT_EQ(store.documentSessionAt(name).get(), opened.get()) << name;
    }
    // A path that does not exist gives null, not a failure.
    EXPECT_EQ(store.documentSessionAt(folder / "b.tarvo"), nullptr);
}

TEST_F(SessionStoreFolder, MakeParentFolder) {
    // The folder sub exists already, which must not count as a failure. The next call has to make
    // two levels at once.
    makeParentFolder(folder / "sub" / "file.tarvo");
    makeParentFolder(folder / "new" / "deeper" / "file.tarvo");
    EXPECT_TRUE(fs::is_directory(folder / "new" / "deeper"));
    // a.tarvo is a regular file, so no folder can be made below it. The message names the folder,
    // not the file to be saved, and the reason after the colon is left open.
    const std::string message = toolFailure([&] { makeParentFolder(folder / "a.tarvo" / "inner" / "file.tarvo"); });
    EXPECT_TRUE(message.starts_with("saveFailed: Cannot make the folder " + (folder / "a.tarvo" / "inner").string() +
                                    ": "))
        << message;
}

// Makes a tool around a handler. Its parameter doc must be a string when given, but a call without
// it still reaches the handler, which the tests with empty arguments rely on.
[[nodiscard]] ToolDefinition toolWith(ToolHandler handler)
{
    return ToolDefinition{"probe", "", {{"doc", ToolParameter::Kind::string, "", false, {}, std::nullopt}}, false,
                          std::move(handler)};
}

TEST(SessionStore, RunToolShowsLibraryFailuresByTheirDescription) {
    SessionStore store;
    const struct {
        ToolHandler handler;
        const char* text;
    } cases[]{
        {[](SessionStore&, const ToolArguments&) -> ToolOutput {
             // A library error shows its description alone, while a ToolError puts the name of its
             // code in front, as in "conflict: ...".
             TarvoCoreError error;
             error.localizedDescription = "The file is damaged.";
             throw TarvoCLI::TarvoCoreErrorException(error);
         },
         "The file is damaged."},
        {[](SessionStore&, const ToolArguments&) -> ToolOutput {
             throw ToolError(ToolError::Code::conflict, "The path is open as doc1. Close it first");
         },
         "conflict: The path is open as doc1. Close it first"},
        {[](SessionStore&, const ToolArguments&) -> ToolOutput {
             throw TarvoCLI::JSON::EncodeError::unexpectedValue("TarvoCoreDataPage", "layers");
         },
         "encodeFailed: TarvoCoreDataPage.layers does not have the kind that the type table gives"},
        {[](SessionStore&, const ToolArguments&) { return ToolOutput{JSONValue(1.0), {}}; }, ""},
    };
    for (const auto& item : cases) {
        std::string text;
        // Each round takes a new ticket from the same store. A handler that throws must therefore
        // give its turn back, or the next round would never get one. The last handler succeeds and
        // leaves the text empty.
        try {
            (void)store.runDefinition(store.admit(), toolWith(item.handler), ToolArguments{});
        } catch (const std::exception& error) {
            text = error.what();
        }
        EXPECT_EQ(text, item.text);
    }
    // The handler is empty here, so the wrong type of doc has to be refused before any handler is
    // called.
    EXPECT_EQ(toolFailure([&] { (void)store.runDefinition(store.admit(), toolWith({}), argumentsOf(R"({"doc":1})")); }),
              "invalidArguments: doc must be of the type string");
}

// A tool that waits outside the store finds, when it resumes, that another
// call closed its document: it fails as an unknown document, and changes
// nothing after the wait.
TEST(SessionStore, ToolThatWaitsChecksItsSessionAfterTheWait) {
    SessionStore store;
    (void)store.addDocument(TarvoCoreDataDocument::init(), std::nullopt);
    // The first promise tells the test that the tool is waiting outside the store; the second lets
    // the tool go on once the document is closed.
    std::promise<void> waiting;
    std::promise<void> closed;
    std::shared_future<void> closedDone = closed.get_future().share();
    bool committed = false;
    const ToolDefinition waiter = toolWith([&](SessionStore& on, const ToolArguments& arguments) {
        // The shared pointer keeps the session object alive after its removal, so the check after
        // the wait can still use it.
        const std::shared_ptr<DocumentSession> session = on.documentSession(arguments, "doc");
        // During this call the store is free for others. If the tool waited while holding its
        // turn, the closing call could not run and both would wait forever.
        on.waitOutside([&] {
            waiting.set_value();
            closedDone.wait();
        });
        // Throws when the session was removed in the meantime, so the line that sets committed is
        // not reached.
        on.checkStillOpen(*session);
        committed = true;
        return ToolOutput{JSONValue(true), {}};
    });
    const ToolDefinition closer = toolWith([](SessionStore& on, const ToolArguments& arguments) {
        on.removeDocument(*on.documentSession(arguments, "doc"));
        return ToolOutput{JSONValue("closed"), {}};
    });

    // Both tickets are taken on this thread, which fixes the order of the calls whatever the pool
    // does later.
    SessionStore::Ticket first = store.admit();
    SessionStore::Ticket second = store.admit();
    std::promise<std::string> firstAnswer;
    TarvoCore::Foundation::Concurrency::ThreadPool::shared().post(
        [&, ticket = std::move(first)]() mutable {
            try {
                (void)store.runDefinition(std::move(ticket), waiter, argumentsOf(R"({"doc":"doc1"})"));
                firstAnswer.set_value("success");
            } catch (const ToolError& error) {
                firstAnswer.set_value(error.description());
            }
        });
    // The closing call may start only when the first tool has looked up its session and begun to
    // wait; otherwise the failure could come from the lookup instead of the check.
    waiting.get_future().wait();
    const ToolOutput closing = store.runDefinition(std::move(second), closer, argumentsOf(R"({"doc":"doc1"})"));
    EXPECT_EQ(*closing.json.stringValue(), "closed");
    closed.set_value();
    // Waiting for the answer also makes it sound to read committed below, since the pool thread
    // has finished with it by then.
    EXPECT_EQ(firstAnswer.get_future().get(), "unknownDocument: No open document has the handle doc1. No document is open");
    EXPECT_FALSE(committed);
    // The store is free again.
    EXPECT_EQ(store.addDocument(TarvoCoreDataDocument::init(), std::nullopt)->handle, "doc2");
}

TEST_F(SessionStoreFolder, CollectionsHaveTheirOwnHandlesAndLookups) {
    SessionStore store;
    (void)store.addDocument(TarvoCoreDataDocument::init(), std::nullopt);
    EXPECT_EQ(toolFailure([&] { (void)store.collectionSession(argumentsOf(R"({"collection":"col1"})")); }),
              "unknownDocument: No open collection has the handle col1. No collection is open");
    // Of the collection files, just this one exists on disk, so the first session gets a stamp and
    // the second has none.
    std::ofstream(folder / "c.tarvocollection") << "x";
    const auto first = store.addCollection({}, folder / "c.tarvocollection");
    const auto second = store.addCollection({}, folder / "d.tarvocollection");
    const auto third = store.addCollection({}, folder / "e.tarvocollection");
    EXPECT_EQ(first->handle, "col1");
    EXPECT_TRUE(first->stamp.has_value());
    EXPECT_FALSE(second->stamp.has_value());
    // Removing col2 must not free its number: the next collection becomes col4, and col2 stays
    // unknown.
    store.removeCollection(*second);
    EXPECT_EQ(store.addCollection({}, folder / "f.tarvocollection")->handle, "col4");
    EXPECT_EQ(store.collectionHandles(), (std::vector<std::string>{"col1", "col3", "col4"}));
    EXPECT_EQ(toolFailure([&] { (void)store.collectionSession(argumentsOf(R"({"collection":"col2"})")); }),
              "unknownDocument: No open collection has the handle col2. Open collections: col1, col3, col4");
    EXPECT_EQ(toolFailure([&] { (void)store.collectionSession(argumentsOf(R"({})")); }),
              "invalidArguments: The parameter collection is necessary");
    EXPECT_EQ(store.collectionSession(argumentsOf(R"({"collection":"col3"})")).get(), third.get());
    // The link leads from sub/up back to the folder itself, which tests a link in the middle of a
    // path rather than at its end.
    fs::create_symlink(folder, folder / "sub" / "up");
    for (const fs::path& name : {folder / "c.tarvocollection", folder / "sub" / ".." / "c.tarvocollection",
                                 folder / "sub" / "up" / "c.tarvocollection"}) {
        EXPECT_EQ(store.collectionSessionAt(name).get(), first.get()) << name;
    }
    // The session for this path was removed above, so the lookup by path must have forgotten it as
    // well.
    EXPECT_EQ(store.collectionSessionAt(folder / "d.tarvocollection"), nullptr);
    // The document handles count on their own.
    EXPECT_EQ(store.addDocument(TarvoCoreDataDocument::init(), std::nullopt)->handle, "doc2");
}

// A call cancelled while it waits for its turn never runs, and the calls
// behind it still get theirs.
TEST(SessionStore, ACallCancelledInLineNeverRuns) {
    SessionStore store;
    // The holder keeps the store busy from the moment running is set until the test sets release,
    // which keeps the second call in line for as long as the test needs.
    std::promise<void> running;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    const ToolDefinition holder = toolWith([&](SessionStore&, const ToolArguments&) {
        running.set_value();
        released.wait();
        return ToolOutput{JSONValue("held"), {}};
    });
    bool cancelledRan = false;
    const ToolDefinition cancelledTool = toolWith([&](SessionStore&, const ToolArguments&) {
        cancelledRan = true;
        return ToolOutput{JSONValue("ran"), {}};
    });
    const ToolDefinition last = toolWith([](SessionStore&, const ToolArguments&) { return ToolOutput{JSONValue("last"), {}}; });

    // The tickets set the line: holder, cancelled call, last call. The third one is taken before
    // the cancellation, so it really stands behind the call that drops out.
    SessionStore::Ticket first = store.admit();
    SessionStore::Ticket second = store.admit();
    SessionStore::Ticket third = store.admit();
    std::promise<std::string> firstAnswer;
    std::promise<std::string> secondAnswer;
    TarvoCLI::TaskCancellation cancellation;
    auto& pool = TarvoCore::Foundation::Concurrency::ThreadPool::shared();
    pool.post([&, ticket = std::move(first)]() mutable {
        firstAnswer.set_value(*store.runDefinition(std::move(ticket), holder, ToolArguments{}).json.stringValue());
    });
    // From here on the holder has the store, so the second call cannot get its turn before it is
    // cancelled.
    running.get_future().wait();
    pool.post([&, ticket = std::move(second)]() mutable {
        try {
            (void)store.runDefinition(std::move(ticket), cancelledTool, ToolArguments{}, &cancellation);
            secondAnswer.set_value("ran");
        } catch (const CallCancelled& error) {
            secondAnswer.set_value(error.what());
        }
    });
    // The pool thread may or may not have started to wait by now. The call has to end in the same
    // way in both cases.
    cancellation.cancel();
    // The cancelled call leaves the line while the first still holds the store.
    EXPECT_EQ(secondAnswer.get_future().get(), "The call was cancelled before it ran");
    // Released only after the second answer has arrived. Had the cancelled call needed its turn to
    // notice the cancellation, the test would hang on the line above.
    release.set_value();
    EXPECT_EQ(firstAnswer.get_future().get(), "held");
    // The cancelled ticket must not block the line, or this call would never run.
    EXPECT_EQ(*store.runDefinition(std::move(third), last, ToolArguments{}).json.stringValue(), "last");
    EXPECT_FALSE(cancelledRan);
}

} // namespace
