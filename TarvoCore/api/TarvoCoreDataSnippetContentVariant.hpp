#pragma once
// The content of a snippet: exactly one list of document elements of one of
// nine kinds (build groups, build tasks, constants, images, materials,
// material categories, material layers, pages, page layers). `object` is the
// list's objects; the class of the first object given to `setObject` picks
// the kind.
//
//   auto content = TarvoCoreDataSnippetContentVariant::init();  // an empty build-group list, fresh key
//   content->setObject(TarvoCoreArray<TarvoCoreDataPage>{a, b});  // a page list under a new key
//   content->object();                       // a and b themselves, until the list changes
//   content->setObject(TarvoCoreArray<TarvoCoreDataPage>{});       // nothing changes
//   auto copy = content->copy();             // same kind, list key and element keys
//
// The list shares the given objects' elements: an edit through one of them
// is an edit of the content. Objects that `object` makes share their
// element only, so they stay valid when the list is replaced. A content
// reached through a snippet's `content` is a live view of that snippet.
//
// Failure contract: the frame's (TarvoCoreDataObject.hpp). `setObject` with
// a first object of none of the nine element classes (exact classes; nil
// included) throws the unwrap failure naming
// TarvoCoreDataUnwrapWithCacheSnippetContentVariant; a later object of
// another class than the first throws the unwrap failure of the kind's list
// routine (TarvoCoreDataUnwrapPageListItem, ...) naming that object's class.
// Either way the content keeps its kind, elements and key, and `object`
// still gives the objects it gave before.

#include "TarvoCore/api/TarvoCoreDataBuildTask.hpp"
#include "TarvoCore/api/TarvoCoreDataConstant.hpp"
#include "TarvoCore/api/TarvoCoreDataImage.hpp"
#include "TarvoCore/api/TarvoCoreDataMaterial.hpp"
#include "TarvoCore/api/TarvoCoreDataObject.hpp"
#include "TarvoCore/api/TarvoCoreDataPage.hpp"
#include "TarvoCore/api/TarvoCoreDataPageLayer.hpp"
#include "TarvoCore/data/Document.hpp"

#include <cstddef>
#include <memory>

// The element of a material-category object given to a list setter; the
// unwrap failure for an object of any other class and for nil.
[[nodiscard]] std::shared_ptr<TarvoCore::Data::MaterialCategory>
TarvoCoreDataUnwrapMaterialCategoryListItem(const TarvoCoreObject* object);

// The nine kinds of content, by the variant's index: the element class and
// the list routine that takes an object of it apart.
template <std::size_t Index>
struct TarvoCoreSnippetContentKind;

#define TARVO_CORE_SNIPPET_CONTENT_KIND(INDEX, CLIENT, UNWRAP)                                                        \
    template <>                                                                                                        \
    struct TarvoCoreSnippetContentKind<INDEX> {                                                                        \
        using Client = CLIENT;                                                                                         \
        static constexpr auto unwrap = &UNWRAP;                                                                        \
    };
TARVO_CORE_SNIPPET_CONTENT_KIND(0, TarvoCoreDataBuildGroup, TarvoCoreDataUnwrapBuildGroupListItem)
TARVO_CORE_SNIPPET_CONTENT_KIND(1, TarvoCoreDataBuildTask, TarvoCoreDataUnwrapBuildTaskListItem)
TARVO_CORE_SNIPPET_CONTENT_KIND(2, TarvoCoreDataConstantVariant, TarvoCoreDataUnwrapConstantListItem)
TARVO_CORE_SNIPPET_CONTENT_KIND(3, TarvoCoreDataImageVariant, TarvoCoreDataUnwrapImageListItem)
TARVO_CORE_SNIPPET_CONTENT_KIND(4, TarvoCoreDataMaterial, TarvoCoreDataUnwrapMaterialListItem)
TARVO_CORE_SNIPPET_CONTENT_KIND(5, TarvoCoreDataMaterialCategory, TarvoCoreDataUnwrapMaterialCategoryListItem)
TARVO_CORE_SNIPPET_CONTENT_KIND(6, TarvoCoreDataMaterialLayer, TarvoCoreDataUnwrapMaterialLayerListItem)
TARVO_CORE_SNIPPET_CONTENT_KIND(7, TarvoCoreDataPage, TarvoCoreDataUnwrapPageListItem)
TARVO_CORE_SNIPPET_CONTENT_KIND(8, TarvoCoreDataPageLayer, TarvoCoreDataUnwrapPageLayerListItem)
#undef TARVO_CORE_SNIPPET_CONTENT_KIND

// The objects of the active list (`object`): the cached array while it
// still holds the list's elements in order, else new objects sharing them.
// A variant without a list throws std::bad_variant_access.
[[nodiscard]] TarvoCoreArray<TarvoCoreDataObjectProtocol>
TarvoCoreWrapAliasWithCacheSnippetContentVariant(TarvoCoreCache& cache, TarvoCore::Data::SnippetContentVariant& variant);

// Replaces the content by a list of the first object's kind holding the
// objects' elements (`setObject`); an empty array changes nothing.
void TarvoCoreDataUnwrapWithCacheSnippetContentVariant(TarvoCoreCache& cache,
                                                       TarvoCore::Data::SnippetContentVariant& variant,
                                                       const TarvoCoreArray<TarvoCoreObject>& objects);

class TarvoCoreDataSnippetContentVariant final
    : public TarvoCoreDataWrapper<TarvoCoreDataSnippetContentVariant, TarvoCore::Data::SnippetContentVariant> {
public:
    using Content = TarvoCoreDataSnippetContentVariant;

    static constexpr std::string_view kClassName = "TarvoCoreDataSnippetContentVariant";
    static constexpr const char* kUnwrapFunction =
        "void TarvoCoreDataUnwrapWithCacheSnippetContentVariant(NSMapTable *__strong _Nonnull, "
        "TarvoCore::Data::SnippetContentVariant &, NSArray *__strong _Nonnull)";
    [[nodiscard]] static const TarvoCorePropertyTable& properties();

    // `init`, then `setObject` with the objects.
    template <typename Object>
    [[nodiscard]] static std::shared_ptr<Content> initWithObject(const TarvoCoreArray<Object>& objects)
    {
        auto content = init();
        content->setObject(objects);
        return content;
    }

    [[nodiscard]] TarvoCoreArray<TarvoCoreDataObjectProtocol> object();
    template <typename Object>
    void setObject(const TarvoCoreArray<Object>& objects)
    {
        const auto variant = impl();
        TarvoCoreDataUnwrapWithCacheSnippetContentVariant(cache(), *variant,
                                                          TarvoCoreArray<TarvoCoreObject>(objects.begin(), objects.end()));
    }
};
