#pragma once
// The kind of a change that the canvas reports and the client applies.
//
//   Graphics::Message::ChangeAction::Modify   // 1

#include <cstdint>

namespace TarvoCore::Graphics::Message {

enum class ChangeAction : std::uint32_t {
    Insert = 0,
    Modify = 1,
    Delete = 2,
};

} // namespace TarvoCore::Graphics::Message
