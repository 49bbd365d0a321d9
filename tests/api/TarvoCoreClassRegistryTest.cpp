// Every registered class by name: made, copied, each property read, written
// and read back; unknown names, wrong kinds and empty member handles refused
// without a change; two threads editing their own documents.

#include "TarvoCore/api/TarvoCoreClassRegistry.hpp"

#include "TarvoCore/api/TarvoCoreDataDocument.hpp"
#include "TarvoCore/foundation/Async.hpp"
#include "TarvoCore/foundation/Debug.hpp"

#include <gtest/gtest.h>

#include <future>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace {

namespace Data = TarvoCore::Data;

// Texts that a property reads in a form of its own: a sample it reads back
// as it was given.
struct OwnFormSample {
    std::string_view className;
    std::string_view property;
    // Must be in the form the property itself writes, since the round trip compares what is read
    // with this text.
    const char* text;
};
constexpr OwnFormSample kOwnFormSamples[] = {
    {"TarvoCoreDataGeometryPath", "string", "M 1 2 L 3 4"},
};

// A value of the property's kind that differs from every class's default.
[[nodiscard]] TarvoCoreValue sampleFor(std::string_view className, const TarvoCoreProperty& property)
{
    // Looked up before the switch on kinds, because the general text "Sample" would not read back
    // as given from a property that parses its text. The path's "string" property gets "M 1 2 L 3
    // 4" here.
    for (const OwnFormSample& own : kOwnFormSamples) {
        if (own.className == className && own.property == property.name) {
            return own.text;
        }
    }
    // Also handled before the switch: this property accepts elements of several classes, so the
    // sample cannot be built from the one class name the property carries.
    if (className == "TarvoCoreDataSnippetContentVariant" && property.name == "object") {
        // A list of any of the nine element classes: pages here.
        return TarvoCoreArray<TarvoCoreObject>{TarvoCoreClassRegistry::make("TarvoCoreDataPage"),
                                               TarvoCoreClassRegistry::make("TarvoCoreDataPage")};
    }
    // The literals pick the alternative of the value: NSInteger{3} is an integer and 2.5 a number,
    // and the setters tell these two apart.
    switch (property.kind) {
    case TarvoCoreValueKind::boolean:
        return true;
    case TarvoCoreValueKind::integer:
        return NSInteger{3};
    case TarvoCoreValueKind::number:
        return 2.5;
    case TarvoCoreValueKind::text:
        return "Sample";
    case TarvoCoreValueKind::bytes:
        return TarvoCoreData{std::byte{1}, std::byte{2}, std::byte{3}};
    case TarvoCoreValueKind::url:
        return TarvoCoreURL::URLWithString("https://a.example/sample/");
    case TarvoCoreValueKind::size:
        return TarvoCoreSize{64.0, 32.0};
    case TarvoCoreValueKind::vector:
        return TarvoCoreDataVector{1.0, 2.0, 3.0};
    case TarvoCoreValueKind::version:
        return TarvoCoreDataVersion{1, 2, 3};
    case TarvoCoreValueKind::key:
        // A new key on each call, so the sample cannot equal the key the object already has.
        return TarvoCoreDataKey::uniqueKey();
    case TarvoCoreValueKind::color:
        return TarvoCoreToCGColor(Data::makeColor(0.25, 0.5, 0.75, 1.0));
    case TarvoCoreValueKind::object:
        // A variant's object has an empty class name, for which the registry makes nothing. The
        // round-trip test therefore replaces this sample with one of its own.
        return TarvoCoreClassRegistry::make(property.className);
    case TarvoCoreValueKind::list:
        // Two elements, so that the list differs from an empty one and from one that kept only a
        // single element.
        return TarvoCoreArray<TarvoCoreObject>{TarvoCoreClassRegistry::make(property.className),
                                               TarvoCoreClassRegistry::make(property.className)};
    case TarvoCoreValueKind::none:
        break;
    }
    return {};
}

// A value of another kind than the property's.
[[nodiscard]] TarvoCoreValue wrongKindFor(const TarvoCoreProperty& property)
{
    // Text is the wrong value for other kinds, so only a text property needs something else. A
    // size property, for example, gets "wrong", and a name gets the size 1 by 2.
    if (property.kind == TarvoCoreValueKind::text) {
        return TarvoCoreSize{1.0, 2.0};
    }
    return "wrong";
}

