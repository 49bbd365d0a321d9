#pragma once
// The kind of a change that the canvas reports on its message bus and hands
// to the client in change lists.
//
//   Graphics::Message::ChangeAction::Modified   // 1
//   Graphics::Message::ChangeAction::Modify     // the same value
//
// The change lists and the interaction code name the values Insert, Modify
// and Delete; both spellings stand for the same three values.

#include <cstdint>

namespace TarvoCore::Graphics::Message {

enum class ChangeAction : std::uint32_t {
    Inserted = 0,
    Modified = 1,
    Deleted = 2,
    Insert = Inserted,
    Modify = Modified,
    Delete = Deleted,
};

} // namespace TarvoCore::Graphics::Message
