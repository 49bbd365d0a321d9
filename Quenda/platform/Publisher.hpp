#pragma once

// The reactive core's three roles: a publisher hands each subscriber a
// subscription, through which the subscriber asks for values (a demand) or
// cancels; the publisher then sends values, as far as the demand reaches,
// and at most one completion (finished, or a failure).
//
//   struct Printer : Subscriber<int> { ... };
//   subject->subscribe(std::make_shared<Printer>());
//
// `Never` is the failure type of publishers that never fail; `Empty` the
// output of publishers whose values carry nothing.

#include "Quenda/platform/Demand.hpp"

#include <memory>
#include <optional>
#include <utility>

namespace Quenda::Platform {

struct Never {
    friend bool operator==(Never, Never) noexcept = default;
};
struct Empty {
    friend bool operator==(Empty, Empty) noexcept = default;
};

template <typename Failure>
struct Completion {
    // None: finished; otherwise the failure.
    std::optional<Failure> failure;

    [[nodiscard]] static Completion finished() { return {}; }
    [[nodiscard]] static Completion failed(Failure error) { return {std::move(error)}; }
    [[nodiscard]] bool isFinished() const noexcept { return !failure; }
};

class Cancellable {
public:
    virtual ~Cancellable() = default;
    virtual void cancel() = 0;
};

class Subscription : public Cancellable {
public:
    virtual void request(Demand demand) = 0;
};

using SubscriptionRef = std::shared_ptr<Subscription>;

template <typename Input, typename Failure = Never>
class Subscriber {
public:
    using InputType = Input;
    using FailureType = Failure;
    virtual ~Subscriber() = default;
    virtual void receive(SubscriptionRef subscription) = 0;
    // The further demand the value adds.
    virtual Demand receive(const Input& value) = 0;
    virtual void receive(const Completion<Failure>& completion) = 0;
};

template <typename Output, typename Failure = Never>
class Publisher {
public:
    using OutputType = Output;
    using FailureType = Failure;
    virtual ~Publisher() = default;
    virtual void subscribe(std::shared_ptr<Subscriber<Output, Failure>> subscriber) = 0;
};

template <typename Output, typename Failure = Never>
using PublisherRef = std::shared_ptr<Publisher<Output, Failure>>;

} // namespace Quenda::Platform