// Answers the key of the object inside a value, or null when the value holds no object, holds an
// empty handle, or holds an object that is no data object. A non-null answer therefore also proves
// that an element is present.
[[nodiscard]] std::shared_ptr<TarvoCoreDataKey> keyOf(const TarvoCoreValue& value)
{
    const auto* object = std::get_if<std::shared_ptr<TarvoCoreObject>>(&value);
    if (object == nullptr) {
        return nullptr;
    }
    // The cast gives null both for an empty handle and for a class without the data protocol, such
    // as the core instance.
    const auto data = std::dynamic_pointer_cast<TarvoCoreDataObjectProtocol>(*object);
    return data ? data->key() : nullptr;
}

TEST(TarvoCoreClassRegistry, TheLandedClassesAreRegistered) {
    const char* const names[] = {"TarvoCoreDataBuildExportVariant", "TarvoCoreDataBuildFormatVariant",
                                 "TarvoCoreDataBuildGroup",         "TarvoCoreDataBuildTask",
                                 "TarvoCoreDataDocument",           "TarvoCoreDataGeometryEdge",
                                 "TarvoCoreDataGeometryPath",       "TarvoCoreDataGeometryVertex",
                                 "TarvoCoreDataImageCubeFaces",     "TarvoCoreDataImageData",
                                 "TarvoCoreDataImageTexture",       "TarvoCoreDataImageTiling",
                                 "TarvoCoreDataImageTransform",     "TarvoCoreDataImageVariant",
                                 "TarvoCoreDataLayerBuilding",      "TarvoCoreDataPage",
                                 "TarvoCoreDataPageLayer"};
    for (const char* name : names) {
        SCOPED_TRACE(name);
        const auto object = TarvoCoreClassRegistry::make(name);
        // Stops the test here on a missing class, since the next line uses the object.
        ASSERT_TRUE(object);
        EXPECT_EQ(object->className(), name);
    }
    // Names must match exactly. An unknown name, an empty one and one in the wrong letter case
    // give null and do not throw.
    EXPECT_FALSE(TarvoCoreClassRegistry::make("TarvoCoreDataNoSuchClass"));
    EXPECT_FALSE(TarvoCoreClassRegistry::make(""));
    EXPECT_FALSE(TarvoCoreClassRegistry::make("tarvocoredatapage"));
}

TEST(TarvoCoreClassRegistry, TheLayerAttributesAndBuildSettingsAreRegistered) {
    const char* const names[] = {
        "TarvoCoreDataBuildExportImage", "TarvoCoreDataBuildExportMipmap", "TarvoCoreDataBuildExportSpriteSheet",
        "TarvoCoreDataBuildFormatJPEG",  "TarvoCoreDataBuildFormatPNG",    "TarvoCoreDataBuildFormatTGA",
        "TarvoCoreDataBuildFormatWebP",  "TarvoCoreDataBuildOutput",       "TarvoCoreDataLayerClipping",
        "TarvoCoreDataLayerCompositing", "TarvoCoreDataLayerMasking",      "TarvoCoreDataLayerTarget",
    };
    for (const char* name : names) {
        SCOPED_TRACE(name);
        const auto object = TarvoCoreClassRegistry::make(name);
        ASSERT_TRUE(object);
        EXPECT_EQ(object->className(), name);
        // The entry lookup must know the same names as the call that makes objects.
        ASSERT_NE(TarvoCoreClassRegistry::entry(name), nullptr);
    }
}

