/*
 * Checks that receiveOnMainThread passes subscription, values and completion to its subscriber on
 * the main thread. What is sent on the main thread arrives before send returns; what is sent from
 * a pool thread is queued on MainQueue and arrives once the test runs that queue. The tests wait
 * for pool work with get(), which does not run the queue, so they can look at the state between
 * sending and delivery. Recorder holds its subscription, so the tests end with release to undo
 * that.
 */
#include "Quenda/ReceiveOnMainThread.hpp"

#include "Quenda/platform/Operators.hpp"
#include "Quenda/platform/PassthroughSubject.hpp"

#include "TarvoCore/foundation/Async.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <vector>

namespace Concurrency = TarvoCore::Foundation::Concurrency;
using namespace Quenda::Platform;

namespace {

// Records what reaches it and on which thread; asks for one value only.
struct Recorder : Subscriber<int> {
    void receive(SubscriptionRef s) override {
        // Kept before the request is made, so the subscription is already in place if the request
        // delivers at once.
        subscription = s;
        s->request(Demand::max(1));
    }
    Demand receive(const int& v) override {
        values.push_back(v);
        // Once false it stays false, so a single value on a wrong thread is remembered.
        allOnMain = allOnMain && isMainThread();
        // Adds nothing to the demand of one value made at the start.
        return Demand::none();
    }
    void receive(const Completion<Never>&) override { ++completions; }
    SubscriptionRef subscription;
    std::vector<int> values;
    int completions = 0;
    bool allOnMain = true;
};

// Ends the subscription and lets go of it (a subscriber that keeps its
// subscription holds it alive).
void release(Recorder& recorder) {
    if (recorder.subscription)
        recorder.subscription->cancel();
    recorder.subscription.reset();
}

// Runs the main queue until the condition holds, and returns whether it did. The limit of 30
// seconds turns a lost value into a failed test instead of a hang.
bool turnUntil(const std::function<bool()>& condition) {
    return Concurrency::MainQueue::shared().runUntil(condition, std::chrono::seconds(30));
}

} // namespace

TEST(ReceiveOnMainThread, OnTheMainThreadValuesArriveBeforeSendReturns) {
    auto subject = makePassthroughSubject<int>();
    auto recorder = std::make_shared<Recorder>();
    Quenda::receiveOnMainThread(subject)->subscribe(recorder);
    ASSERT_TRUE(recorder->subscription);
    // The subscriber asked for one value; the upstream was granted unlimited
    // demand with each value, so all three arrive.
    for (int v : {1, 2, 3})
        subject->send(v);
    EXPECT_EQ(recorder->values, (std::vector<int>{1, 2, 3}));
    subject->send(Completion<Never>::finished());
    EXPECT_EQ(recorder->completions, 1);
    // Nothing went through the queue: delivery was direct.
    EXPECT_EQ(Concurrency::MainQueue::shared().pendingCount(), 0u);
    release(*recorder);
}

TEST(ReceiveOnMainThread, FromAPoolThreadValuesArriveLaterOnTheMainThreadInOrder) {
    auto subject = makePassthroughSubject<int>();
    auto recorder = std::make_shared<Recorder>();
    Quenda::receiveOnMainThread(subject)->subscribe(recorder);
    Concurrency::Async([&] {
        for (int v : {7, 8, 9})
            subject->send(v);
    }).get();
    // The sends are over, yet nothing has arrived, because the main queue has not run.
    EXPECT_TRUE(recorder->values.empty());
    EXPECT_TRUE(turnUntil([&] { return recorder->values.size() == 3; }));
    EXPECT_EQ(recorder->values, (std::vector<int>{7, 8, 9}));
    EXPECT_TRUE(recorder->allOnMain);
    release(*recorder);
}

TEST(ReceiveOnMainThread, AfterTheCancelStepNothingArrivesNotEvenEarlierQueuedSteps) {
    auto subject = makePassthroughSubject<int>();
    auto recorder = std::make_shared<Recorder>();
    Quenda::receiveOnMainThread(subject)->subscribe(recorder);
    Concurrency::Async([&] {
        subject->send(1);
        subject->send(Completion<Never>::finished());
    }).get();
    // The value and the completion are both queued by now, so the cancel comes after them.
    recorder->subscription->cancel();
    // The two queued steps still run and are counted, but they find the subscription cancelled and
    // deliver nothing.
    EXPECT_EQ(Concurrency::MainQueue::shared().runPending(), 2u);
    EXPECT_TRUE(recorder->values.empty());
    EXPECT_EQ(recorder->completions, 0);
    release(*recorder);
}

TEST(ReceiveOnMainThread, SubscribingFromAPoolThreadHandsTheSubscriptionOverOnTheMainThread) {
    auto subject = makePassthroughSubject<int>();
    auto recorder = std::make_shared<Recorder>();
    auto onMain = Quenda::receiveOnMainThread(subject);
    Concurrency::Async([&] { onMain->subscribe(recorder); }).get();
    // Even the subscription waits for the main queue, so a subscriber must not count on having it
    // when subscribe returns on a pool thread.
    EXPECT_FALSE(recorder->subscription);
    EXPECT_TRUE(turnUntil([&] { return recorder->subscription != nullptr; }));
    // The demand request went to the upstream on the main thread.
    subject->send(4);
    EXPECT_EQ(recorder->values, std::vector<int>{4});
    release(*recorder);
}
