// The export and format variants: their factories, the object of the active
// kind, setObject copying a record in, other classes refused without a
// change, and a wrapper of a former kind refused after a task's options
// were replaced.

#include "TarvoCore/api/TarvoCoreDataBuildVariants.hpp"

#include "TarvoCore/api/TarvoCoreDataBuildTask.hpp"
#include "TarvoCoreDataTestSupport.hpp"

#include <gtest/gtest.h>

#include <string>
#include <variant>

namespace {

namespace Data = TarvoCore::Data;
using namespace TarvoTest::Api;

// Returns null when the variant's active object is of another class, so a call doubles as a check
// of the active kind. Results that are dereferenced later are first tested with ASSERT_TRUE where
// the kind is in question.
template <typename Client, typename Variant>
[[nodiscard]] std::shared_ptr<Client> objectOf(const std::shared_ptr<Variant>& variant)
{
    return std::dynamic_pointer_cast<Client>(variant->object());
}

// The function text expected in a refused export, handed to expectUnwrapFailure. The two spaces
// before _Nonnull are part of it and must stay.
const std::string kExportFunction = "TarvoCore::Data::BuildExportVariant TarvoCoreDataUnwrapBuildExportVariant("
                                    "id<TarvoCoreDataObjectProtocol>  _Nonnull __strong)";
// The matching text for formats; it differs in the variant type and the function name.
const std::string kFormatFunction = "TarvoCore::Data::BuildFormatVariant TarvoCoreDataUnwrapBuildFormatVariant("
                                    "id<TarvoCoreDataObjectProtocol>  _Nonnull __strong)";

TEST(TarvoCoreDataBuildExportVariant, ANewExportIsAnImageExportWithoutOutputsUnderItsKey) {
    const auto exportOptions = TarvoCoreDataBuildExportVariant::init();
    const auto image = objectOf<TarvoCoreDataBuildExportImage>(exportOptions);
    ASSERT_TRUE(image);
    EXPECT_TRUE(image->outputs().empty());
    EXPECT_TRUE(exportOptions->key()->isValid());
    // The variant shows the key of the object it holds, so replacing that object also changes the
    // variant's key.
    EXPECT_TRUE(exportOptions->key()->isEqualToKey(image->key().get()));
    // As long as the kind stays the same, object() hands out one and the same object.
    EXPECT_EQ(exportOptions->object(), image);
}

TEST(TarvoCoreDataBuildExportVariant, FactoriesHoldANewDefaultExportOfTheirKind) {
    const auto image = TarvoCoreDataBuildExportVariant::exportWithImage();
    // The index is the position of the active kind in the model's variant: the image export is 0
    // and the sprite sheet, checked further down, is 2. Reordering the alternatives breaks these
    // checks.
    EXPECT_EQ(image->impl()->index(), 0u);
    ASSERT_TRUE(objectOf<TarvoCoreDataBuildExportImage>(image));
    EXPECT_TRUE(objectOf<TarvoCoreDataBuildExportImage>(TarvoCoreDataBuildExportVariant::initWithImage()));

    const auto mipmap = objectOf<TarvoCoreDataBuildExportMipmap>(TarvoCoreDataBuildExportVariant::exportWithMipmap());
    ASSERT_TRUE(mipmap);
    // The factories give the same defaults as a standalone init(): composition 1 and an output of
    // scale 1 here, and a 512 by 512 size for the sheet below.
    EXPECT_EQ(mipmap->composition(), 1u);
    EXPECT_EQ(mipmap->output()->scale(), 1.0);
    EXPECT_TRUE(objectOf<TarvoCoreDataBuildExportMipmap>(TarvoCoreDataBuildExportVariant::initWithMipmap()));

    const auto sheet =
        objectOf<TarvoCoreDataBuildExportSpriteSheet>(TarvoCoreDataBuildExportVariant::exportWithSpriteSheet());
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->size(), (TarvoCoreSize{512.0, 512.0}));
    EXPECT_EQ(sheet->output()->scale(), 1.0);
    EXPECT_EQ(sheet->listing(), 0u);
    EXPECT_TRUE(objectOf<TarvoCoreDataBuildExportSpriteSheet>(TarvoCoreDataBuildExportVariant::initWithSpriteSheet()));

    // Each factory call makes new keys.
    EXPECT_FALSE(TarvoCoreDataBuildExportVariant::exportWithMipmap()->key()->isEqualToKey(
        TarvoCoreDataBuildExportVariant::exportWithMipmap()->key().get()));
}

