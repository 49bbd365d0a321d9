/*
 * Lets clients read and change build outputs and the image, mipmap and sprite-sheet exports that
 * hold them. Accessors go through impl() to the underlying record and convert text, sizes and
 * enumerations on the way, so a change made through one handle shows in the record itself. Image
 * exports hand out their outputs through a wrapper cache, while the other two use member and
 * setMember for their single output. Each class also publishes its accessors by name in a property
 * table, so a new field needs both an accessor pair and a row.
 */
#include "TarvoCore/api/TarvoCoreDataBuildExport.hpp"

#include "TarvoCore/api/TarvoCoreConversions.hpp"

namespace Data = TarvoCore::Data;
namespace Enum = TarvoCore::Enum;

// Outputs.

std::shared_ptr<Data::BuildOutput> TarvoCoreDataUnwrapBuildOutputListItem(const TarvoCoreObject* object)
{
    // setOutputs passes this function to the copying helper, which applies it to list elements.
    // The literal is plain text for the failure message and is not evaluated, so renaming the
    // function leaves it unchanged.
    return TarvoCoreUnwrapListItem<TarvoCoreDataBuildOutput>(
        "std::decay_t<decltype(object.impl)> TarvoCoreDataUnwrapBuildOutputListItem(id  _Nonnull __strong)", object);
}

double TarvoCoreDataBuildOutput::scale() const
{
    return impl()->scale;
}

void TarvoCoreDataBuildOutput::setScale(double scale)
{
    // Zero and negative scales are stored like any other, so code that divides by the scale has to
    // check it first.
    impl()->scale = scale;
}

TarvoCoreString TarvoCoreDataBuildOutput::prefix() const
{
    // Bytes that are not valid UTF-8 read as nil but stay in the record, so nil here does not mean
    // that the prefix is empty.
    return TarvoCoreToNSString(impl()->prefix);
}

void TarvoCoreDataBuildOutput::setPrefix(const TarvoCoreString& prefix)
{
    // Nil is stored as "", so a prefix set to nil reads back as empty text, not as nil.
    impl()->prefix = TarvoCoreToString(prefix);
}

TarvoCoreString TarvoCoreDataBuildOutput::suffix() const
{
    return TarvoCoreToNSString(impl()->suffix);
}

void TarvoCoreDataBuildOutput::setSuffix(const TarvoCoreString& suffix)
{
    // Nil clears the suffix, as it does for the prefix.
    impl()->suffix = TarvoCoreToString(suffix);
}

const TarvoCorePropertyTable& TarvoCoreDataBuildOutput::properties()
{
    using C = TarvoCoreDataBuildOutput;
    // The static local is built on the first call, under the language's guard against concurrent
    // initialization, and the returned reference stays valid for later callers.
    static const TarvoCorePropertyTable table = TarvoCoreMakePropertyTable<C>({
        TarvoCoreProperty::make<&C::scale, &C::setScale>("scale"),
        TarvoCoreProperty::make<&C::prefix, &C::setPrefix>("prefix"),
        TarvoCoreProperty::make<&C::suffix, &C::setSuffix>("suffix"),
    });
    return table;
}

// Image exports.

TarvoCoreArray<TarvoCoreDataBuildOutput> TarvoCoreDataBuildExportImage::outputs()
{
    const auto element = impl();
    // Uses the same cache that setOutputs passes on, which is how a caller gets back the very
    // wrappers it set instead of new ones around the same records.
    return TarvoCoreShallowCopyAndWrapElementsWithCache<TarvoCoreDataBuildOutput>(cache(), element->outputList);
}

const TarvoCorePropertyTable& TarvoCoreDataBuildExportImage::properties()
{
    using C = TarvoCoreDataBuildExportImage;
    // setOutputs is a template, so its address needs a fixed argument. TarvoCoreObject lets the
    // row take an array of mixed objects and leaves the class check to the unwrap function,
    // element by element.
    static const TarvoCorePropertyTable table = TarvoCoreMakePropertyTable<C>({
        TarvoCoreProperty::make<&C::outputs, &C::template setOutputs<TarvoCoreObject>>("outputs"),
    });
    return table;
}

// Mipmap exports.

std::shared_ptr<TarvoCoreDataBuildOutput> TarvoCoreDataBuildExportMipmap::output()
{
    // The wrapper shares the export's own output record, so output()->setPrefix changes this
    // export without a call to setOutput.
    return member<TarvoCoreDataBuildOutput>(&Data::BuildExportMipmap::output);
}

void TarvoCoreDataBuildExportMipmap::setOutput(const std::shared_ptr<TarvoCoreDataBuildOutput>& output)
{
    // The last argument is the name that appears in the exception for an empty handle, so it
    // should stay equal to the parameter's name.
    setMember(&Data::BuildExportMipmap::output, output, "output");
}

