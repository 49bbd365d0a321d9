// Material targets: the name kept byte for byte, and the list-item unwrap
// refusing objects of other classes.

#include "TarvoCore/api/TarvoCoreDataLayerTarget.hpp"

#include "TarvoCore/api/TarvoCoreDataLayerMasking.hpp"
#include "TarvoCoreDataTestSupport.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace TarvoTest::Api;

// The name is checked at both ends, through the getter and as raw bytes in the record, since a
// getter alone could hide a conversion on the way in.
TEST(TarvoCoreDataLayerTarget, TheNameIsKeptAsGivenAndNilStoresTheEmptyName) {
    const auto target = TarvoCoreDataLayerTarget::init();
    EXPECT_EQ(target->name(), "");
    EXPECT_TRUE(target->key()->isValid());
    target->setName("Überschrift – 見出し");
    EXPECT_EQ(target->name(), "Überschrift – 見出し");
    // The literal is split after \x9C because a hex escape takes in all hex digits that follow,
    // and the b and e of "berschrift" are hex digits.
    EXPECT_EQ(target->impl()->name, "\xC3\x9C" "berschrift \xE2\x80\x93 \xE8\xA6\x8B\xE5\x87\xBA\xE3\x81\x97");
    // Nil is not kept as nil: it clears the name, which then reads as an empty string.
    target->setName(std::nullopt);
    EXPECT_EQ(target->name(), "");
    // Stored bytes that are not UTF-8 read nil.
    target->impl()->name = "\xFF\xFE";
    // The bytes FF and FE never occur in UTF-8. The getter reports nil for them, which keeps an
    // undecodable name distinct from an empty one.
    EXPECT_EQ(target->name(), std::nullopt);
}

TEST(TarvoCoreDataLayerTarget, TheListItemUnwrapSharesTheElementAndRefusesOtherClasses) {
    const auto target = TarvoCoreDataLayerTarget::init();
    // The unwrap returns the target's own record, not a copy, so a list built from it shares the
    // element.
    EXPECT_EQ(TarvoCoreDataUnwrapLayerTargetListItem(target.get()), target->impl());

    const auto masking = TarvoCoreDataLayerMasking::init();
    struct Case {
        const TarvoCoreObject* given;
        const char* name;
    };
    // The second member is the class name expected in the failure. A null pointer has no class and
    // is reported as "(null)".
    const Case cases[] = {{masking.get(), "TarvoCoreDataLayerMasking"}, {nullptr, "(null)"}};
    for (const Case& entry : cases) {
        expectUnwrapFailure([&] { (void)TarvoCoreDataUnwrapLayerTargetListItem(entry.given); }, entry.name,
                            "std::decay_t<decltype(object.impl)> TarvoCoreDataUnwrapLayerTargetListItem(id  _Nonnull "
                            "__strong)");
    }
}

} // namespace
