// Build outputs and exports: defaults, values stored unchecked, the nested
// output read live and copied in, and the output list shared with the
// given objects under a new key.

#include "TarvoCore/api/TarvoCoreDataBuildExport.hpp"

#include "TarvoCoreDataTestSupport.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

namespace {

using namespace TarvoTest::Api;

namespace Data = TarvoCore::Data;
namespace Enum = TarvoCore::Enum;

// Makes an output that belongs to no export yet, with the key init() gave it. The tests use this
// to see whether an export copies the object or goes on sharing it.
[[nodiscard]] std::shared_ptr<TarvoCoreDataBuildOutput> makeOutput(double scale, const char* prefix, const char* suffix)
{
    const auto output = TarvoCoreDataBuildOutput::init();
    output->setScale(scale);
    output->setPrefix(prefix);
    output->setSuffix(suffix);
    return output;
}

TEST(TarvoCoreDataBuildOutput, ANewOutputHasScaleOneAndEmptyTexts) {
    const auto output = TarvoCoreDataBuildOutput::init();
    EXPECT_EQ(output->scale(), 1.0);
    EXPECT_EQ(output->prefix(), "");
    EXPECT_EQ(output->suffix(), "");
    output->setPrefix("icons/");
    // Passing no text clears the prefix, and it reads back as an empty string, not as a missing
    // one.
    output->setPrefix(std::nullopt);
    EXPECT_EQ(output->prefix(), "");
    output->setSuffix("@2x–hd");
    EXPECT_EQ(output->suffix(), "@2x–hd");

    // Zero, negative, infinite and tiny scales are all stored as given. The setter does not
    // validate, so code that divides or multiplies by a scale cannot rely on its range.
    const double scales[] = {0.0, -2.0, std::numeric_limits<double>::infinity(), 1e-300};
    for (double scale : scales) {
        output->setScale(scale);
        EXPECT_EQ(output->scale(), scale);
    }
    // NaN is unequal to itself, so it cannot go through the EXPECT_EQ loop above.
    output->setScale(std::numeric_limits<double>::quiet_NaN());
    EXPECT_TRUE(std::isnan(output->scale()));
}

TEST(TarvoCoreDataBuildExportSpriteSheet, ANewSheetIs512By512WithAnOutputOfScaleOne) {
    const auto sheet = TarvoCoreDataBuildExportSpriteSheet::init();
    EXPECT_EQ(sheet->size(), (TarvoCoreSize{512.0, 512.0}));
    EXPECT_EQ(sheet->padding(), 0.0);
    EXPECT_EQ(sheet->sizing(), 0u);
    EXPECT_EQ(sheet->alignment(), 0u);
    EXPECT_EQ(sheet->packing(), 0u);
    EXPECT_EQ(sheet->listing(), 0u);
    EXPECT_EQ(sheet->output()->scale(), 1.0);
    // Reading the nested output twice gives the same object, so a caller may hold on to it and
    // compare it by pointer.
    EXPECT_EQ(sheet->output(), sheet->output());
    // The nested output is an item in its own right, with a key different from the sheet's.
    EXPECT_FALSE(sheet->output()->key()->isEqualToKey(sheet->key().get()));

    sheet->setSize({100.0, 50.0});
    EXPECT_EQ(sheet->size(), (TarvoCoreSize{100.0, 50.0}));
    // A negative width and a zero height are kept, just like the negative padding below.
    sheet->setSize({-1.0, 0.0});
    EXPECT_EQ(sheet->size(), (TarvoCoreSize{-1.0, 0.0}));
    sheet->setPadding(-3.5);
    EXPECT_EQ(sheet->padding(), -3.5);
    sheet->setSizing(7);
    sheet->setAlignment(TarvoCoreEnumBuildExportSpriteSheetAlignmentGrid);
    // Enumerations keep their low 32 bits: 0x1'0000'0002 loses the high bit and reads back as 2.
    // The 7 set as the sizing shows that an in-range number is not checked against the named
    // values either.
    sheet->setPacking(0x1'0000'0002);
    sheet->setListing(TarvoCoreEnumBuildExportSpriteSheetListingJSON);
    EXPECT_EQ(sheet->sizing(), 7u);
    EXPECT_EQ(sheet->alignment(), 1u);
    EXPECT_EQ(sheet->packing(), 2u);
    EXPECT_EQ(sheet->listing(), 4u);
    EXPECT_EQ(sheet->impl()->listing, Enum::BuildExportSpriteSheetListing::JSON);
}

TEST(TarvoCoreDataBuildExport, EnumerationsKeepTheModelsNumbers) {
    // Each row puts a public constant beside the model's number for the same value and the literal
    // number expected. Renumbering either side alone breaks the match, and moving both breaks the
    // literal.
    expectEnumNumbers({
        {TarvoCoreEnumBuildExportMipmapCompositionTileCompositeChannels,
         Enum::toNumber(Enum::BuildExportMipmapComposition::TileCompositeChannels), 0},
        {TarvoCoreEnumBuildExportMipmapCompositionSeparateImages,
         Enum::toNumber(Enum::BuildExportMipmapComposition::SeparateImages), 2},
        {TarvoCoreEnumBuildExportSpriteSheetSizingPowerOfTwo,
         Enum::toNumber(Enum::BuildExportSpriteSheetSizing::PowerOfTwo), 2},
        {TarvoCoreEnumBuildExportSpriteSheetAlignmentGrid, Enum::toNumber(Enum::BuildExportSpriteSheetAlignment::Grid),
         1},
        {TarvoCoreEnumBuildExportSpriteSheetPackingDecreasingSize,
         Enum::toNumber(Enum::BuildExportSpriteSheetPacking::DecreasingSize), 2},
        {TarvoCoreEnumBuildExportSpriteSheetListingCSS, Enum::toNumber(Enum::BuildExportSpriteSheetListing::CSS), 2},
        {TarvoCoreEnumBuildExportSpriteSheetListingJSON, Enum::toNumber(Enum::BuildExportSpriteSheetListing::JSON), 4},
    });
}

TEST(TarvoCoreDataBuildExportMipmap, TheOutputIsLiveAndCopiedInKeyIncluded) {
    const auto mipmap = TarvoCoreDataBuildExportMipmap::init();
    EXPECT_EQ(mipmap->composition(), 1u);
    const auto before = mipmap->output();
    const auto given = makeOutput(0.5, "mip/", "-half");
    // Setting the output writes the given values and key into the nested output that is already
    // there. The object read before therefore stays the current one and shows the new values: its
    // scale is now 0.5.
    mipmap->setOutput(given);
    EXPECT_EQ(mipmap->output(), before);
    EXPECT_TRUE(mipmap->output()->key()->isEqualToKey(given->key().get()));
    EXPECT_EQ(before->scale(), 0.5);
    EXPECT_EQ(before->prefix(), "mip/");
    EXPECT_EQ(before->suffix(), "-half");

    // The given object was only copied from, so its later scale of 8 does not reach the mipmap
    // export, which keeps 0.5.
    given->setScale(8.0);
    EXPECT_EQ(mipmap->output()->scale(), 0.5);
    EXPECT_EQ(mipmap->impl()->output.scale, 0.5);

    // The catch block is needed to compare the message text. ADD_FAILURE runs only when the call
    // returns without throwing.
    try {
        mipmap->setOutput(nullptr);
        ADD_FAILURE() << "no error";
    } catch (const std::invalid_argument& error) {
        EXPECT_EQ(error.what(), std::string("The output argument is required."));
    }
    // The null argument is refused before anything is written, so the earlier prefix and the
    // nested object are still there.
    EXPECT_EQ(mipmap->output()->prefix(), "mip/");
    EXPECT_EQ(mipmap->output(), before);

    mipmap->setComposition(TarvoCoreEnumBuildExportMipmapCompositionSeparateImages);
    EXPECT_EQ(mipmap->impl()->composition, Enum::BuildExportMipmapComposition::SeparateImages);
    // A number without a named composition is stored and read back unchanged.
    mipmap->setComposition(31);
    EXPECT_EQ(mipmap->composition(), 31u);
}

TEST(TarvoCoreDataBuildExportImage, OutputsAreSharedWithTheGivenObjectsUnderANewListKey) {
    const auto image = TarvoCoreDataBuildExportImage::init();
    EXPECT_TRUE(image->outputs().empty());
    // Even an empty list has a valid, non-zero key. The list key is separate from the image's own
    // key, and the checks below use it to see whether the list was replaced.
    const auto emptyKey = image->impl()->outputList.key;
    EXPECT_NE(emptyKey.value, 0u);

    const auto a = makeOutput(1.0, "", "");
    const auto b = makeOutput(2.0, "", "@2x");
    // Unlike the mipmap's setOutput, this keeps the given objects: the list refers to their
    // records, and reading it returns the same objects in the same order.
    image->setOutputs(TarvoCoreArray<TarvoCoreDataBuildOutput>{a, b});
    const auto listKey = image->impl()->outputList.key;
    EXPECT_NE(listKey, emptyKey);
    const auto read = image->outputs();
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[0], a);
    EXPECT_EQ(read[1], b);
    EXPECT_EQ(image->outputs(), read);

