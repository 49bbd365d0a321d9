/*
 * Checks how a dotted notification name becomes the interface, member and object path of a D-Bus
 * signal, and how the signal's arguments are read back as a text, as no object or as some other
 * object. Both run on tables of inputs without a bus.
 */
#include "docktile/DistributedNotifications.hpp"

#include <gio/gio.h>
#include <gtest/gtest.h>

namespace TarvoDockTile {
namespace {

TEST(DistributedNotificationsTest, SplitsANameAtItsLastDot)
{
    EXPECT_EQ(signalAddressOf("com.dravik.tarvo.ShowCanvasApplicationIcon"),
              (SignalAddress{"com.dravik.tarvo", "ShowCanvasApplicationIcon", "/com/dravik/tarvo"}));
    EXPECT_EQ(signalAddressOf("a.b.C"), (SignalAddress{"a.b", "C", "/a/b"}));
    // The interface part needs two or more elements, none empty or starting with a digit, and the
    // member allows no dash.
    const char* refused[] = {"NoDot", "single.Member", "com.dravik.", ".Member", "com..tarvo.Member",
                             "com.dravik.tarvo.Has-Dash", "com.9dravik.Member", ""};
    for (const char* name : refused)
        EXPECT_EQ(signalAddressOf(name), std::nullopt) << name;
}

TEST(DistributedNotificationsTest, ReadsTheObjectFromTheSignalsArguments)
{
    struct Case {
        const char* arguments; // GVariant text; null: no tuple at all
        NotificationObject expected;
    };
    const Case cases[] = {
        {"('/tmp/icon.png',)", std::string("/tmp/icon.png")},
        {"('',)", std::string()},
        {"()", NoObject{}},
        {nullptr, NoObject{}},
        {"(int32 5,)", OtherObject{}},
        {"(objectpath '/a',)", OtherObject{}},
        {"(<'/tmp/icon.png'>,)", OtherObject{}},
        {"('/tmp/a.png', '/tmp/b.png')", OtherObject{}},
    };
    for (const Case& c : cases) {
        // A newly parsed GVariant is floating; sinking it gives the test a reference of its own to
        // release below.
        GVariant* arguments = c.arguments ? g_variant_ref_sink(g_variant_new_parsed(c.arguments)) : nullptr;
        EXPECT_EQ(notificationObjectOf(arguments), c.expected) << (c.arguments ? c.arguments : "none");
        if (arguments != nullptr)
            g_variant_unref(arguments);
    }
}

} // namespace
} // namespace TarvoDockTile