// The complete class list: every data class of the client interface (one
// per model record and closed set, snippets, notes and transforms among
// them) and the core instance, each made by its own name.
TEST(TarvoCoreClassRegistry, TheCompleteClassListIsRegistered) {
    const char* const names[] = {
        "TarvoCoreDataBuildExportImage", "TarvoCoreDataBuildExportMipmap", "TarvoCoreDataBuildExportSpriteSheet",
        "TarvoCoreDataBuildExportVariant", "TarvoCoreDataBuildFormatJPEG", "TarvoCoreDataBuildFormatPNG",
        "TarvoCoreDataBuildFormatTGA", "TarvoCoreDataBuildFormatVariant", "TarvoCoreDataBuildFormatWebP",
        "TarvoCoreDataBuildGroup", "TarvoCoreDataBuildOutput", "TarvoCoreDataBuildTask", "TarvoCoreDataColorVariant",
        "TarvoCoreDataConstantBool", "TarvoCoreDataConstantColor", "TarvoCoreDataConstantSource",
        "TarvoCoreDataConstantString", "TarvoCoreDataConstantUnit", "TarvoCoreDataConstantValue",
        "TarvoCoreDataConstantVariant", "TarvoCoreDataConstantVector", "TarvoCoreDataDocument",
        "TarvoCoreDataExpressionEquation", "TarvoCoreDataExpressionValue", "TarvoCoreDataExpressionVariant",
        "TarvoCoreDataExpressionVector", "TarvoCoreDataGeometryEdge", "TarvoCoreDataGeometryPath",
        "TarvoCoreDataGeometryVertex", "TarvoCoreDataImageCubeFaces", "TarvoCoreDataImageData",
        "TarvoCoreDataImageTexture", "TarvoCoreDataImageTiling", "TarvoCoreDataImageTransform",
        "TarvoCoreDataImageVariant", "TarvoCoreDataLayerBuilding", "TarvoCoreDataLayerClipping",
        "TarvoCoreDataLayerCompositing", "TarvoCoreDataLayerMasking", "TarvoCoreDataLayerTarget",
        "TarvoCoreDataLayerTransform", "TarvoCoreDataMaterial", "TarvoCoreDataMaterialBlurFilter",
        "TarvoCoreDataMaterialCategory", "TarvoCoreDataMaterialColorAdjustFilter",
        "TarvoCoreDataMaterialColorGenerator", "TarvoCoreDataMaterialColorMixerFilter",
        "TarvoCoreDataMaterialGradientGenerator", "TarvoCoreDataMaterialGradientMapFilter",
        "TarvoCoreDataMaterialImageGenerator", "TarvoCoreDataMaterialLambertModel", "TarvoCoreDataMaterialLayer",
        "TarvoCoreDataMaterialLayerContentVariant", "TarvoCoreDataMaterialPhongModel", "TarvoCoreDataPage",
        "TarvoCoreDataPageDistantLight", "TarvoCoreDataPageGridGuide", "TarvoCoreDataPageGroup",
        "TarvoCoreDataPageImageInclude", "TarvoCoreDataPageIrradianceLight", "TarvoCoreDataPageLayer",
        "TarvoCoreDataPageLayerContentVariant", "TarvoCoreDataPageLineGuide", "TarvoCoreDataPageMaskGroup",
        "TarvoCoreDataPagePathShape", "TarvoCoreDataPagePointLight", "TarvoCoreDataPagePolygonShape",
        "TarvoCoreDataPageRectangleGuide", "TarvoCoreDataPageRectangleShape", "TarvoCoreDataPageStarShape",
        "TarvoCoreDataPageSuperellipseShape", "TarvoCoreDataPageTarvoInclude", "TarvoCoreDataPageTextShape",
        "TarvoCoreDataPageVectorGroup", "TarvoCoreDataSnippet", "TarvoCoreDataSnippetContentVariant",
        "TarvoCoreDataTransformCenterRotate", "TarvoCoreDataTransformCenterScale",
        "TarvoCoreDataTransformCenterShear", "TarvoCoreDataTransformRotate", "TarvoCoreDataTransformScale",
        "TarvoCoreDataTransformShear", "TarvoCoreDataTransformTranslate", "TarvoCoreDataTransformVariant",
        "TarvoCoreDataUserNote",
        "TarvoCoreInstance",
    };
    for (const char* name : names) {
        SCOPED_TRACE(name);
        const TarvoCoreClassRegistry::Entry* entry = TarvoCoreClassRegistry::entry(name);
        // Checked apart from making the object, because the entry is used through its pointer on
        // the next line.
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->className, name);
        const auto object = TarvoCoreClassRegistry::make(name);
        ASSERT_TRUE(object);
        EXPECT_EQ(object->className(), name);
    }
}

