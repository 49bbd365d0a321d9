// The root elements of the document file: document, snippet, user notes and
// the version check.

#include "FileTestSupport.hpp"

#include "TarvoCore/foundation/CoreVersion.hpp"

#include <gtest/gtest.h>

namespace {

using namespace TarvoTest::File;
namespace Hash = TarvoCore::Foundation::Hash;

const std::string kCore = std::to_string(TarvoCore::TarvoCoreVersion.major) + "." +
                          std::to_string(TarvoCore::TarvoCoreVersion.minor) + "." +
                          std::to_string(TarvoCore::TarvoCoreVersion.patch);

TEST(DocumentFormat, WritesADefaultDocumentWithVersionAndSizeOnly) {
    EXPECT_EQ(saveText(Data::Document{}),
              wrap("<document><version>" + kCore + "</version><size>1920 1080</size></document>"));
}

TEST(DocumentFormat, SavingAllNodesWritesEmptyListsAndAllKeysWritesIds) {
    Data::Document document;
    document.key = Hash::Key{0xD0C};
    document.userNoteList.key = Hash::Key{0x11};
    document.constantList.key = Hash::Key{0x12};
    document.imageList.key = Hash::Key{0x13};
    document.buildGroupList.key = Hash::Key{0x15};
    Data::SerialiserOptions options;
    options.saveAllNodes = true;
    options.saveAllKeys = true;
    const std::string text = saveText(document, options);
    EXPECT_NE(text.find(R"(<document id="D0C"><version>)" + kCore +
                        R"(</version><size>1920 1080</size><userNoteList id="11"/><constantList id="12"/>)"
                        R"(<imageList id="13"/>)"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find(R"(<buildGroupList id="15"/>)"), std::string::npos) << text;
}

TEST(DocumentFormat, WritesAndReadsUserNotes) {
    Data::Document document;
    document.userNoteList.append(Data::UserNote{.name = "To do", .content = "a < b ]]> c\n"});
    document.userNoteList.append(Data::UserNote{});
    const std::string text = saveText(document);
    EXPECT_NE(text.find("<userNoteList><userNote><name>To do</name><content><![CDATA[a < b ]]]]><![CDATA[> c\n]]>"
                        "</content></userNote><userNote/></userNoteList>"),
              std::string::npos)
        << text;
    auto back = loadText(text);
    ASSERT_TRUE(back) << back.error();
    const auto& notes = std::get<Data::Document>(*back).userNoteList;
    ASSERT_EQ(notes.size(), 2u);
    EXPECT_EQ(notes[0]->name, "To do");
    EXPECT_EQ(notes[0]->content, "a < b ]]> c\n");
}

TEST(DocumentFormat, WritesSnippetContentsWithTheirKind) {
    Data::Snippet snippet;
    EXPECT_EQ(saveText(snippet), wrap("<snippet><version>" + kCore + "</version><size>1920 1080</size></snippet>"));

    Data::Array<Data::Memory::ClonePtr<Data::BuildTask>> tasks;
    tasks.append().name = "t";
    snippet.content = tasks;
    const std::string text = saveText(snippet);
    EXPECT_NE(text.find(R"(<content xsi:type="Data.SnippetContentBuildTaskList"><task><name>t</name>)"),
              std::string::npos)
        << text;
    auto back = loadText(text);
    ASSERT_TRUE(back) << back.error();
    const auto& read = std::get<Data::Snippet>(*back);
    ASSERT_TRUE((std::holds_alternative<Data::Array<Data::Memory::ClonePtr<Data::BuildTask>>>(read.content)));
    EXPECT_EQ((std::get<Data::Array<Data::Memory::ClonePtr<Data::BuildTask>>>(read.content)[0]->name), "t");

    Data::SerialiserOptions all;
    all.saveAllNodes = true;
    snippet.content = Data::Array<Data::Memory::ClonePtr<Data::ConstantVariant>>{};
    EXPECT_NE(saveText(snippet, all).find(R"(<content xsi:type="Data.SnippetContentConstantList"/>)"),
              std::string::npos);
}

TEST(DocumentFormat, ReadsSnippetContentTypesInAnyCase) {
    const char* text = R"(<tarvo xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance"><snippet>
        <content xsi:type="data.snippetcontentconstantlist">
          <constant xsi:type="Data.ConstantBool"><name>b</name></constant></content></snippet></tarvo>)";
    auto back = loadText(text);
    ASSERT_TRUE(back) << back.error();
    using Constants = Data::Array<Data::Memory::ClonePtr<Data::ConstantVariant>>;
    const auto& snippet = std::get<Data::Snippet>(*back);
    ASSERT_TRUE(std::holds_alternative<Constants>(snippet.content));
    EXPECT_EQ(std::get<Constants>(snippet.content).size(), 1u);

    auto untyped = loadText("<tarvo><snippet><content><task/></content></snippet></tarvo>");
    ASSERT_TRUE(untyped) << untyped.error();
    using Groups = Data::Array<Data::Memory::ClonePtr<Data::BuildGroup>>;
    const auto& content = std::get<Data::Snippet>(*untyped).content;
    ASSERT_TRUE(std::holds_alternative<Groups>(content));
    EXPECT_TRUE(std::get<Groups>(content).empty());
}

TEST(DocumentFormat, ReadsTheFirstDocumentOrSnippetUnderTheRoot) {
    auto snippetFirst = loadText("<TARVO><other/><Snippet/><document/></TARVO>");
    ASSERT_TRUE(snippetFirst) << snippetFirst.error();
    EXPECT_TRUE(std::holds_alternative<Data::Snippet>(*snippetFirst));

    auto neither = loadText("<tarvo><other><document/></other></tarvo>");
    ASSERT_TRUE(neither) << neither.error();
    ASSERT_TRUE(std::holds_alternative<Data::Document>(*neither));
    EXPECT_EQ(std::get<Data::Document>(*neither).version, Data::coreVersion());
}

TEST(DocumentFormat, RefusesOtherRoots) {
    for (const char* text : {"<document/>", "<tarvos><document/></tarvos>", "<tarvo-document/>"}) {
        auto result = loadText(text);
        ASSERT_FALSE(result) << text;
        EXPECT_NE(result.error().find("XML root element does not correspond to a Tarvo document.\n"),
                  std::string::npos)
            << text << ": " << result.error();
    }
}

TEST(DocumentFormat, WarnsOfNewerFilesAndTakesTheCoreVersion) {
    {
        ErrorLogCapture log;
        auto result = loadText("<tarvo><document><version>99.0.0</version></document></tarvo>");
        ASSERT_TRUE(result) << result.error();
        EXPECT_EQ(std::get<Data::Document>(*result).version, Data::coreVersion());
        const std::string text = log.text();
        EXPECT_NE(text.find("warning: File version 99.0.0 exceeds core version " + kCore + ".\n"), std::string::npos)
            << text;
        EXPECT_NE(text.find("\tFunction: void TarvoCore::Action::File::Tarvo::UnserialiserState::check(Data::Document "
                            "&)\n"),
                  std::string::npos);
    }
    {
        ErrorLogCapture log;
        auto result = loadText("<tarvo><snippet><version>0.9</version></snippet></tarvo>");
        ASSERT_TRUE(result) << result.error();
        EXPECT_EQ(std::get<Data::Snippet>(*result).version, Data::coreVersion());
        EXPECT_EQ(log.text(), "");
    }
}

TEST(DocumentFormat, ReadsNamesInAnyLetterCaseAndSkipsUnknownElements) {
    const char* text = R"(<tarvo><DOCUMENT id="abc"><Unknown><size>1 2</size></Unknown><SIZE>640 480</SIZE>
        <BuildGroupList><Group id="1"><NAME>g</NAME><TaskList><TASK/><Surprise/></TaskList></Group>
        <group id="2"/><notAGroup/></BuildGroupList><size>1 1</size></DOCUMENT></tarvo>)";
    auto result = loadText(text);
    ASSERT_TRUE(result) << result.error();
    const auto& document = std::get<Data::Document>(*result);
    EXPECT_EQ(document.key, Hash::Key{0xABC});
    EXPECT_EQ(document.size[0], 640.0);
    EXPECT_EQ(document.size[1], 480.0);
    ASSERT_EQ(document.buildGroupList.size(), 2u);
    EXPECT_EQ(document.buildGroupList[0]->name, "g");
    EXPECT_EQ(document.buildGroupList[0]->taskList.size(), 1u);
}

TEST(DocumentFormat, WarnsOfRepeatedIdsAcrossTheDocument) {
    ErrorLogCapture log;
    auto result = loadText(R"(<tarvo><document><buildGroupList><group id="7"/><group id="7"/></buildGroupList>
        <imageList><image id="7" xsi:type="Data.ImageTexture" xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance"/>
        </imageList></document></tarvo>)");
    ASSERT_TRUE(result) << result.error();
    const auto& document = std::get<Data::Document>(*result);
    EXPECT_EQ(Data::keyOf(*document.imageList[0]), Hash::Key{7});
    EXPECT_NE(document.buildGroupList[0]->key, Hash::Key{7});
    EXPECT_NE(document.buildGroupList[1]->key, Hash::Key{7});
    EXPECT_EQ(countOf(log.text(), "Duplicate id attribute was found [7].\n"), 2u);
}

} // namespace