    // Since the record is shared, an edit through the caller's object shows up in the export at
    // once, without setting the list again.
    a->setScale(2.0);
    EXPECT_EQ(image->impl()->outputList[0]->scale, 2.0);
    EXPECT_EQ(image->impl()->outputList[1]->suffix, "@2x");

    // One object given twice makes two items that are one record.
    image->setOutputs(TarvoCoreArray<TarvoCoreDataBuildOutput>{b, b});
    EXPECT_NE(image->impl()->outputList.key, listKey);
    b->setPrefix("x/");
    EXPECT_EQ(image->impl()->outputList[0]->prefix, "x/");
    EXPECT_EQ(image->impl()->outputList[1]->prefix, "x/");
    // The list neither merges nor copies duplicates. Both entries point to one record, so the
    // prefix set through b appears in both.
    EXPECT_EQ(image->impl()->outputList[0].get(), image->impl()->outputList[1].get());

    // Nothing gives an empty list under a new key.
    const auto keyBeforeEmpty = image->impl()->outputList.key;
    image->setOutputs(TarvoCoreArray<TarvoCoreDataBuildOutput>{});
    EXPECT_TRUE(image->outputs().empty());
    EXPECT_NE(image->impl()->outputList.key, keyBeforeEmpty);
}

TEST(TarvoCoreDataBuildExportImage, AnOutputReadBeforeAReplacementNoLongerEditsTheExport) {
    const auto first = TarvoCoreDataBuildExportImage::init();
    first->setOutputs(TarvoCoreArray<TarvoCoreDataBuildOutput>{makeOutput(1.0, "", "")});
    // Taken before the replacement, this object stays tied to the record that the list holds now,
    // not to position 0.
    const auto old = first->outputs()[0];

    // A second object of the same export replaces the outputs.
    const auto second = TarvoCoreDataBuildExportImage::initWithImpl(first->impl());
    // The second object works on the same export record, so the first is not told about this call.
    // It must notice the new list by itself on its next read instead of returning the objects it
    // gave out before.
    second->setOutputs(TarvoCoreArray<TarvoCoreDataBuildOutput>{makeOutput(3.0, "big/", "")});
    const auto fresh = first->outputs();
    ASSERT_EQ(fresh.size(), 1u);
    EXPECT_NE(fresh[0], old);
    EXPECT_EQ(fresh[0]->scale(), 3.0);
    EXPECT_EQ(fresh[0]->prefix(), "big/");

    // The old object still works, but on a record the export no longer uses. It reads 9.0 while
    // the export's first item stays at 3.0.
    old->setScale(9.0);
    EXPECT_EQ(old->scale(), 9.0);
    EXPECT_EQ(first->impl()->outputList[0]->scale, 3.0);
}

