#pragma once
// A user note: a named piece of free text that a document or a snippet
// carries in its user-note list, stored and returned byte for byte, with no
// markup or escaping.
//
//   auto note = TarvoCoreDataUserNote::init();       // fresh key, empty name and content
//   note->setName("Review");  note->setContent("Line 1\nA < B & C");
//   document->setUserNotes({note});                  // shares the note: one note in both
//
// Failure contract: the frame's (TarvoCoreDataObject.hpp); `name` and
// `content` read nil for stored bytes that are not UTF-8.

#include "TarvoCore/api/TarvoCoreDataObject.hpp"
#include "TarvoCore/data/Document.hpp"

class TarvoCoreDataUserNote final : public TarvoCoreDataWrapper<TarvoCoreDataUserNote, TarvoCore::Data::UserNote> {
public:
    static constexpr std::string_view kClassName = "TarvoCoreDataUserNote";
    [[nodiscard]] static const TarvoCorePropertyTable& properties();

    [[nodiscard]] TarvoCoreString name() const;
    // Nil stores the empty text.
    void setName(const TarvoCoreString& name);
    [[nodiscard]] TarvoCoreString content() const;
    void setContent(const TarvoCoreString& content);
};

// The element of a note object given to a list setter; the unwrap failure
// for an object of any other class and for nil.
[[nodiscard]] std::shared_ptr<TarvoCore::Data::UserNote> TarvoCoreDataUnwrapUserNoteListItem(const TarvoCoreObject* object);