TEST(TarvoCoreDataBuildExportVariant, SetObjectCopiesTheRecordInAndLeavesTheGivenObjectDetached) {
    const auto exportOptions = TarvoCoreDataBuildExportVariant::init();
    const auto sheet = TarvoCoreDataBuildExportSpriteSheet::init();
    sheet->setSize({256.0, 128.0});
    // The variant takes over the sheet's values and key but not the object. What object() returns
    // afterwards is another wrapper, working on the variant's own record.
    exportOptions->setObject(sheet);
    EXPECT_TRUE(exportOptions->key()->isEqualToKey(sheet->key().get()));
    const auto held = objectOf<TarvoCoreDataBuildExportSpriteSheet>(exportOptions);
    ASSERT_TRUE(held);
    EXPECT_NE(held, sheet);
    EXPECT_EQ(held->size(), (TarvoCoreSize{256.0, 128.0}));
    sheet->setSize({1.0, 1.0});
    // Giving the source object a new key does not touch the variant, which keeps the key it
    // copied. From here on the two have nothing in common.
    sheet->setKey(TarvoCoreDataKey::uniqueKey());
    EXPECT_EQ(held->size(), (TarvoCoreSize{256.0, 128.0}));
    EXPECT_FALSE(exportOptions->key()->isEqualToKey(sheet->key().get()));

    // An image export's outputs are copied one by one, keys kept.
    const auto image = TarvoCoreDataBuildExportImage::init();
    const auto output = TarvoCoreDataBuildOutput::init();
    output->setScale(3.0);
    image->setOutputs(TarvoCoreArray<TarvoCoreDataBuildOutput>{output});
    // The outputs are copied along with the image export. This is the opposite of setOutputs on
    // the image itself, which shares the given objects, so output is still live in image but not
    // in the variant.
    exportOptions->setObject(image);
    const auto copied = objectOf<TarvoCoreDataBuildExportImage>(exportOptions);
    ASSERT_TRUE(copied);
    ASSERT_EQ(copied->outputs().size(), 1u);
    EXPECT_NE(copied->outputs()[0], output);
    EXPECT_TRUE(copied->outputs()[0]->key()->isEqualToKey(output->key().get()));
    // The source output moves to 5.0 while the variant's copy stays at 3.0.
    output->setScale(5.0);
    EXPECT_EQ(copied->outputs()[0]->scale(), 3.0);
    // The wrapper of the sprite sheet is still held, but the variant now contains an image export.
    // Access through it throws instead of reading a record of another kind.
    EXPECT_THROW((void)held->size(), std::bad_variant_access);
}

TEST(TarvoCoreDataBuildExportVariant, TheSameKindKeepsItsObjectAndAnotherKindRefusesTheOldOne) {
    const auto exportOptions = TarvoCoreDataBuildExportVariant::exportWithMipmap();
    const auto mipmap = objectOf<TarvoCoreDataBuildExportMipmap>(exportOptions);
    const auto other = TarvoCoreDataBuildExportMipmap::init();
    other->setComposition(TarvoCoreEnumBuildExportMipmapCompositionSeparateImages);
    // Replacing a mipmap export with another one keeps the wrapper given out earlier. It shows the
    // new values, composition 2 and the new key, so holders of it need not fetch it again.
    exportOptions->setObject(other);
    EXPECT_EQ(objectOf<TarvoCoreDataBuildExportMipmap>(exportOptions), mipmap);
    EXPECT_EQ(mipmap->composition(), 2u);
    EXPECT_TRUE(mipmap->key()->isEqualToKey(other->key().get()));

    // Now the kind changes, which cuts off the wrapper. Its getters, its nested output and its
    // setter all throw, so a late write cannot end up in the image export.
    exportOptions->setObject(TarvoCoreDataBuildExportImage::init());
    EXPECT_THROW((void)mipmap->composition(), std::bad_variant_access);
    EXPECT_THROW((void)mipmap->output(), std::bad_variant_access);
    EXPECT_THROW(mipmap->setComposition(0), std::bad_variant_access);
    EXPECT_TRUE(objectOf<TarvoCoreDataBuildExportImage>(exportOptions));
}