TEST(TarvoCoreClassRegistry, TheCoreInstanceIsMadeByNameButNeverCopied) {
    const TarvoCoreClassRegistry::Entry* entry = TarvoCoreClassRegistry::entry("TarvoCoreInstance");
    ASSERT_NE(entry, nullptr);
    // A null copy function marks a class that cannot be copied; the registry's copy call must then
    // answer null instead of calling it.
    EXPECT_EQ(entry->copy, nullptr);
    const auto object = TarvoCoreClassRegistry::make("TarvoCoreInstance");
    ASSERT_TRUE(object);
    // The instance is outside the data protocol, and the tests that walk the whole registry use
    // this same cast to recognise it.
    EXPECT_FALSE(std::dynamic_pointer_cast<TarvoCoreDataObjectProtocol>(object));
    EXPECT_FALSE(TarvoCoreClassRegistry::copy(*object));
    const auto properties = entry->properties().properties();
    // The count is asserted first because the lines below index the list; they also fix the order
    // of the properties.
    ASSERT_EQ(properties.size(), 3u);
    EXPECT_EQ(properties[0].name, "build");
    EXPECT_EQ(properties[1].name, "version");
    EXPECT_EQ(properties[2].name, "rendererPrepared");
    const auto build = object->valueForKey("build");
    ASSERT_EQ(TarvoCoreValueKindOf(build), TarvoCoreValueKind::object);
    EXPECT_EQ(std::get<std::shared_ptr<TarvoCoreObject>>(build)->className(), "TarvoCoreActionBuild");
    // A second read must give an equal value, so reading the build does not change what it reads
    // as.
    EXPECT_TRUE(TarvoCoreValueIsEqual(object->valueForKey("build"), build));
    // The instance reports the same version as a newly made document.
    EXPECT_EQ(object->valueForKey("version"),
              TarvoCoreValue(std::static_pointer_cast<TarvoCoreDataDocument>(
                                 TarvoCoreClassRegistry::make("TarvoCoreDataDocument"))
                                 ->version()));
    EXPECT_EQ(object->valueForKey("rendererPrepared"), TarvoCoreValue(false));
    for (const TarvoCoreProperty& property : properties) {
        SCOPED_TRACE(std::string(property.name));
        EXPECT_TRUE(property.isReadonly());
        // Writing a read-only property its present value is accepted and does nothing; only a
        // differing value is refused. Here each property gets back what was just read from it.
        object->setValueForKey(object->valueForKey(property.name), property.name);
    }
    // The value reads as false, so true is a real change and must throw.
    EXPECT_THROW(object->setValueForKey(true, "rendererPrepared"), std::invalid_argument);
    // Data classes have a "key" property, the instance does not, so asking for it is an unknown
    // name.
    EXPECT_THROW((void)object->valueForKey("key"), TarvoCoreUnknownKey);
}

