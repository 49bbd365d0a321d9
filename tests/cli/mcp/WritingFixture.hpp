#pragma once
// The reading document (ReadingFixture.hpp) with three build tasks t0, t1
// and t2 in C1, held by a store as doc1, and the checks the write-tool tests
// share: calls and their answers, refusals that leave the session
// untouched, and the ids and names of the session's nodes.

#include "ReadingFixture.hpp"
#include "ToolAnswer.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace TarvoTest {

using namespace TarvoCLI::MCP;
using TarvoCLI::JSON::JSONValue;

struct Call {
    std::string arguments;
    std::string answer;
};

class WritingFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto group = document->buildGroups().front();
        TarvoCoreArray<TarvoCoreDataBuildTask> tasks;
        for (const char* name : {"t0", "t1", "t2"}) {
            auto task = TarvoCoreDataBuildTask::init();
            task->setName(name);
            tasks.push_back(task);
        }
        group->setTasks(tasks);
        session = store.addDocument(document, std::nullopt);
    }

    [[nodiscard]] std::string call(const std::string& name, const std::string& arguments)
    {
        return TarvoTest::toolAnswer(store, name, arguments);
    }

    // Each call refused as given, the session untouched by any of them.
    void expectRefusals(const std::string& tool, const std::vector<Call>& calls)
    {
        const auto before = session->document();
        for (const Call& c : calls) EXPECT_EQ(call(tool, c.arguments), c.answer) << tool << " " << c.arguments;
        EXPECT_EQ(session->document(), before);
        EXPECT_FALSE(session->isDirty());
        EXPECT_FALSE(session->canUndo());
    }

    // Each call refused as given, the document in force left as it was.
    void expectRefusalsAfterWrites(const std::string& tool, const std::vector<Call>& calls)
    {
        const auto before = session->document();
        for (const Call& c : calls) EXPECT_EQ(call(tool, c.arguments), c.answer) << tool << " " << c.arguments;
        EXPECT_EQ(session->document(), before);
    }

    // The ids (or names, for nodes without an id) of the children of a node
    // in its list, "," between them; "document/<list>" for a top list.
    [[nodiscard]] std::string children(const std::string& parent)
    {
        std::string text;
        const bool top = parent.starts_with("document/");
        for (const auto& entry : session->index().entries()) {
            const bool matches = top ? !entry.parentID && entry.list == parent.substr(9) : entry.parentID == parent;
            if (matches) text += (text.empty() ? "" : ",") + entry.id;
        }
        return text;
    }

    [[nodiscard]] std::string taskNames()
    {
        std::string text;
        for (const auto& task : session->document()->buildGroups().front()->tasks()) {
            text += (text.empty() ? "" : ",") + task->name().value_or("");
        }
        return text;
    }

    [[nodiscard]] std::string nodeName(const std::string& id)
    {
        const auto entry = session->index().entry(id);
        if (!entry) return "no node";
        const auto value = entry->object->valueForKey("name");
        const auto* name = std::get_if<std::string>(&value);
        return name != nullptr ? *name : "no name";
    }

    [[nodiscard]] static JSONValue parsed(const std::string& text)
    {
        auto value = JSONValue::fromText(text);
        EXPECT_TRUE(value.has_value()) << text;
        return value ? *value : JSONValue();
    }

    std::shared_ptr<TarvoCoreDataDocument> document = TarvoTest::readingDocument();
    SessionStore store;
    std::shared_ptr<DocumentSession> session;
};

} // namespace TarvoTest
