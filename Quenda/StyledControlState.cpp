/*
 * Turns a set of state flags into text, a list and a count, walking the members in rising bit
 * order so that equal values give equal results.
 */
#include "Quenda/StyledControlState.hpp"

#include <array>
#include <bit>

namespace Quenda {

namespace {

struct Member {
    StyledControlState state;
    const char* text;
};

// The order here is the order of the names in description, which the hash also reads.
constexpr std::array<Member, 8> members{{
    {StyledControlState::default_, "default"},
    {StyledControlState::disabled, "disabled"},
    {StyledControlState::selected, "selected"},
    {StyledControlState::highlighted, "highlighted"},
    {StyledControlState::focused, "focused"},
    {StyledControlState::on, "on"},
    {StyledControlState::mixed, "mixed"},
    {StyledControlState::invalid, "invalid"},
}};

} // namespace

std::span<const StyledControlState> StyledControlState::nonDefaultStates() {
    // Static because the returned span only points at this storage.
    static const std::array<StyledControlState, 7> states{disabled, selected, highlighted, focused, on, mixed, invalid};
    return states;
}

std::string StyledControlState::description() const {
    std::string text;
    for (const Member& m : members) {
        if (!contains(m.state))
            continue;
        if (!text.empty())
            text += ", ";
        text += m.text;
    }
    return text;
}

std::vector<StyledControlState> StyledControlState::elements() const {
    // Raw 0x28 gives default, highlighted, on.
    std::vector<StyledControlState> result{default_};
    for (const StyledControlState s : nonDefaultStates()) {
        if (contains(s))
            result.push_back(s);
    }
    return result;
}

int StyledControlState::specificity() const noexcept {
    // The mask drops the default bit and everything above 0x80: 0x29 becomes 0x28 and counts 2.
    return std::popcount(static_cast<std::uint64_t>(rawValue & 0xFE));
}

} // namespace Quenda