TEST(TarvoCoreClassRegistry, EveryDataClassMakesCopiesAndRoundTripsEachProperty) {
    // Walks the registry's own entries, so a newly registered class is tested here without being
    // named. It may need its own sample in the helpers above if it treats a value in a special
    // way.
    for (const TarvoCoreClassRegistry::Entry& entry : TarvoCoreClassRegistry::entries()) {
        SCOPED_TRACE(std::string(entry.className));
        const auto object = TarvoCoreClassRegistry::make(entry.className);
        ASSERT_TRUE(object);
        ASSERT_EQ(object->className(), entry.className);
        // Compares addresses: the object and its registry entry must share one table, not hold two
        // equal ones.
        ASSERT_EQ(object->propertyTable(), &entry.properties());
        if (!std::dynamic_pointer_cast<TarvoCoreDataObjectProtocol>(object)) {
            // The core instance: TheCoreInstanceIsMadeByNameButNeverCopied.
            continue;
        }
        const auto properties = entry.properties().properties();
        ASSERT_FALSE(properties.empty());
        // The key comes first in the table of each data class.
        EXPECT_EQ(properties[0].name, "key");
        // Classes whose elements have no key (colour variants) keep it invalid.
        const bool keyless =
            !std::get<std::shared_ptr<TarvoCoreDataKey>>(object->valueForKey("key"))->isValid();

        // Reading has no side effect, and the read value writes back unchanged.
        for (const TarvoCoreProperty& property : properties) {
            SCOPED_TRACE(std::string(property.name));
            const TarvoCoreValue read = object->valueForKey(property.name);
            // An optional member may read as nothing. That is let through by putting the declared
            // kind in its place; a value that is present must have exactly the declared kind.
            EXPECT_EQ(TarvoCoreValueKindOf(read) == TarvoCoreValueKind::none ? property.kind : TarvoCoreValueKindOf(read),
                      property.kind);
            EXPECT_TRUE(TarvoCoreValueIsEqual(object->valueForKey(property.name), read));
            // Read-only properties are included on purpose, since writing back an unchanged value
            // must not throw for them either.
            object->setValueForKey(read, property.name);
            EXPECT_TRUE(TarvoCoreValueIsEqual(object->valueForKey(property.name), read));
        }

        // A value of each kind reads back equal: objects by their key, since
        // setters copy the given element in.
        for (const TarvoCoreProperty& property : properties) {
            // The samples differ from the present value, which a read-only property would refuse.
            if (property.isReadonly()) {
                continue;
            }
            SCOPED_TRACE(std::string(property.name));
            TarvoCoreValue sample = sampleFor(entry.className, property);
            if (property.kind == TarvoCoreValueKind::object && property.className.empty()) {
                // A variant's object: a copy of the current one under a new key.
                const auto current = std::get<std::shared_ptr<TarvoCoreObject>>(object->valueForKey(property.name));
                // Copying the current object gives one of the class that the variant holds now,
                // which the property table does not name.
                auto copied = std::dynamic_pointer_cast<TarvoCoreDataObjectProtocol>(TarvoCoreClassRegistry::copy(*current));
                ASSERT_TRUE(copied);
                // A copy keeps the key of its source. Without a new key, the check below could not
                // tell the written object from the one that was there before.
                copied->setKey(TarvoCoreDataKey::uniqueKey());
                sample = std::static_pointer_cast<TarvoCoreObject>(copied);
            }
            object->setValueForKey(sample, property.name);
            const TarvoCoreValue read = object->valueForKey(property.name);
            if (property.kind == TarvoCoreValueKind::object) {
                // Guards the next line, which would otherwise go through a null key when the
                // property reads as nothing.
                ASSERT_TRUE(keyOf(read));
                // Comparing keys rather than whole values is enough here, because each sample has
                // a key that the object did not hold before.
                EXPECT_TRUE(keyOf(read)->isEqualToKey(keyOf(sample).get()));
            } else if (property.name == "key" && keyless) {
                // Writing a key to a keyless class does not throw, but it has no effect: the key
                // still reads as invalid.
                EXPECT_FALSE(std::get<std::shared_ptr<TarvoCoreDataKey>>(read)->isValid());
            } else {
                EXPECT_TRUE(TarvoCoreValueIsEqual(read, sample));
            }
        }

        // The copy carries every value, keys included, and is independent.
        ASSERT_NE(entry.copy, nullptr);
        // Made only after the samples have been written, so the copy has to carry values that
        // differ from the defaults. A copy taken earlier would pass even if it were just a new
        // object.
        const auto copy = TarvoCoreClassRegistry::copy(*object);
        ASSERT_TRUE(copy);
        // Compares the handles: the copy must be another object, whatever its values.
        EXPECT_NE(copy, object);
        EXPECT_EQ(copy->className(), entry.className);
        for (const TarvoCoreProperty& property : properties) {
            SCOPED_TRACE(std::string(property.name));
            const TarvoCoreValue original = object->valueForKey(property.name);
            const TarvoCoreValue copied = copy->valueForKey(property.name);
            if (property.kind == TarvoCoreValueKind::object) {
                // The contained object is copied with its key, so equal keys show that the right
                // element was carried over.
                EXPECT_TRUE(keyOf(copied)->isEqualToKey(keyOf(original).get()));
            } else if (property.kind == TarvoCoreValueKind::list) {
                // Lists are compared by length alone; the samples written above have two elements
                // each.
                EXPECT_EQ(std::get<TarvoCoreArray<TarvoCoreObject>>(copied).size(),
                          std::get<TarvoCoreArray<TarvoCoreObject>>(original).size());
            } else {
                EXPECT_TRUE(TarvoCoreValueIsEqual(copied, original));
            }
        }
        // Changes the copy to show that the original does not follow.
        copy->setValueForKey(TarvoCoreDataKey::uniqueKey(), "key");
        // With keyed classes the two keys must now differ, so equality is expected to be false,
        // the same as the flag. With keyless classes both keys stay invalid and therefore equal,
        // and the flag is true.
        EXPECT_EQ(TarvoCoreValueIsEqual(copy->valueForKey("key"), object->valueForKey("key")), keyless);
    }
}

