#pragma once
// The page-layer contents that bring something from outside the document:
// a page of another document, and an image file, viewed live.
//
//   auto include = TarvoCoreDataPageTarvoInclude::init();   // no path, no constants, fit Native
//   include->setPath(TarvoCoreURL::fileURLWithPath("/work/board.tarvo"));
//   include->setPageKey(otherPage->key());                  // a page of the included document
//   include->setConstants({accent, margin});                // shares the constants' elements
//   auto picture = TarvoCoreDataPageImageInclude::init();   // no path, fit Fill, filter Linear
//
// The records say only what is included and how: the path is stored as
// given, and nothing here loads, resolves or checks it, nor the page key.
// Enumerations are stored unchecked (the low 32 bits).
//
// Failure contract: the frame's (TarvoCoreDataObject.hpp); setConstants
// throws the unwrap failure naming TarvoCoreDataUnwrapConstantListItem for
// an object of another class, leaving the list and its key as they were.

#include "TarvoCore/api/TarvoCoreDataConstant.hpp"
#include "TarvoCore/api/TarvoCoreDataImage.hpp"
#include "TarvoCore/api/TarvoCoreDataObject.hpp"
#include "TarvoCore/api/TarvoCoreURL.hpp"
#include "TarvoCore/data/PageLayerContent.hpp"

// How an included page's guides show on this page.
enum TarvoCoreEnumPageGuideVisibility : NSUInteger {
    TarvoCoreEnumPageGuideVisibilityNone = 0,
    TarvoCoreEnumPageGuideVisibilityClipped = 1,
    TarvoCoreEnumPageGuideVisibilityFull = 2,
};

// How an included image is sampled.
enum TarvoCoreEnumImageFilter : NSUInteger {
    TarvoCoreEnumImageFilterLinear = 0,
    TarvoCoreEnumImageFilterNearest = 1,
};

class TarvoCoreDataPageTarvoInclude final
    : public TarvoCoreDataWrapper<TarvoCoreDataPageTarvoInclude, TarvoCore::Data::PageTarvoInclude> {
public:
    static constexpr std::string_view kClassName = "TarvoCoreDataPageTarvoInclude";
    [[nodiscard]] static const TarvoCorePropertyTable& properties();

    // Nil when there is no location; a new URL on every read.
    [[nodiscard]] TarvoCoreURL path() const;
    // Nil stores no location.
    void setPath(const TarvoCoreURL& path);
    // The constant overrides handed to the included document.
    [[nodiscard]] TarvoCoreArray<TarvoCoreDataConstantVariant> constants();
    // Shares the given constants' elements; the list gets a new key.
    template <typename Object>
    void setConstants(const TarvoCoreArray<Object>& constants)
    {
        const auto element = impl();
        TarvoCoreShallowCopyAndUnwrapElementsWithCache(cache(), constants, element->constantList,
                                                       &TarvoCoreDataUnwrapConstantListItem);
    }
    // A TarvoCoreEnumImageFit (TarvoCoreDataImage.hpp).
    [[nodiscard]] NSUInteger imageFit() const;
    void setImageFit(NSUInteger imageFit);
    // A TarvoCoreEnumPageGuideVisibility.
    [[nodiscard]] NSUInteger guideVisibility() const;
    void setGuideVisibility(NSUInteger guideVisibility);
    // Null when no page is named; a page of the included document.
    [[nodiscard]] std::shared_ptr<TarvoCoreDataKey> pageKey() const;
    void setPageKey(const std::shared_ptr<TarvoCoreDataKey>& key);
};

class TarvoCoreDataPageImageInclude final
    : public TarvoCoreDataWrapper<TarvoCoreDataPageImageInclude, TarvoCore::Data::PageImageInclude> {
public:
    static constexpr std::string_view kClassName = "TarvoCoreDataPageImageInclude";
    [[nodiscard]] static const TarvoCorePropertyTable& properties();

    [[nodiscard]] TarvoCoreURL path() const;
    void setPath(const TarvoCoreURL& path);
    // A TarvoCoreEnumImageFit.
    [[nodiscard]] NSUInteger imageFit() const;
    void setImageFit(NSUInteger imageFit);
    // A TarvoCoreEnumImageFilter.
    [[nodiscard]] NSUInteger imageFilter() const;
    void setImageFilter(NSUInteger imageFilter);
};
