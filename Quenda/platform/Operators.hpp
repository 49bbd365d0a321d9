/*
 * Connects publishers to closures. A sink subscribes itself, asks for unlimited demand and runs
 * its closures until completion or cancel; a map puts a small subscriber between upstream and
 * downstream that changes values and passes everything else through. The sink's mutex guards its
 * subscription and done flag, and is released before closures, requests or cancels run, since
 * these can call back into the sink.
 */
#pragma once

// The two operators the kit uses: `sink` subscribes closures with unlimited
// demand and answers the cancellable that ends the subscription; `map`
// publishes each upstream value transformed.
//
//   AnyCancellable c = sink(map<double>(publisher, [](Control* c) { return c->doubleValue(); }),
//                           [](double v) { ... });

#include "Quenda/platform/Cancellable.hpp"
#include "Quenda/platform/Publisher.hpp"

#include <functional>
#include <memory>
#include <mutex>
#include <utility>

namespace Quenda::Platform {

// The subscriber behind `sink`: asks for unlimited values, runs the closures,
// and lets go of the subscription on completion or cancel.
template <typename Input, typename Failure = Never>
class Sink : public Subscriber<Input, Failure>, public Cancellable {
public:
    Sink(std::function<void(const Input&)> onValue, std::function<void(const Completion<Failure>&)> onCompletion)
        : onValue_(std::move(onValue)), onCompletion_(std::move(onCompletion)) {}

    void receive(SubscriptionRef subscription) override {
        {
            std::lock_guard lock(mutex_);
            // The done flag covers a sink cancelled before its subscription arrived: the late
            // subscription is cancelled and no values are requested.
            if (subscription_ || done_) {
                // One subscription per sink.
                subscription->cancel();
                return;
            }
            subscription_ = subscription;
        }
        // A publisher may deliver values inside request. Each one locks the mutex again, which
        // would deadlock if it were still held here.
        subscription->request(Demand::unlimited());
    }
    Demand receive(const Input& value) override {
        {
            std::lock_guard lock(mutex_);
            if (done_)
                return Demand::none();
        }
        // Running unlocked lets the closure cancel its own sink.
        if (onValue_)
            onValue_(value);
        // Unlimited demand was already requested, so there is nothing to add per value.
        return Demand::none();
    }
    void receive(const Completion<Failure>& completion) override {
        {
            std::lock_guard lock(mutex_);
            if (done_)
                return;
            // Set under the lock, so the completion closure runs at most once, and not at all when
            // cancel came first.
            done_ = true;
            subscription_.reset();
        }
        if (onCompletion_)
            onCompletion_(completion);
    }
    void cancel() override {
        SubscriptionRef subscription;
        {
            std::lock_guard lock(mutex_);
            done_ = true;
            // Moving the subscription out lets it be cancelled after unlocking, and a second
            // cancel finds none left.
            subscription = std::move(subscription_);
            subscription_.reset();
        }
        if (subscription)
            subscription->cancel();
    }

private:
    std::mutex mutex_;
    std::function<void(const Input&)> onValue_;
    std::function<void(const Completion<Failure>&)> onCompletion_;
    SubscriptionRef subscription_;
    bool done_ = false;
};

template <typename P>
[[nodiscard]] AnyCancellable sink(const std::shared_ptr<P>& publisher,
                                  std::function<void(const typename P::OutputType&)> onValue,
                                  std::function<void(const Completion<typename P::FailureType>&)> onCompletion = nullptr) {
    using Output = typename P::OutputType;
    using Failure = typename P::FailureType;
    auto subscriber = std::make_shared<Sink<Output, Failure>>(std::move(onValue), std::move(onCompletion));
    // A null publisher still yields a cancellable, over a sink that receives nothing.
    if (publisher)
        publisher->subscribe(subscriber);
    return AnyCancellable(std::shared_ptr<Cancellable>(subscriber));
}

template <typename Input, typename Output, typename Failure = Never>
class Map : public Publisher<Output, Failure> {
public:
    Map(std::shared_ptr<Publisher<Input, Failure>> upstream, std::function<Output(const Input&)> transform)
        : upstream_(std::move(upstream)), transform_(std::move(transform)) {}

    // Nothing reaches upstream until someone subscribes. Each subscriber gets its own Inner with
    // its own copy of the transform, so state held by value in the callable is not shared between
    // subscriptions.
    void subscribe(std::shared_ptr<Subscriber<Output, Failure>> subscriber) override {
        if (upstream_ && subscriber)
            upstream_->subscribe(std::make_shared<Inner>(std::move(subscriber), transform_));
    }

private:
    class Inner : public Subscriber<Input, Failure> {
    public:
        Inner(std::shared_ptr<Subscriber<Output, Failure>> downstream, std::function<Output(const Input&)> transform)
            : downstream_(std::move(downstream)), transform_(std::move(transform)) {}
        // The subscription passes through untouched, so the downstream's requests and cancel go
        // straight to upstream.
        void receive(SubscriptionRef subscription) override { downstream_->receive(std::move(subscription)); }
        // One value in gives one value out, so the downstream's demand can be returned unchanged.
        Demand receive(const Input& value) override { return downstream_->receive(transform_(value)); }
        void receive(const Completion<Failure>& completion) override { downstream_->receive(completion); }

    private:
        std::shared_ptr<Subscriber<Output, Failure>> downstream_;
        std::function<Output(const Input&)> transform_;
    };

    std::shared_ptr<Publisher<Input, Failure>> upstream_;
    std::function<Output(const Input&)> transform_;
};

// Output comes first because it cannot be deduced: callers write map<double>(publisher, closure)
// and the other two types follow from the arguments. P must convert to a Publisher of its own
// output and failure types.
template <typename Output, typename P, typename Transform>
[[nodiscard]] std::shared_ptr<Publisher<Output, typename P::FailureType>> map(const std::shared_ptr<P>& upstream,
                                                                             Transform transform) {
    using Input = typename P::OutputType;
    using Failure = typename P::FailureType;
    return std::make_shared<Map<Input, Output, Failure>>(std::shared_ptr<Publisher<Input, Failure>>(upstream),
                                                         std::function<Output(const Input&)>(std::move(transform)));
}

} // namespace Quenda::Platform
