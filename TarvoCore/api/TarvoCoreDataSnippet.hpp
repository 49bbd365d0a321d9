#pragma once
// A snippet, viewed live: a fragment of a document that carries its own
// version, size, user notes, constants, images and materials beside one
// content list of elements of a single kind. Snippets are what copying and
// pasting of document elements exchanges (TarvoCoreActionSnippet).
//
//   auto snippet = TarvoCoreDataSnippet::init();     // core version, 1920 x 1080, empty lists, six fresh keys
//   snippet->content()->setObject(TarvoCoreArray<TarvoCoreDataPage>{page});   // the same content object always
//   snippet->setContent(other);                      // a copy of other's content, its list key included
//   snippet->setUserNotes({note});                   // shares the note's element; new list key
//   snippet->materials();                            // the same objects until the list changes
//
// The version, size and the four lists are the members a document has too
// (TarvoCoreDataRoot.hpp).
//
// Failure contract: the frame's (TarvoCoreDataObject.hpp); the list setters
// throw the unwrap failure of their item class, leaving the list and its
// key as they were. `setContent` with an empty pointer clears the content
// to an empty build-group list under a new key.

#include "TarvoCore/api/TarvoCoreDataRoot.hpp"
#include "TarvoCore/api/TarvoCoreDataSnippetContentVariant.hpp"
#include "TarvoCore/data/Document.hpp"

class TarvoCoreDataSnippet final : public TarvoCoreDataRoot<TarvoCoreDataSnippet, TarvoCore::Data::Snippet> {
public:
    static constexpr std::string_view kClassName = "TarvoCoreDataSnippet";
    [[nodiscard]] static const TarvoCorePropertyTable& properties();

    // The same object on every read, whatever kind the content holds; it
    // keeps the snippet alive.
    [[nodiscard]] std::shared_ptr<TarvoCoreDataSnippetContentVariant> content();
    // Copies the given content in: its kind, its list key and copies of its
    // elements, keys kept. Later changes of the argument do not reach the
    // snippet.
    void setContent(const std::shared_ptr<TarvoCoreDataSnippetContentVariant>& content);
};