TEST(TarvoCoreDataBuildExportVariant, OtherClassesAreRefusedAndNothingChanges) {
    const auto exportOptions = TarvoCoreDataBuildExportVariant::exportWithSpriteSheet();
    const auto sheet = objectOf<TarvoCoreDataBuildExportSpriteSheet>(exportOptions);
    sheet->setPadding(4.0);
    // The key is saved before the refused calls, so that each pass of the loop can show it has not
    // changed.
    const auto key = exportOptions->key();
    struct Case {
        std::shared_ptr<TarvoCoreObject> given;
        const char* name;
    };
    // The rows cover an object from the format family, an output that is only part of an export, a
    // whole export variant, and null. A variant is not unpacked: to pass on its content, give
    // setObject its object() instead.
    const Case cases[] = {
        {TarvoCoreDataBuildFormatPNG::init(), "TarvoCoreDataBuildFormatPNG"},
        {TarvoCoreDataBuildOutput::init(), "TarvoCoreDataBuildOutput"},
        {TarvoCoreDataBuildExportVariant::exportWithImage(), "TarvoCoreDataBuildExportVariant"},
        {nullptr, "(null)"},
    };
    for (const Case& entry : cases) {
        expectUnwrapFailure([&] { exportOptions->setObject(entry.given); }, entry.name, kExportFunction);
        // The index, the key, the wrapper and the padding are all checked after each refusal, so a
        // call that throws after replacing part of the state would be noticed.
        EXPECT_EQ(exportOptions->impl()->index(), 2u);
        EXPECT_TRUE(exportOptions->key()->isEqualToKey(key.get()));
        EXPECT_EQ(objectOf<TarvoCoreDataBuildExportSpriteSheet>(exportOptions), sheet);
        EXPECT_EQ(sheet->padding(), 4.0);
    }
    // Creating a variant from an object applies the same check and reports the same function, so
    // no variant comes into being with an object of the wrong class.
    expectUnwrapFailure([] { (void)TarvoCoreDataBuildExportVariant::initWithObject(TarvoCoreDataBuildFormatTGA::init()); },
                        "TarvoCoreDataBuildFormatTGA", kExportFunction);
    // Calling the unwrap function directly with null fails in the same way as the setter does.
    expectUnwrapFailure([] { (void)TarvoCoreDataUnwrapBuildExportVariant(nullptr); }, "(null)", kExportFunction);
}

TEST(TarvoCoreDataBuildFormatVariant, ANewFormatIsAPNGFormatWithItsDefaultsUnderItsKey) {
    const auto format = TarvoCoreDataBuildFormatVariant::init();
    const auto png = objectOf<TarvoCoreDataBuildFormatPNG>(format);
    ASSERT_TRUE(png);
    EXPECT_EQ(png->compression(), 12u);
    EXPECT_EQ(png->ditherFilter(), 3u);
    EXPECT_TRUE(format->key()->isValid());
    // As with exports, the key belongs to the PNG format inside; the variant has none besides it.
    EXPECT_TRUE(format->key()->isEqualToKey(png->key().get()));
}

TEST(TarvoCoreDataBuildFormatVariant, FactoriesHoldANewDefaultFormatOfTheirKind) {
    struct Case {
        std::shared_ptr<TarvoCoreDataBuildFormatVariant> format;
        std::size_t index;
        const char* className;
    };
    // Both spellings of each factory are listed, since each is a function of its own. The indexes
    // fix the order PNG 0, JPEG 1, TGA 2, WebP 3.
    const Case cases[] = {
        {TarvoCoreDataBuildFormatVariant::formatWithPNG(), 0, "TarvoCoreDataBuildFormatPNG"},
        {TarvoCoreDataBuildFormatVariant::initWithPNG(), 0, "TarvoCoreDataBuildFormatPNG"},
        {TarvoCoreDataBuildFormatVariant::formatWithJPEG(), 1, "TarvoCoreDataBuildFormatJPEG"},
        {TarvoCoreDataBuildFormatVariant::initWithJPEG(), 1, "TarvoCoreDataBuildFormatJPEG"},
        {TarvoCoreDataBuildFormatVariant::formatWithTGA(), 2, "TarvoCoreDataBuildFormatTGA"},
        {TarvoCoreDataBuildFormatVariant::initWithTGA(), 2, "TarvoCoreDataBuildFormatTGA"},
        {TarvoCoreDataBuildFormatVariant::formatWithWebP(), 3, "TarvoCoreDataBuildFormatWebP"},
        {TarvoCoreDataBuildFormatVariant::initWithWebP(), 3, "TarvoCoreDataBuildFormatWebP"},
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.className);
        EXPECT_EQ(entry.format->impl()->index(), entry.index);
        // The class name comes from the object that object() returns, so this confirms that the
        // wrapper matches the index of the record.
        EXPECT_EQ(entry.format->object()->className(), entry.className);
        EXPECT_TRUE(entry.format->key()->isValid());
    }
    // The formats made by factories start with the same defaults as standalone ones, for example a
    // quality of 85 for both JPEG and WebP.
    const auto jpeg = objectOf<TarvoCoreDataBuildFormatJPEG>(TarvoCoreDataBuildFormatVariant::formatWithJPEG());
    ASSERT_TRUE(jpeg);
    EXPECT_EQ(jpeg->colorSampling(), 2u);
    EXPECT_EQ(jpeg->ditherFilter(), 3u);
    EXPECT_EQ(jpeg->quality(), 85);
    const auto tga = objectOf<TarvoCoreDataBuildFormatTGA>(TarvoCoreDataBuildFormatVariant::formatWithTGA());
    ASSERT_TRUE(tga);
    EXPECT_EQ(tga->compression(), 1u);
    const auto webp = objectOf<TarvoCoreDataBuildFormatWebP>(TarvoCoreDataBuildFormatVariant::formatWithWebP());
    ASSERT_TRUE(webp);
    EXPECT_EQ(webp->quality(), 85);
}

