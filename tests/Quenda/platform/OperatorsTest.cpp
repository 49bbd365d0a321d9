#include "Quenda/platform/Operators.hpp"

#include "Quenda/platform/PassthroughSubject.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Quenda::Platform;

TEST(Operators, SinkAndMapDeliverUntilCancelled) {
    auto subject = makePassthroughSubject<int>();
    std::vector<std::string> texts;
    int finished = 0;
    AnyCancellable c = sink(map<std::string>(subject, [](int v) { return std::to_string(v * 10); }),
                            [&](const std::string& t) { texts.push_back(t); },
                            [&](const Completion<Never>& done) { finished += done.isFinished() ? 1 : 0; });
    subject->send(1);
    subject->send(2);
    EXPECT_EQ(texts, (std::vector<std::string>{"10", "20"}));
    c.cancel();
    EXPECT_EQ(subject->subscriberCount(), 0u);
    subject->send(3);
    subject->send(Completion<Never>::finished());
    EXPECT_EQ(texts.size(), 2u);
    EXPECT_EQ(finished, 0);

    AnyCancellable d = sink(subject, [&](const int&) { texts.push_back("late"); },
                            [&](const Completion<Never>&) { ++finished; });
    EXPECT_EQ(finished, 1);
}