TEST(TarvoCoreDataBuildExportImage, OutputsOfAnotherClassAreRefusedAndNothingChanges) {
    const auto image = TarvoCoreDataBuildExportImage::init();
    const auto kept = makeOutput(1.5, "", "");
    image->setOutputs(TarvoCoreArray<TarvoCoreDataBuildOutput>{kept});
    const auto listKey = image->impl()->outputList.key;

    expectUnwrapFailure(
        [&] {
            // The first item is acceptable and only the second is of another class. The call must
            // check every item before it changes the list, otherwise the output with scale 4.0
            // would be left in it.
            image->setOutputs(
                TarvoCoreArray<TarvoCoreObject>{makeOutput(4.0, "", ""), TarvoCoreDataBuildExportMipmap::init()});
        },
        "TarvoCoreDataBuildExportMipmap",
        "std::decay_t<decltype(object.impl)> TarvoCoreDataUnwrapBuildOutputListItem(id  _Nonnull __strong)");
    // An unchanged list key shows that no new list was built, and the same kept object still
    // stands at position 0.
    EXPECT_EQ(image->impl()->outputList.key, listKey);
    ASSERT_EQ(image->outputs().size(), 1u);
    EXPECT_EQ(image->outputs()[0], kept);

    // The same by name, and for a nil item.
    EXPECT_THROW(image->setValueForKey(TarvoCoreArray<TarvoCoreObject>{TarvoCoreDataBuildExportImage::init()}, "outputs"),
                 TarvoCore::Foundation::Debug::Exception);
    // A null item is refused with the same exception as an item of a wrong class; it is not
    // skipped.
    EXPECT_THROW(image->setOutputs(TarvoCoreArray<TarvoCoreObject>{nullptr}), TarvoCore::Foundation::Debug::Exception);
    EXPECT_EQ(image->impl()->outputList.key, listKey);
    EXPECT_EQ(image->outputs()[0], kept);
}

TEST(TarvoCoreDataBuildExportImage, ACopyCopiesTheOutputsOneByOneKeysIncluded) {
    const auto image = TarvoCoreDataBuildExportImage::init();
    image->setOutputs(TarvoCoreArray<TarvoCoreDataBuildOutput>{makeOutput(2.0, "a/", ""), makeOutput(3.0, "b/", "")});
    // Copying differs from setOutputs: each output gets a record of its own while all keys, the
    // list's included, stay the same. Keys therefore cannot tell the copy from the original.
    const auto copy = image->copy();
    EXPECT_TRUE(copy->key()->isEqualToKey(image->key().get()));
    EXPECT_EQ(copy->impl()->outputList.key, image->impl()->outputList.key);
    const auto copied = copy->outputs();
    const auto original = image->outputs();
    ASSERT_EQ(copied.size(), 2u);
    for (std::size_t i = 0; i < copied.size(); ++i) {
        EXPECT_NE(copied[i]->impl(), original[i]->impl());
        EXPECT_TRUE(copied[i]->key()->isEqualToKey(original[i]->key().get()));
        EXPECT_EQ(copied[i]->scale(), original[i]->scale());
    }
    // Writing 7.0 to the copied output leaves the original at 2.0, which proves that the records
    // are separate.
    copied[0]->setScale(7.0);
    EXPECT_EQ(original[0]->scale(), 2.0);
}

} // namespace