TEST(TarvoCoreDataBuildFormatVariant, SetObjectCopiesTheRecordInKeyAndProfileIncluded) {
    const auto format = TarvoCoreDataBuildFormatVariant::init();
    const auto tga = TarvoCoreDataBuildFormatTGA::init();
    tga->setCompression(TarvoCoreEnumBuildFormatTGACompressionNone);
    tga->setText("sprites");
    // Moves the variant from PNG to TGA, copying compression 0, the text and the key. A new
    // wrapper is made for the copy, so held is not tga.
    format->setObject(tga);
    const auto held = objectOf<TarvoCoreDataBuildFormatTGA>(format);
    ASSERT_TRUE(held);
    EXPECT_EQ(format->object(), held);
    EXPECT_NE(held, tga);
    EXPECT_TRUE(held->key()->isEqualToKey(tga->key().get()));
    EXPECT_TRUE(format->key()->isEqualToKey(tga->key().get()));
    EXPECT_EQ(held->compression(), 0u);
    EXPECT_EQ(held->text(), "sprites");
    // Edits to the source after the call stay with the source: the held format keeps "sprites" and
    // compression 0.
    tga->setText("changed");
    tga->setCompression(TarvoCoreEnumBuildFormatTGACompressionRLE);
    EXPECT_EQ(held->text(), "sprites");
    EXPECT_EQ(held->compression(), 0u);

    const auto webp = TarvoCoreDataBuildFormatWebP::init();
    const auto profile = TarvoCoreURL::fileURLWithPath("/profiles/print.icc");
    webp->setColorProfile(profile);
    format->setObject(webp);
    // Clearing the profile on the source comes after the copy, so the variant must still have the
    // file URL. This covers the one URL value in the record as well as the plain ones.
    webp->setColorProfile(TarvoCoreURL{});
    const auto heldWebP = objectOf<TarvoCoreDataBuildFormatWebP>(format);
    ASSERT_TRUE(heldWebP);
    EXPECT_EQ(heldWebP->colorProfile(), profile);
    // The earlier TGA wrapper fails as soon as the variant holds WebP, even for text, a property
    // both formats have.
    EXPECT_THROW((void)held->text(), std::bad_variant_access);
}

