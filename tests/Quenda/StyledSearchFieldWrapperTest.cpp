/*
 * Checks the search field wrapper in both directions: an update puts the bound text into the
 * field, and the field's action writes its text back. makeNSView only builds and styles the field;
 * updateNSView gives it the text, the target and the action, so it has to run before anything can
 * be sent.
 */
#include "Quenda/StyledSearchFieldWrapper.hpp"

#include "Quenda/platform/Application.hpp"

#include <gtest/gtest.h>

#include <vector>

using namespace Quenda;
using namespace Quenda::Platform;

namespace {

// The binding captures this, so a Host must outlive the wrapper. The log keeps each write, repeats
// included, which the text alone could not show.
struct Host {
    std::string text;
    std::vector<std::string> written;
    Binding<std::string> binding() {
        return {[this] { return text; }, [this](std::string v) {
                    text = v;
                    written.push_back(std::move(v));
                }};
    }
};

} // namespace

TEST(StyledSearchFieldWrapper, TheFieldIsSmallDarkAndNotCentred) {
    Host host;
    const StyledSearchFieldWrapper wrapper{host.binding(), "Filter"};
    StyledSearchFieldWrapper::Context context{wrapper.makeCoordinator()};
    const auto field = wrapper.makeNSView(context);
    const auto cell = field->styledCell();
    EXPECT_EQ(cell->controlSize, TextFieldCell::smallSize);
    EXPECT_EQ(cell->font->pointSize(), 11);
    EXPECT_EQ(cell->placeholderString(), "Filter");
    EXPECT_EQ(cell->bezelStyle, TextFieldCell::roundedBezel);
    EXPECT_EQ(field->appearance, "NSAppearanceNameDarkAqua");
    EXPECT_FALSE(field->verticallyCenter());
    EXPECT_FALSE(cell->verticallyCenter);
    // A field that has been made but not yet updated has no action.
    EXPECT_TRUE(field->action.empty());
}

TEST(StyledSearchFieldWrapper, UpdatesShowTheBindingAndActionsWriteTheWholeText) {
    Host host;
    host.text = "le";
    const StyledSearchFieldWrapper wrapper{host.binding(), "Filter"};
    StyledSearchFieldWrapper::Context context{wrapper.makeCoordinator()};
    const auto field = wrapper.makeNSView(context);
    wrapper.updateNSView(*field, context);
    EXPECT_EQ(field->stringValue(), "le");
    EXPECT_EQ(field->target(), context.coordinator);
    EXPECT_EQ(field->action, "filterContents:");
    field->setStringValue("leaf");
    ASSERT_TRUE(field->sendAction());
    // Sent twice with the same text to show that repeats are not filtered out: each action writes
    // the full string.
    ASSERT_TRUE(field->sendAction());
    EXPECT_EQ(host.written, (std::vector<std::string>{"leaf", "leaf"}));
    // A new placeholder leaves the existing field alone.
    const StyledSearchFieldWrapper renamed{host.binding(), "Find"};
    // The placeholder is taken when a field is made. An update through the renamed wrapper
    // therefore keeps "Filter", and only a newly made field shows "Find".
    renamed.updateNSView(*field, context);
    EXPECT_EQ(field->styledCell()->placeholderString(), "Filter");
    EXPECT_EQ(renamed.makeNSView(context)->styledCell()->placeholderString(), "Find");
}
