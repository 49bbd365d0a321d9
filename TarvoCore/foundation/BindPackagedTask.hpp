#pragma once

// Binding of a callable and its arguments into one move-only closure, the
// form in which work is packaged for queues.
//
// Usage:
//   namespace Functional = TarvoCore::Foundation::Functional;
//   auto closure = Functional::BindPackagedTask(&Impl::print, implSharedPtr, std::move(text));
//   std::packaged_task<void()> task(std::move(closure));
//
// The closure holds decayed copies of the callable and of every argument
// (moved in where the caller passed an rvalue). Calling it invokes the
// callable with the stored arguments passed as rvalues, so a parameter taken
// by rvalue reference receives the stored object itself and one taken by
// constant reference sees the stored copy. For a pointer to a member function
// the first argument is the object; pass it as a std::shared_ptr so the
// closure keeps the object alive until the closure is destroyed. The closure
// is move-only when any stored value is, and is meant to be called once.
//
// Failure contract: binding throws only what copying or moving the callable
// and the arguments throws; calling throws what the callable throws. A
// second call may see stored values the first call moved from: nothing
// checks for it.

#include <functional>
#include <tuple>
#include <type_traits>
#include <utility>

namespace TarvoCore::Foundation::Functional {

template <typename Callable, typename... Arguments>
class BoundTask {
public:
    using Result = std::invoke_result_t<Callable, Arguments&&...>;

    template <typename C, typename... A>
        requires(!std::is_same_v<std::remove_cvref_t<C>, BoundTask>)
    explicit BoundTask(C&& callable, A&&... arguments)
        : callable(std::forward<C>(callable)), arguments(std::forward<A>(arguments)...) {}

    Result operator()() {
        return std::apply(
            [this](Arguments&... stored) -> Result {
                return std::invoke(std::move(callable), std::move(stored)...);
            },
            arguments);
    }

private:
    Callable callable;
    std::tuple<Arguments...> arguments;
};

template <typename Callable, typename... Arguments>
[[nodiscard]] BoundTask<std::decay_t<Callable>, std::decay_t<Arguments>...>
BindPackagedTask(Callable&& callable, Arguments&&... arguments) {
    return BoundTask<std::decay_t<Callable>, std::decay_t<Arguments>...>(
        std::forward<Callable>(callable), std::forward<Arguments>(arguments)...);
}

// The result type of calling the closure of BindPackagedTask(callable, arguments...).
template <typename Callable, typename... Arguments>
using BoundResult = typename BoundTask<std::decay_t<Callable>, std::decay_t<Arguments>...>::Result;

} // namespace TarvoCore::Foundation::Functional
