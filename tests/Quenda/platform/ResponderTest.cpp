#include "Quenda/platform/Responder.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Quenda::Platform;

namespace {

class Link : public Responder {
public:
    Link(std::string handled, std::vector<std::string>& log) : handled(std::move(handled)), log(log) {}
    [[nodiscard]] bool respondsTo(std::string_view action) const override { return action == handled; }
    bool perform(std::string_view action, Object*) override {
        log.push_back(handled + " asked " + std::string(action));
        return action == handled;
    }
    std::string handled;
    std::vector<std::string>& log;
};

} // namespace

TEST(Responder, ActionsWalkTheChainToTheFirstThatHandlesThem) {
    std::vector<std::string> log;
    auto first = std::make_shared<Link>("a", log);
    auto second = std::make_shared<Link>("b", log);
    first->setNextResponder(second);
    EXPECT_EQ(first->responderFor("b"), second.get());
    EXPECT_EQ(first->responderFor("c"), nullptr);
    EXPECT_TRUE(first->tryToPerform("b", nullptr));
    EXPECT_EQ(log, (std::vector<std::string>{"a asked b", "b asked b"}));
    EXPECT_FALSE(first->tryToPerform("c", nullptr));
    EXPECT_FALSE(Responder().acceptsFirstResponder());
    // A next responder that went away ends the chain.
    second.reset();
    EXPECT_EQ(first->nextResponder(), nullptr);
}

TEST(Responder, AddedActionMethodsReachEveryPlainResponder) {
    int performed = 0;
    Quenda::Platform::Responder::addActionMethod(
        "testResponderAction:", [&](Quenda::Platform::Responder&, Quenda::Platform::Object*) { ++performed; });
    auto responder = std::make_shared<Quenda::Platform::Responder>();
    EXPECT_TRUE(responder->respondsTo("testResponderAction:"));
    EXPECT_TRUE(responder->tryToPerform("testResponderAction:", nullptr));
    EXPECT_EQ(performed, 1);
    Quenda::Platform::Responder::addActionMethod("testResponderAction:", nullptr);
    EXPECT_FALSE(responder->tryToPerform("testResponderAction:", nullptr));
}
