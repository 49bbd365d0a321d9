#pragma once

// A publisher that moves all traffic between an upstream publisher and its
// subscriber onto the main thread: the subscription, values, completion,
// demand requests and cancellation. A step that already happens on the main
// thread runs at once, before the call returns; a step from another thread
// is queued on the main queue and runs there later, in queueing order.
//
//   auto onMain = Quenda::receiveOnMainThread(subject);
//   AnyCancellable c = sink(onMain, [](int v) { /* on the main thread */ });
//
// The upstream is granted unlimited demand with every value, whatever the
// subscriber asks for. Once the cancel step has run, the value and
// completion steps that run after it deliver nothing, also those queued
// before it. Values, completions and demands are copied into their steps.

#include "Quenda/platform/MainThread.hpp"
#include "Quenda/platform/Publisher.hpp"

#include <memory>
#include <utility>

namespace Quenda {

template <typename Upstream>
class ReceiveOnMainThread : public Platform::Publisher<typename Upstream::OutputType, typename Upstream::FailureType> {
public:
    using Output = typename Upstream::OutputType;
    using Failure = typename Upstream::FailureType;

    explicit ReceiveOnMainThread(std::shared_ptr<Upstream> upstream) : upstream(std::move(upstream)) {}

    void subscribe(std::shared_ptr<Platform::Subscriber<Output, Failure>> subscriber) override {
        if (!subscriber || !upstream)
            return;
        upstream->subscribe(std::make_shared<Inner>(std::move(subscriber)));
    }

    std::shared_ptr<Upstream> upstream;

private:
    // The upstream's subscriber and the downstream's subscription at once.
    // Its state is read and written on the main thread only.
    class Inner : public Platform::Subscriber<Output, Failure>,
                  public Platform::Subscription,
                  public std::enable_shared_from_this<Inner> {
    public:
        explicit Inner(std::shared_ptr<Platform::Subscriber<Output, Failure>> subscriber)
            : subscriber_(std::move(subscriber)) {}

        void receive(Platform::SubscriptionRef subscription) override {
            Platform::runOnMainThread([self = this->shared_from_this(), subscription = std::move(subscription)] {
                self->subscription_ = subscription;
                self->subscriber_->receive(self);
            });
        }

        Platform::Demand receive(const Output& value) override {
            Platform::runOnMainThread([self = this->shared_from_this(), value] {
                if (self->subscription_)
                    (void)self->subscriber_->receive(value);
            });
            return Platform::Demand::unlimited();
        }

        void receive(const Platform::Completion<Failure>& completion) override {
            Platform::runOnMainThread([self = this->shared_from_this(), completion] {
                if (self->subscription_)
                    self->subscriber_->receive(completion);
            });
        }

        void request(Platform::Demand demand) override {
            Platform::runOnMainThread([self = this->shared_from_this(), demand] {
                if (self->subscription_)
                    self->subscription_->request(demand);
            });
        }

        void cancel() override {
            Platform::runOnMainThread([self = this->shared_from_this()] {
                if (self->subscription_)
                    self->subscription_->cancel();
                self->subscription_.reset();
            });
        }

    private:
        std::shared_ptr<Platform::Subscriber<Output, Failure>> subscriber_;
        Platform::SubscriptionRef subscription_;
    };
};

template <typename Upstream>
[[nodiscard]] std::shared_ptr<ReceiveOnMainThread<Upstream>> receiveOnMainThread(std::shared_ptr<Upstream> upstream) {
    return std::make_shared<ReceiveOnMainThread<Upstream>>(std::move(upstream));
}

} // namespace Quenda