TEST(TarvoCoreClassRegistry, UnknownNamesWrongKindsAndEmptyMembersChangeNothing) {
    for (const TarvoCoreClassRegistry::Entry& entry : TarvoCoreClassRegistry::entries()) {
        SCOPED_TRACE(std::string(entry.className));
        const auto object = TarvoCoreClassRegistry::make(entry.className);
        // Caught by hand because the text of the error is checked too, not just its type; the
        // failure added inside the block reports a call that did not throw.
        try {
            (void)object->valueForKey("noSuchProperty");
            ADD_FAILURE() << "no error";
        } catch (const TarvoCoreUnknownKey& error) {
            EXPECT_EQ(error.what(), std::string(entry.className) + " has no property noSuchProperty");
        }
        EXPECT_THROW(object->setValueForKey(true, "noSuchProperty"), TarvoCoreUnknownKey);
        // Property names are matched with their letter case, so "Key" is not "key". The error is
        // caught here by its standard type.
        EXPECT_THROW(object->setValueForKey(true, "Key"), std::out_of_range);

        for (const TarvoCoreProperty& property : entry.properties().properties()) {
            SCOPED_TRACE(std::string(property.name));
            // Read anew for each property, as some of the writes below do change the object.
            const TarvoCoreValue before = object->valueForKey(property.name);
            // Runs for read-only properties as well: a value of the wrong kind is refused with the
            // same type of error for each property.
            EXPECT_THROW(object->setValueForKey(wrongKindFor(property), property.name), std::invalid_argument);
            EXPECT_TRUE(TarvoCoreValueIsEqual(object->valueForKey(property.name), before));
            // The rest of the loop is about empty handles, which concern only properties that hold
            // a single object.
            if (property.kind != TarvoCoreValueKind::object) {
                continue;
            }
            if (property.isReadonly()) {
                try {
                    // An empty value is refused as a change to a read-only property, and the
                    // message must say so rather than complain about a missing argument.
                    object->setValueForKey(TarvoCoreValue{}, property.name);
                    ADD_FAILURE() << "no error";
                } catch (const std::invalid_argument& error) {
                    EXPECT_EQ(error.what(), std::string(entry.className) + "." + std::string(property.name) +
                                                " is read-only");
                }
                continue;
            }
            // Whether an empty value removes the member or is refused depends on this flag in the
            // property table.
            if (property.nullable) {
                // An optional member: nothing removes it.
                object->setValueForKey(TarvoCoreValue{}, property.name);
                EXPECT_EQ(TarvoCoreValueKindOf(object->valueForKey(property.name)), TarvoCoreValueKind::none);
                continue;
            }
            if (property.name == "object") {
                // A variant cannot be without its object. This refusal comes as the library's own
                // exception, unlike the standard one for ordinary required members.
                EXPECT_THROW(object->setValueForKey(TarvoCoreValue{}, property.name),
                             TarvoCore::Foundation::Debug::Exception);
            } else if (property.name == "content") {
                // The one exception: nothing clears the content to a new default.
                object->setValueForKey(TarvoCoreValue{}, property.name);
                // A key can be read only from an object that is there, so this shows that the
                // content was replaced and not removed. The loop then moves on, because the new
                // default need not equal the earlier value.
                EXPECT_TRUE(keyOf(object->valueForKey(property.name)));
                continue;
            } else {
                try {
                    object->setValueForKey(TarvoCoreValue{}, property.name);
                    ADD_FAILURE() << "no error";
                } catch (const std::invalid_argument& error) {
                    // The message is built from the property's name; for a required "building" it
                    // reads "The building argument is required."
                    EXPECT_EQ(error.what(), "The " + std::string(property.name) + " argument is required.");
                }
            }
            // Reached only after an empty value was refused: the member must be what it was before
            // the attempt.
            EXPECT_TRUE(TarvoCoreValueIsEqual(object->valueForKey(property.name), before));
        }
    }
}

