#pragma once

// A subject that passes each value it is sent to its current subscribers, as
// far as each one's demand reaches (a value meeting no demand is dropped for
// that subscriber), and ends every subscription with its completion.
// Subscribers that arrive after the completion get it at once. Sending is
// safe from any thread; the subscribers run on the sending thread. When the
// subject goes away its subscriptions let go of their subscribers (nothing
// can reach them any more), which ends the cycle of a subscriber that keeps
// its subscription.
//
//   auto subject = std::make_shared<PassthroughSubject<int>>();
//   AnyCancellable c = sink(subject, [](int v) { ... });
//   subject->send(3);
//   subject->send(Completion<Never>::finished());

#include "Quenda/platform/Publisher.hpp"

#include <algorithm>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace Quenda::Platform {

template <typename Output, typename Failure = Never>
class PassthroughSubject : public Publisher<Output, Failure>,
                           public std::enable_shared_from_this<PassthroughSubject<Output, Failure>> {
public:
    using SubscriberRef = std::shared_ptr<Subscriber<Output, Failure>>;

    PassthroughSubject() = default;
    PassthroughSubject(const PassthroughSubject&) = delete;
    PassthroughSubject& operator=(const PassthroughSubject&) = delete;
    ~PassthroughSubject() override {
        for (const auto& conduit : conduits_)
            conduit->release();
    }

    void subscribe(SubscriberRef subscriber) override {
        if (!subscriber)
            return;
        std::unique_lock lock(mutex_);
        if (completion_) {
            const Completion<Failure> completion = *completion_;
            lock.unlock();
            subscriber->receive(std::make_shared<Conduit>(std::weak_ptr<PassthroughSubject>(), nullptr));
            subscriber->receive(completion);
            return;
        }
        auto conduit = std::make_shared<Conduit>(this->weak_from_this(), subscriber);
        conduits_.push_back(conduit);
        lock.unlock();
        subscriber->receive(conduit);
    }

    void send(const Output& value) {
        for (const auto& conduit : snapshot())
            conduit->deliver(value);
    }

    void send(const Completion<Failure>& completion) {
        std::vector<std::shared_ptr<Conduit>> conduits;
        {
            std::lock_guard lock(mutex_);
            if (completion_)
                return;
            completion_ = completion;
            conduits.swap(conduits_);
        }
        for (const auto& conduit : conduits)
            conduit->finish(completion);
    }

    // The number of live subscriptions.
    [[nodiscard]] std::size_t subscriberCount() const {
        std::lock_guard lock(mutex_);
        return conduits_.size();
    }

private:
    class Conduit : public Subscription {
    public:
        Conduit(std::weak_ptr<PassthroughSubject> subject, SubscriberRef subscriber)
            : subject_(std::move(subject)), subscriber_(std::move(subscriber)) {}

        void request(Demand demand) override {
            std::lock_guard lock(mutex_);
            demand_ += demand;
        }

        void cancel() override {
            SubscriberRef released;
            {
                std::lock_guard lock(mutex_);
                released = std::move(subscriber_);
                subscriber_.reset();
            }
            if (auto subject = subject_.lock())
                subject->remove(this);
        }

        void deliver(const Output& value) {
            SubscriberRef subscriber;
            {
                std::lock_guard lock(mutex_);
                if (!subscriber_ || demand_.isNone())
                    return;
                demand_.consumeOne();
                subscriber = subscriber_;
            }
            const Demand more = subscriber->receive(value);
            std::lock_guard lock(mutex_);
            demand_ += more;
        }

        // Drops the subscriber without telling it anything.
        void release() {
            SubscriberRef released;
            std::lock_guard lock(mutex_);
            released = std::move(subscriber_);
            subscriber_.reset();
        }

        void finish(const Completion<Failure>& completion) {
            SubscriberRef subscriber;
            {
                std::lock_guard lock(mutex_);
                subscriber = std::move(subscriber_);
                subscriber_.reset();
            }
            if (subscriber)
                subscriber->receive(completion);
        }

    private:
        std::mutex mutex_;
        std::weak_ptr<PassthroughSubject> subject_;
        SubscriberRef subscriber_;
        Demand demand_ = Demand::none();
    };

    [[nodiscard]] std::vector<std::shared_ptr<Conduit>> snapshot() const {
        std::lock_guard lock(mutex_);
        return conduits_;
    }

    void remove(const Conduit* conduit) {
        std::lock_guard lock(mutex_);
        std::erase_if(conduits_, [conduit](const auto& held) { return held.get() == conduit; });
    }

    mutable std::mutex mutex_;
    std::vector<std::shared_ptr<Conduit>> conduits_;
    std::optional<Completion<Failure>> completion_;
};

template <typename Output, typename Failure = Never>
[[nodiscard]] std::shared_ptr<PassthroughSubject<Output, Failure>> makePassthroughSubject() {
    return std::make_shared<PassthroughSubject<Output, Failure>>();
}

} // namespace Quenda::Platform