NSUInteger TarvoCoreDataBuildExportMipmap::composition() const
{
    return TarvoCoreFromEnum(impl()->composition);
}

void TarvoCoreDataBuildExportMipmap::setComposition(NSUInteger composition)
{
    // Only the low 32 bits survive: 4294967298, which is 2^32 + 2, is stored as 2. A value without
    // a name, such as 7, is stored too.
    impl()->composition = TarvoCoreToEnum<Enum::BuildExportMipmapComposition>(composition);
}

const TarvoCorePropertyTable& TarvoCoreDataBuildExportMipmap::properties()
{
    using C = TarvoCoreDataBuildExportMipmap;
    // The composition row deals in plain numbers, as its accessors do, so values set by name get
    // no more checking than direct calls.
    static const TarvoCorePropertyTable table = TarvoCoreMakePropertyTable<C>({
        TarvoCoreProperty::make<&C::output, &C::setOutput>("output"),
        TarvoCoreProperty::make<&C::composition, &C::setComposition>("composition"),
    });
    return table;
}

// Sprite-sheet exports.

std::shared_ptr<TarvoCoreDataBuildOutput> TarvoCoreDataBuildExportSpriteSheet::output()
{
    return member<TarvoCoreDataBuildOutput>(&Data::BuildExportSpriteSheet::output);
}

void TarvoCoreDataBuildExportSpriteSheet::setOutput(const std::shared_ptr<TarvoCoreDataBuildOutput>& output)
{
    setMember(&Data::BuildExportSpriteSheet::output, output, "output");
}

TarvoCoreSize TarvoCoreDataBuildExportSpriteSheet::size() const
{
    return TarvoCoreToCGSize(impl()->size);
}

void TarvoCoreDataBuildExportSpriteSheet::setSize(const TarvoCoreSize& size)
{
    // Width goes into the first component and height into the second; size() relies on the same
    // order when it converts back.
    impl()->size = {size.width, size.height};
}

double TarvoCoreDataBuildExportSpriteSheet::padding() const
{
    return impl()->padding;
}

void TarvoCoreDataBuildExportSpriteSheet::setPadding(double padding)
{
    impl()->padding = padding;
}

NSUInteger TarvoCoreDataBuildExportSpriteSheet::sizing() const
{
    return TarvoCoreFromEnum(impl()->sizing);
}

void TarvoCoreDataBuildExportSpriteSheet::setSizing(NSUInteger sizing)
{
    // Changes the sizing alone. The stored size stays as it was, even when the new value is not
    // Manual.
    impl()->sizing = TarvoCoreToEnum<Enum::BuildExportSpriteSheetSizing>(sizing);
}

NSUInteger TarvoCoreDataBuildExportSpriteSheet::alignment() const
{
    return TarvoCoreFromEnum(impl()->alignment);
}

void TarvoCoreDataBuildExportSpriteSheet::setAlignment(NSUInteger alignment)
{
    impl()->alignment = TarvoCoreToEnum<Enum::BuildExportSpriteSheetAlignment>(alignment);
}

NSUInteger TarvoCoreDataBuildExportSpriteSheet::packing() const
{
    return TarvoCoreFromEnum(impl()->packing);
}

void TarvoCoreDataBuildExportSpriteSheet::setPacking(NSUInteger packing)
{
    impl()->packing = TarvoCoreToEnum<Enum::BuildExportSpriteSheetPacking>(packing);
}

NSUInteger TarvoCoreDataBuildExportSpriteSheet::listing() const
{
    return TarvoCoreFromEnum(impl()->listing);
}

void TarvoCoreDataBuildExportSpriteSheet::setListing(NSUInteger listing)
{
    impl()->listing = TarvoCoreToEnum<Enum::BuildExportSpriteSheetListing>(listing);
}

const TarvoCorePropertyTable& TarvoCoreDataBuildExportSpriteSheet::properties()
{
    using C = TarvoCoreDataBuildExportSpriteSheet;
    // The four enumeration members have getters and setters of identical types, so a row that
    // pairs sizing with setPacking would still compile and write the wrong field. Check both names
    // when adding or copying a row.
    static const TarvoCorePropertyTable table = TarvoCoreMakePropertyTable<C>({
        TarvoCoreProperty::make<&C::output, &C::setOutput>("output"),
        TarvoCoreProperty::make<&C::size, &C::setSize>("size"),
        TarvoCoreProperty::make<&C::padding, &C::setPadding>("padding"),
        TarvoCoreProperty::make<&C::sizing, &C::setSizing>("sizing"),
        TarvoCoreProperty::make<&C::alignment, &C::setAlignment>("alignment"),
        TarvoCoreProperty::make<&C::packing, &C::setPacking>("packing"),
        TarvoCoreProperty::make<&C::listing, &C::setListing>("listing"),
    });
    return table;
}
