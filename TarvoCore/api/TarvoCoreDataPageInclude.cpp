/*
 * Backs the two contents that refer to something outside the document, a page of another document
 * and an image file. Both only record the reference and its display options: paths are converted
 * between URL and stored form, enumerations cross as integers, and the page is named by key. The
 * constants are the exception, being shared elements wrapped through the cache. Setters are
 * independent, so a page key may be set before the path it belongs to.
 */
#include "TarvoCore/api/TarvoCoreDataPageInclude.hpp"

#include "TarvoCore/api/TarvoCoreConversions.hpp"

namespace Data = TarvoCore::Data;
namespace Enum = TarvoCore::Enum;

// Includes of a document's page.

TarvoCoreURL TarvoCoreDataPageTarvoInclude::path() const
{
    // The nullable conversion is what lets a missing location come back as nil rather than as some
    // URL.
    return TarvoCoreToNullableNSURL(impl()->path);
}

void TarvoCoreDataPageTarvoInclude::setPath(const TarvoCoreURL& path)
{
    const auto element = impl();
    // The assignment runs only after the conversion has returned, so a conversion that throws
    // leaves the old path in place. A new path does not reset the page key or the constants, which
    // then apply to the newly named document.
    element->path = TarvoCoreToURI(path);
}

TarvoCoreArray<TarvoCoreDataConstantVariant> TarvoCoreDataPageTarvoInclude::constants()
{
    const auto element = impl();
    // Wraps the listed constants themselves, so editing a returned constant edits the override
    // held by this include. Reordering the returned array has no effect until it is given to
    // setConstants.
    return TarvoCoreShallowCopyAndWrapElementsWithCache<TarvoCoreDataConstantVariant>(cache(), element->constantList);
}

NSUInteger TarvoCoreDataPageTarvoInclude::imageFit() const
{
    return TarvoCoreFromEnum(impl()->imageFit);
}

void TarvoCoreDataPageTarvoInclude::setImageFit(NSUInteger imageFit)
{
    impl()->imageFit = TarvoCoreToEnum<Enum::ImageFit>(imageFit);
}

NSUInteger TarvoCoreDataPageTarvoInclude::guideVisibility() const
{
    return TarvoCoreFromEnum(impl()->guideVisibility);
}

void TarvoCoreDataPageTarvoInclude::setGuideVisibility(NSUInteger guideVisibility)
{
    // Stored without a range check: 2 is Full, and 3, which has no enumerator, is kept as 3.
    impl()->guideVisibility = TarvoCoreToEnum<Enum::PageGuideVisibility>(guideVisibility);
}

std::shared_ptr<TarvoCoreDataKey> TarvoCoreDataPageTarvoInclude::pageKey() const
{
    return TarvoCoreReferenceKey(impl()->pageKey);
}

void TarvoCoreDataPageTarvoInclude::setPageKey(const std::shared_ptr<TarvoCoreDataKey>& key)
{
    // Accepts a null handle as well, which clears the reference, and does not check that the
    // included document has such a page.
    impl()->pageKey = TarvoCoreKeyValue(key);
}

const TarvoCorePropertyTable& TarvoCoreDataPageTarvoInclude::properties()
{
    using C = TarvoCoreDataPageTarvoInclude;
    // The constants setter is a template, so the table names the version for plain objects; an
    // item of the wrong class is then refused at run time by the unwrap function.
    static const TarvoCorePropertyTable table = TarvoCoreMakePropertyTable<C>({
        TarvoCoreProperty::make<&C::path, &C::setPath>("path"),
        TarvoCoreProperty::make<&C::constants, &C::template setConstants<TarvoCoreObject>>("constants"),
        TarvoCoreProperty::make<&C::imageFit, &C::setImageFit>("imageFit"),
        TarvoCoreProperty::make<&C::guideVisibility, &C::setGuideVisibility>("guideVisibility"),
        TarvoCoreProperty::make<&C::pageKey, &C::setPageKey>("pageKey"),
    });
    return table;
}

// Includes of an image file.

TarvoCoreURL TarvoCoreDataPageImageInclude::path() const
{
    return TarvoCoreToNullableNSURL(impl()->path);
}

void TarvoCoreDataPageImageInclude::setPath(const TarvoCoreURL& path)
{
    const auto element = impl();
    // The file is not opened here, so a path to a missing or unreadable image is stored like any
    // other.
    element->path = TarvoCoreToURI(path);
}

NSUInteger TarvoCoreDataPageImageInclude::imageFit() const
{
    return TarvoCoreFromEnum(impl()->imageFit);
}

void TarvoCoreDataPageImageInclude::setImageFit(NSUInteger imageFit)
{
    impl()->imageFit = TarvoCoreToEnum<Enum::ImageFit>(imageFit);
}

NSUInteger TarvoCoreDataPageImageInclude::imageFilter() const
{
    return TarvoCoreFromEnum(impl()->imageFilter);
}

void TarvoCoreDataPageImageInclude::setImageFilter(NSUInteger imageFilter)
{
    // Kept apart from the fit: setting one never alters the other.
    impl()->imageFilter = TarvoCoreToEnum<Enum::ImageFilter>(imageFilter);
}

const TarvoCorePropertyTable& TarvoCoreDataPageImageInclude::properties()
{
    using C = TarvoCoreDataPageImageInclude;
    static const TarvoCorePropertyTable table = TarvoCoreMakePropertyTable<C>({
        TarvoCoreProperty::make<&C::path, &C::setPath>("path"),
        TarvoCoreProperty::make<&C::imageFit, &C::setImageFit>("imageFit"),
        TarvoCoreProperty::make<&C::imageFilter, &C::setImageFilter>("imageFilter"),
    });
    return table;
}
