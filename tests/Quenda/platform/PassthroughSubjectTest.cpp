#include "Quenda/platform/PassthroughSubject.hpp"


#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Quenda::Platform;

namespace {

// Asks for `initial` values, then for `perValue` more with each one.
struct Recorder : Subscriber<int, std::string> {
    Recorder(Demand initial, Demand perValue) : initial(initial), perValue(perValue) {}
    void receive(SubscriptionRef s) override {
        subscription = s;
        s->request(initial);
    }
    Demand receive(const int& v) override {
        values.push_back(v);
        return perValue;
    }
    void receive(const Completion<std::string>& c) override { completions.push_back(c.failure.value_or("finished")); }
    Demand initial;
    Demand perValue;
    SubscriptionRef subscription;
    std::vector<int> values;
    std::vector<std::string> completions;
};

} // namespace

TEST(PassthroughSubject, DeliversAsFarAsEachDemandReaches) {
    auto subject = makePassthroughSubject<int, std::string>();
    auto two = std::make_shared<Recorder>(Demand::max(2), Demand::none());
    auto growing = std::make_shared<Recorder>(Demand::max(1), Demand::max(1));
    subject->subscribe(two);
    subject->subscribe(growing);
    for (int v : {1, 2, 3})
        subject->send(v);
    EXPECT_EQ(two->values, (std::vector<int>{1, 2}));
    EXPECT_EQ(growing->values, (std::vector<int>{1, 2, 3}));
    two->subscription->request(Demand::max(1));
    subject->send(4);
    EXPECT_EQ(two->values, (std::vector<int>{1, 2, 4}));
}

TEST(PassthroughSubject, CompletionEndsEverySubscriptionAndReachesLateSubscribers) {
    auto subject = makePassthroughSubject<int, std::string>();
    auto early = std::make_shared<Recorder>(Demand::unlimited(), Demand::none());
    subject->subscribe(early);
    subject->send(Completion<std::string>::failed("broken"));
    subject->send(Completion<std::string>::finished());
    subject->send(5);
    EXPECT_TRUE(early->values.empty());
    EXPECT_EQ(early->completions, std::vector<std::string>{"broken"});
    EXPECT_EQ(subject->subscriberCount(), 0u);

    auto late = std::make_shared<Recorder>(Demand::unlimited(), Demand::none());
    subject->subscribe(late);
    EXPECT_EQ(late->completions, std::vector<std::string>{"broken"});
}

TEST(PassthroughSubject, GoingAwayLetsGoOfSubscribersThatKeepTheirSubscription) {
    std::weak_ptr<Recorder> watched;
    {
        auto subject = makePassthroughSubject<int, std::string>();
        auto recorder = std::make_shared<Recorder>(Demand::unlimited(), Demand::none());
        subject->subscribe(recorder);
        watched = recorder;
    }
    EXPECT_TRUE(watched.expired());
}