TEST(TarvoCoreClassRegistry, MessagesNameTheClassThePropertyAndBothKinds) {
    const auto page = TarvoCoreClassRegistry::make("TarvoCoreDataPage");
    // A known name, read again after the refused writes to prove that none of them got through.
    page->setValueForKey("Board", "name");
    struct Case {
        const char* property;
        TarvoCoreValue value;
        const char* message;
    };
    // The first two cases differ only in 3.0 against the integer 3, which the messages must tell
    // apart. For an object the message names both classes, for a list the class of its elements,
    // and for the rest just the kinds.
    const Case cases[] = {
        {"name", 3.0, "TarvoCoreDataPage.name takes text, not a number"},
        {"name", NSInteger{3}, "TarvoCoreDataPage.name takes text, not an integer"},
        {"building", TarvoCoreClassRegistry::make("TarvoCoreDataPage"),
         "TarvoCoreDataPage.building takes a TarvoCoreDataLayerBuilding, not a TarvoCoreDataPage"},
        {"layers", "x", "TarvoCoreDataPage.layers takes a list of TarvoCoreDataPageLayer, not text"},
        {"key", TarvoCoreSize{}, "TarvoCoreDataPage.key takes a key, not a size"},
    };
    for (const Case& entry : cases) {
        try {
            page->setValueForKey(entry.value, entry.property);
            ADD_FAILURE() << entry.message;
        } catch (const std::invalid_argument& error) {
            EXPECT_EQ(error.what(), std::string(entry.message));
        }
    }
    // Two of the cases above aimed at this very property, and it must still hold the text set at
    // the start.
    EXPECT_EQ(page->valueForKey("name"), TarvoCoreValue("Board"));

    const auto document = TarvoCoreClassRegistry::make("TarvoCoreDataDocument");
    const TarvoCoreValue version = document->valueForKey("version");
    // The version is read-only, yet writing back the value just read must pass without an error.
    document->setValueForKey(version, "version");
    try {
        // This differs from the document's version, so it counts as a change and is refused.
        document->setValueForKey(TarvoCoreDataVersion{0, 0, 1}, "version");
        ADD_FAILURE() << "no error";
    } catch (const std::invalid_argument& error) {
        EXPECT_EQ(error.what(), std::string("TarvoCoreDataDocument.version is read-only"));
    }
    EXPECT_EQ(document->valueForKey("version"), version);
}

TEST(TarvoCoreClassRegistry, ListsOfAnotherClassThrowTheUnwrapFailure) {
    const auto page = TarvoCoreClassRegistry::make("TarvoCoreDataPage");
    const auto layer = TarvoCoreClassRegistry::make("TarvoCoreDataPageLayer");
    // A good list goes in first, so that the failing write below has something it could damage.
    page->setValueForKey(TarvoCoreArray<TarvoCoreObject>{layer}, "layers");
    // The cast needs no check at run time, because the registry made this object under that very
    // class name.
    const auto typed = std::static_pointer_cast<TarvoCoreDataPage>(page);
    // Remembered after the good write. A setter that replaced the list before checking its
    // elements would give this key away, even if the layers looked the same afterwards.
    const auto listKey = typed->impl()->layerList.key;
    try {
        // The first element is valid and the second is not, so a setter that stored elements while
        // unwrapping them would leave traces.
        page->setValueForKey(TarvoCoreArray<TarvoCoreObject>{layer, TarvoCoreClassRegistry::make("TarvoCoreDataPage")},
                             "layers");
        ADD_FAILURE() << "no error";
    } catch (const TarvoCore::Foundation::Debug::Exception& error) {
        // Looks for the sentence anywhere in the text, because the exception may put more around
        // it.
        EXPECT_NE(std::string(error.what()).find("Failed to unwrap object, because the type TarvoCoreDataPage is not "
                                                 "supported."),
                  std::string::npos);
    }
    EXPECT_EQ(typed->impl()->layerList.key, listKey);
    // Asserted before the index below, which needs at least one layer.
    ASSERT_EQ(typed->layers().size(), 1u);
    EXPECT_EQ(typed->layers()[0], layer);
    // Nothing sets an empty list with a new key.
    page->setValueForKey(TarvoCoreValue{}, "layers");
    EXPECT_TRUE(typed->layers().empty());
    // The opposite of the refused write: clearing the list does replace it, which shows as a
    // changed key.
    EXPECT_NE(typed->impl()->layerList.key, listKey);
}

