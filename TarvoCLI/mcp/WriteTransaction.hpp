#pragma once
// The one transaction of every tool that changes an open document, and its
// answer.
//
//   runWriteTransaction(*session, [&](std::shared_ptr<TarvoCoreDataDocument>& copy) {
//       renameLayer(*copy, id, name);                 // any failure drops the copy
//   });
//   JSONObject answer = writeAnswer(*session, {id});  // {"doc":"doc1","dirty":true,"ids":[id]}
//
//   runEditTransaction(*session, [&](const std::shared_ptr<DocumentEdit>& edit) {
//       edit->insert(objects, edit->list("C100", "layers", true), std::nullopt);
//   });                                               // the session takes the edit's node index
//
// Failure contract: a step that throws leaves the session exactly as it
// was (document, dirty flag, undo copy); the error passes on unchanged. A
// document that cannot be copied is encodeFailed "The document cannot be
// copied".

#include "TarvoCLI/json/JSONValue.hpp"
#include "TarvoCLI/mcp/DocumentSession.hpp"
#include "TarvoCLI/mcp/WriteEdit.hpp"

#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace TarvoCLI::MCP {

// A deep copy of the session's document, for one write to edit.
[[nodiscard]] std::shared_ptr<TarvoCoreDataDocument> workingCopy(const DocumentSession& session);

// Runs the step on a working copy; only when it returns is the document in
// force kept as the undo copy and the copy committed, dirty. Gives what the
// step gave.
template <typename Step>
auto runWriteTransaction(DocumentSession& session, Step&& step)
    -> std::invoke_result_t<Step&, std::shared_ptr<TarvoCoreDataDocument>&>
{
    std::shared_ptr<TarvoCoreDataDocument> copy = workingCopy(session);
    if constexpr (std::is_void_v<std::invoke_result_t<Step&, std::shared_ptr<TarvoCoreDataDocument>&>>) {
        step(copy);
        session.recordWrite(std::move(copy));
    } else {
        auto result = step(copy);
        session.recordWrite(std::move(copy));
        return result;
    }
}

// As runWriteTransaction, for a step that changes the copy through the one
// edit it is given and no other way: the session then takes the edit's node
// index instead of building its own.
template <typename Step>
auto runEditTransaction(DocumentSession& session, Step&& step)
    -> std::invoke_result_t<Step&, const std::shared_ptr<DocumentEdit>&>
{
    // The copy keeps every key: its index starts from the session's.
    const std::shared_ptr<DocumentEdit> edit = makeDocumentEdit(workingCopy(session), session.index());
    if constexpr (std::is_void_v<std::invoke_result_t<Step&, const std::shared_ptr<DocumentEdit>&>>) {
        step(edit);
        session.recordWrite(editedDocument(*edit), edit->sharedIndex());
    } else {
        auto result = step(edit);
        session.recordWrite(editedDocument(*edit), edit->sharedIndex());
        return result;
    }
}

// {"doc", "dirty", "ids"}: the handle, the dirty flag now and the ids in
// the order given. Tools append their own members.
[[nodiscard]] JSON::JSONObject writeAnswer(const DocumentSession& session, const std::vector<std::string>& ids);

} // namespace TarvoCLI::MCP