TEST(TarvoCoreDataBuildFormatVariant, OtherClassesAreRefusedAndTheKindAndValuesRemain) {
    const auto format = TarvoCoreDataBuildFormatVariant::formatWithJPEG();
    const auto jpeg = objectOf<TarvoCoreDataBuildFormatJPEG>(format);
    // A value other than the default 85 is needed here, because a refused call that reset the
    // format would otherwise go unseen.
    jpeg->setQuality(60);
    const auto key = format->key();
    struct Case {
        std::shared_ptr<TarvoCoreObject> given;
        const char* name;
    };
    // An export, a whole format variant and null are refused alike, and the JPEG format, its
    // wrapper and its quality of 60 stay as they were.
    const Case cases[] = {
        {TarvoCoreDataBuildExportImage::init(), "TarvoCoreDataBuildExportImage"},
        {TarvoCoreDataBuildFormatVariant::formatWithPNG(), "TarvoCoreDataBuildFormatVariant"},
        {nullptr, "(null)"},
    };
    for (const Case& entry : cases) {
        expectUnwrapFailure([&] { format->setObject(entry.given); }, entry.name, kFormatFunction);
        EXPECT_EQ(format->impl()->index(), 1u);
        EXPECT_TRUE(format->key()->isEqualToKey(key.get()));
        EXPECT_EQ(objectOf<TarvoCoreDataBuildFormatJPEG>(format), jpeg);
        EXPECT_EQ(jpeg->quality(), 60);
    }
    // Setting "object" by property name goes through the same check and gives the same error as
    // setObject.
    expectUnwrapFailure([&] { format->setValueForKey(TarvoCoreDataBuildExportMipmap::init(), "object"); },
                        "TarvoCoreDataBuildExportMipmap", kFormatFunction);
    EXPECT_EQ(jpeg->quality(), 60);
    expectUnwrapFailure([] { (void)TarvoCoreDataUnwrapBuildFormatVariant(nullptr); }, "(null)", kFormatFunction);
}

TEST(TarvoCoreDataBuildTask, OptionsAreEditedLiveThroughTheTask) {
    const auto task = TarvoCoreDataBuildTask::init();
    // The wrapper reached through the task works on the task's own record, so the compression set
    // below is found there without storing the options back.
    const auto png = objectOf<TarvoCoreDataBuildFormatPNG>(task->formatOptions());
    ASSERT_TRUE(png);
    png->setCompression(TarvoCoreEnumBuildFormatPNGCompressionBest);
    // std::get throws if another format is active, so this line confirms the kind as well as the
    // value.
    EXPECT_EQ(std::get<Data::BuildFormatPNG>(task->impl()->formatOptions).compression,
              TarvoCore::Enum::BuildFormatPNGCompression::Best);

    // Replacing the object through the returned variant changes the task itself, whose format
    // index goes from PNG's 0 to WebP's 3.
    task->formatOptions()->setObject(TarvoCoreDataBuildFormatWebP::init());
    EXPECT_EQ(task->impl()->formatOptions.index(), 3u);

    const auto image = objectOf<TarvoCoreDataBuildExportImage>(task->exportOptions());
    ASSERT_TRUE(image);
    const auto output = TarvoCoreDataBuildOutput::init();
    image->setOutputs(TarvoCoreArray<TarvoCoreDataBuildOutput>{output});
    // The output was put in the list before it got its suffix. As setOutputs shares the record,
    // the task still sees "@3x".
    output->setSuffix("@3x");
    EXPECT_EQ(std::get<Data::BuildExportImage>(task->impl()->exportOptions).outputList[0]->suffix, "@3x");
}

TEST(TarvoCoreDataBuildTask, AnImageExportKeptAcrossASpriteSheetReplacementIsRefused) {
    const auto task = TarvoCoreDataBuildTask::init();
    const auto image = objectOf<TarvoCoreDataBuildExportImage>(task->exportOptions());
    ASSERT_TRUE(image);
    image->setOutputs(TarvoCoreArray<TarvoCoreDataBuildOutput>{TarvoCoreDataBuildOutput::init()});

    // The replacement goes through the task and not through the variant object that image came
    // from. The old wrapper must still find out that the active export is now a sprite sheet.
    task->setExportOptions(TarvoCoreDataBuildExportVariant::exportWithSpriteSheet());
    EXPECT_EQ(task->impl()->exportOptions.index(), 2u);
    EXPECT_THROW((void)image->outputs(), std::bad_variant_access);
    // A write is the risky case: it has to throw and leave the sprite sheet in place, which the
    // index check after these calls confirms.
    EXPECT_THROW(image->setOutputs(TarvoCoreArray<TarvoCoreDataBuildOutput>{}), std::bad_variant_access);
    // Even the key, which every kind has, cannot be read through the wrapper of a former kind.
    // Access by property name is refused in the same way.
    EXPECT_THROW((void)image->key(), std::bad_variant_access);
    EXPECT_THROW((void)image->valueForKey("outputs"), std::bad_variant_access);
    EXPECT_EQ(task->impl()->exportOptions.index(), 2u);

    // After a change of kind the object has to be fetched from the task again. The new wrapper
    // reads the factory's default size of 512 by 512.
    const auto sheet = objectOf<TarvoCoreDataBuildExportSpriteSheet>(task->exportOptions());
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->size(), (TarvoCoreSize{512.0, 512.0}));
}

} // namespace