// Builds a document of pages and layers by name and reads it back; answers
// the number of mismatches.
[[nodiscard]] int editOwnDocument(int seed)
{
    // Counts mismatches instead of reporting them here, so the worker only returns a number and
    // the test's own thread does the checking.
    int mismatches = 0;
    // Repeated to give the two threads time to overlap: 50 rounds of 4 pages with 8 layers make 50
    // * 4 * 8 = 1600 layers for each call.
    for (int round = 0; round < 50; ++round) {
        const auto document = TarvoCoreClassRegistry::make("TarvoCoreDataDocument");
        TarvoCoreArray<TarvoCoreObject> pages;
        for (int p = 0; p < 4; ++p) {
            const auto page = TarvoCoreClassRegistry::make("TarvoCoreDataPage");
            // The seed is part of the name, so data that strayed in from the other thread would
            // not match. Seed 1 names its third page "page-1-2".
            const std::string name = "page-" + std::to_string(seed) + "-" + std::to_string(p);
            page->setValueForKey(name, "name");
            TarvoCoreArray<TarvoCoreObject> layers;
            for (int l = 0; l < 8; ++l) {
                const auto layer = TarvoCoreClassRegistry::make("TarvoCoreDataPageLayer");
                layer->setValueForKey(l % 2 == 0, "hidden");
                layers.push_back(layer);
            }
            // The layers are set before the page joins the document's list, so the document
            // receives finished pages and does not depend on a later change reaching them.
            page->setValueForKey(layers, "layers");
            pages.push_back(page);
        }
        document->setValueForKey(pages, "pages");
        // The size carries the seed and the round: seed 2 in round 7 gives 2 by 7, which no other
        // round of either thread uses.
        document->setValueForKey(TarvoCoreSize{double(seed), double(round)}, "size");
        // Everything is read back from the copy, so the check covers copying as well as the
        // setters.
        const auto copy = TarvoCoreClassRegistry::copy(*document);
        const auto read = std::get<TarvoCoreArray<TarvoCoreObject>>(copy->valueForKey("pages"));
        mismatches += read.size() == 4 ? 0 : 1;
        // Runs to the size that was read, not to 4, so a list that came back short is counted as a
        // mismatch without reading past its end.
        for (std::size_t p = 0; p < read.size(); ++p) {
            const std::string expected = "page-" + std::to_string(seed) + "-" + std::to_string(p);
            // Also checks the order, since the expected name contains the position of the page.
            mismatches += read[p]->valueForKey("name") == TarvoCoreValue(expected) ? 0 : 1;
            const auto layers = std::get<TarvoCoreArray<TarvoCoreObject>>(read[p]->valueForKey("layers"));
            // Of the layers only the number is compared, 8 for each page.
            mismatches += layers.size() == 8 ? 0 : 1;
        }
        mismatches += copy->valueForKey("size") == TarvoCoreValue(TarvoCoreSize{double(seed), double(round)}) ? 0 : 1;
    }
    return mismatches;
}

TEST(TarvoCoreClassRegistry, TwoThreadsEditTheirOwnDocuments) {
    namespace Concurrency = TarvoCore::Foundation::Concurrency;
    // Both tasks are started before either result is asked for; waiting for the first one here
    // would run them one after the other.
    std::future<int> first = Concurrency::Async(&editOwnDocument, 1);
    std::future<int> second = Concurrency::Async(&editOwnDocument, 2);
    // Waits for the task to finish. An exception thrown in it would come out of this call and fail
    // the test, and a result of 0 means that each value read back as written.
    EXPECT_EQ(first.get(), 0);
    EXPECT_EQ(second.get(), 0);
}

} // namespace
