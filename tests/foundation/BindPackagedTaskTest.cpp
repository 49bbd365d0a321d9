#include "TarvoCore/foundation/BindPackagedTask.hpp"

#include <gtest/gtest.h>

#include <future>
#include <memory>
#include <string>

namespace Functional = TarvoCore::Foundation::Functional;

namespace {

struct Printer {
    std::string written;
    void print(std::string&& text) { written += text; }
    std::size_t length(const std::string& text) const { return text.size() + written.size(); }
};

struct Counted {
    Counted(int& copies, int& moves) : copies(&copies), moves(&moves) {}
    Counted(const Counted& other) : copies(other.copies), moves(other.moves) { ++*copies; }
    Counted(Counted&& other) noexcept : copies(other.copies), moves(other.moves) { ++*moves; }
    int* copies;
    int* moves;
};

} // namespace

TEST(BindPackagedTaskTest, RvalueParameterReceivesTheStoredObject) {
    int copies = 0;
    int moves = 0;
    const Counted* received = nullptr;
    auto closure = Functional::BindPackagedTask([&received](Counted&& stored) { received = &stored; },
                                                Counted(copies, moves));
    const int movesAfterBind = moves;
    closure();
    // Passed by reference to the stored object: no copy, no further move.
    EXPECT_EQ(copies, 0);
    EXPECT_EQ(moves, movesAfterBind);
    EXPECT_NE(received, nullptr);

    // An lvalue argument is copied once into the closure, never again.
    Counted kept(copies, moves);
    auto byCopy = Functional::BindPackagedTask([](const Counted&) {}, kept);
    byCopy();
    EXPECT_EQ(copies, 1);
}

TEST(BindPackagedTaskTest, ArgumentsAreCopiedAtBindTime) {
    std::string text = "before";
    auto closure = Functional::BindPackagedTask([](const std::string& seen) { return seen; }, text);
    text = "after";
    EXPECT_EQ(closure(), "before");
}

TEST(BindPackagedTaskTest, MemberFunctionKeepsObjectAlive) {
    auto printer = std::make_shared<Printer>();
    std::weak_ptr<Printer> watch = printer;
    auto print = Functional::BindPackagedTask(&Printer::print, printer, std::string("entry\n"));
    auto length = Functional::BindPackagedTask(&Printer::length, printer, std::string("abc"));
    printer.reset();
    ASSERT_FALSE(watch.expired());
    print();
    EXPECT_EQ(length(), 9u);
    EXPECT_EQ(watch.lock()->written, "entry\n");
    {
        auto gone = std::move(print);
        auto gone2 = std::move(length);
    }
    EXPECT_TRUE(watch.expired());
}

TEST(BindPackagedTaskTest, MoveOnlyArgumentsMakeAPackagedTask) {
    std::promise<int> promise;
    std::future<int> input = promise.get_future();
    std::packaged_task<int()> task(
        Functional::BindPackagedTask([](std::future<int>&& f) { return f.get() * 2; }, std::move(input)));
    std::future<int> output = task.get_future();
    promise.set_value(21);
    task();
    EXPECT_EQ(output.get(), 42);
    static_assert(std::is_same_v<Functional::BoundResult<int (*)(int), int>, int>);
}
