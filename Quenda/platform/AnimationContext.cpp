/*
 * Keeps one process-wide stack of animation groupings. Opening pushes a context with the default
 * duration, not the outer one's; closing logs the duration it ended with.
 */
#include "Quenda/platform/AnimationContext.hpp"

#include "Quenda/platform/MainThread.hpp"

namespace Quenda::Platform {

namespace {

struct Stack {
    AnimationContext base;
    std::vector<AnimationContext> open;
    std::vector<double> closed;
};

Stack& stack() {
    static Stack held;
    return held;
}

} // namespace

AnimationContext& AnimationContext::current() {
    requireMainThread("NSAnimationContext.current");
    Stack& s = stack();
    // The reference points into a vector once a grouping is open, so a later beginGrouping or
    // endGrouping can leave it dangling; fetch it anew.
    return s.open.empty() ? s.base : s.open.back();
}

void AnimationContext::beginGrouping() {
    requireMainThread("NSAnimationContext.beginGrouping");
    stack().open.emplace_back();
}

void AnimationContext::endGrouping() {
    requireMainThread("NSAnimationContext.endGrouping");
    Stack& s = stack();
    if (s.open.empty())
        return;
    s.closed.push_back(s.open.back().duration);
    s.open.pop_back();
}

const std::vector<double>& AnimationContext::closedGroupings() {
    return stack().closed;
}

std::size_t AnimationContext::openGroupings() {
    return stack().open.size();
}

} // namespace Quenda::Platform
