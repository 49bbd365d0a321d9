// Includes: the defaults of both kinds, URLs and page keys stored as given,
// unchecked enumerations, and the shared constant list with its refusal.

#include "TarvoCore/api/TarvoCoreDataPageInclude.hpp"

#include "TarvoCore/api/TarvoCoreDataPageGroup.hpp"
#include "TarvoCoreDataTestSupport.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

// Writes values that the include setters must take without judging them, then reads them back.
// Paths, enumerations and page keys are plain round trips. The constant list works differently:
// its elements stay shared with the caller, and one element of another class rejects the whole
// list. Copying an include ends that sharing, as the copy gets elements of its own under the same
// keys.
TEST(TarvoCoreDataPageTarvoInclude, ANewIncludeReadsItsDefaults) {
    const auto include = TarvoCoreDataPageTarvoInclude::init();
    EXPECT_FALSE(include->path());
    EXPECT_TRUE(include->constants().empty());
    EXPECT_EQ(include->imageFit(), TarvoCoreEnumImageFitNative);
    // Pins the named constant to the number 1. An image include starts at 0 instead, so the two
    // kinds do not share a default.
    EXPECT_EQ(include->imageFit(), 1u);
    EXPECT_EQ(include->guideVisibility(), 0u);
    EXPECT_FALSE(include->pageKey());
    const auto image = TarvoCoreDataPageImageInclude::init();
    EXPECT_FALSE(image->path());
    EXPECT_EQ(image->imageFit(), 0u);
    EXPECT_EQ(image->imageFilter(), 0u);
}

TEST(TarvoCoreDataPageTarvoInclude, PathsReadBackAsGiven) {
    const auto include = TarvoCoreDataPageTarvoInclude::init();
    const auto image = TarvoCoreDataPageImageInclude::init();
    // Confirms that the first URL is of the file kind, so the loop below covers both a file URL
    // and a web URL.
    EXPECT_TRUE(TarvoCoreURL::fileURLWithPath("/work/boards/main.tarvo").isFileURL());
    const TarvoCoreURL urls[] = {TarvoCoreURL::fileURLWithPath("/work/boards/main.tarvo"),
                                 TarvoCoreURL::URLWithString("https://a.example/board.tarvo")};
    for (const TarvoCoreURL& url : urls) {
        include->setPath(url);
        image->setPath(url);
        EXPECT_EQ(include->path(), url);
        EXPECT_EQ(image->path(), url);
    }
    // The loop's last URL is still set; this checks its text and not only the equality of two URL
    // objects.
    EXPECT_EQ(include->path().absoluteString(), "https://a.example/board.tarvo");
    // An empty URL clears the path, which then tests false as it does on a new include.
    include->setPath(TarvoCoreURL{});
    EXPECT_FALSE(include->path());
}

TEST(TarvoCoreDataPageTarvoInclude, EnumerationsAndPageKeysAreStoredUnchecked) {
    const auto include = TarvoCoreDataPageTarvoInclude::init();
    include->setImageFit(7);
    include->setGuideVisibility(TarvoCoreEnumPageGuideVisibilityFull);
    EXPECT_EQ(include->imageFit(), 7u);
    EXPECT_EQ(include->guideVisibility(), 2u);
    const auto elsewhere = TarvoCoreDataKey::uniqueKey();  // a page of another document
    include->setPageKey(elsewhere);
    EXPECT_TRUE(include->pageKey()->isEqualToKey(elsewhere.get()));
    // Null clears the page key and is not refused.
    include->setPageKey(nullptr);
    EXPECT_FALSE(include->pageKey());
    const auto image = TarvoCoreDataPageImageInclude::init();
    image->setImageFilter(TarvoCoreEnumImageFilterNearest);
    EXPECT_EQ(image->imageFilter(), 1u);
}

TEST(TarvoCoreDataPageTarvoInclude, ConstantsAreSharedAndAnotherClassIsRefused) {
    const auto include = TarvoCoreDataPageTarvoInclude::init();
    const auto first = TarvoCoreDataConstantVariant::init();
    const auto second = TarvoCoreDataConstantVariant::init();
    include->setConstants(TarvoCoreArray<TarvoCoreDataConstantVariant>{first, second});
    const auto read = include->constants();
    EXPECT_EQ(read, (TarvoCoreArray<TarvoCoreDataConstantVariant>{first, second}));
    EXPECT_EQ(include->constants(), read);
    EXPECT_EQ(include->impl()->constantList[0].get(), first->impl().get());  // the element itself
    // Remembered to show that a refused list leaves the list's own key alone, not just its
    // elements.
    const auto listKey = include->impl()->constantList.key;

    // The valid element comes first and the group second. A setter that stored elements while
    // unwrapping them would lose the old pair before it failed, so the whole list has to be
    // unwrapped before any of it is stored.
    TarvoTest::Api::expectUnwrapFailure(
        [&] { include->setConstants(TarvoCoreArray<TarvoCoreObject>{second, TarvoCoreDataPageGroup::init()}); },
        "TarvoCoreDataPageGroup",
        "std::decay_t<decltype(object.impl)> TarvoCoreDataUnwrapConstantListItem(id  _Nonnull __strong)");
    EXPECT_EQ(include->constants(), read);
    EXPECT_EQ(include->impl()->constantList.key, listKey);
}

TEST(TarvoCoreDataPageTarvoInclude, ACopyOwnsCopiesOfTheConstantsUnderTheSameKeys) {
    const auto include = TarvoCoreDataPageTarvoInclude::init();
    const auto constant = TarvoCoreDataConstantVariant::init();
    include->setConstants(TarvoCoreArray<TarvoCoreDataConstantVariant>{constant});
    const auto copy = include->copy();
    ASSERT_EQ(copy->constants().size(), 1u);
    const auto copied = copy->constants()[0];
    EXPECT_TRUE(copied->key()->isEqualToKey(constant->key().get()));
    // The keys match but the storage differs, which is what tells a copied element from a shared
    // one.
    EXPECT_NE(copied->impl().get(), constant->impl().get());
    // Writes through the copy's element. If the element were shared, the include's constant would
    // take the new key too and the check below would fail.
    copied->setKey(TarvoCoreDataKey::uniqueKey());
    EXPECT_FALSE(include->constants()[0]->key()->isEqualToKey(copied->key().get()));
}

} // namespace
