#include "Quenda/Alerts.hpp"

#include <gtest/gtest.h>

using namespace Quenda;
using namespace Quenda::Platform;

namespace {

struct AnswerScope {
    explicit AnswerScope(long answer, std::vector<std::string>* buttons = nullptr) {
        Alert::responder = [answer, buttons](const Alert& alert) {
            if (buttons)
                *buttons = alert.buttons();
            return answer;
        };
    }
    ~AnswerScope() { Alert::responder = nullptr; }
};

class TitledAlert : public Alert {};

} // namespace

TEST(Alerts, MakeAlertHasTheTextsAndNoButtons) {
    const auto alert = makeAlert<TitledAlert>("Message", "Details");
    EXPECT_EQ(alert->messageText, "Message");
    EXPECT_EQ(alert->informativeText, "Details");
    EXPECT_TRUE(alert->buttons().empty());
}

TEST(Alerts, ShowRunsOneButton) {
    std::vector<std::string> buttons;
    AnswerScope scope(1000, &buttons);
    showAlert("Saved", "Written.", "OK");
    EXPECT_EQ(buttons, (std::vector<std::string>{"OK"}));
}

TEST(Alerts, ConfirmRunsTheActionOnlyForTheFirstButton) {
    struct Case {
        long answer;
        int runs;
    };
    for (const Case c : {Case{1000, 1}, Case{1001, 0}, Case{-1000, 0}}) {
        std::vector<std::string> buttons;
        AnswerScope scope(c.answer, &buttons);
        int runs = 0;
        confirm("Delete?", "No undo.", "Delete", [&] { ++runs; });
        EXPECT_EQ(runs, c.runs) << c.answer;
        EXPECT_EQ(buttons, (std::vector<std::string>{"Delete", "Cancel"}));
    }
}
