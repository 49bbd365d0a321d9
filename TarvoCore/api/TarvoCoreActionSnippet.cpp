/*
 * Builds a snippet from elements of one content kind, and turns snippets into bytes and back. A
 * runtime kind number picks the template instance that unwraps the given objects; the unwrapped
 * list is then searched for the keys and names by which the document's materials, images and
 * constants are selected. Reading accepts only bytes that hold a snippet, and reports a failure
 * through the error argument together with a null result.
 */
#include "TarvoCore/api/TarvoCoreActionSnippet.hpp"

#include "TarvoCore/api/TarvoCoreFileForm.hpp"
#include "TarvoCore/data/DocumentSearch.hpp"

#include <functional>
#include <utility>
#include <variant>

namespace Data = TarvoCore::Data;
namespace Search = TarvoCore::Action::Detail;

namespace {

// The indices run from 0 to kKinds - 1, so the kind numbers passed by the header have to follow
// the order of this variant's alternatives.
constexpr std::size_t kKinds = std::variant_size_v<Data::SnippetContentVariant>;

// A snippet of the document holding the content list, with copies of what
// the list uses.
template <typename List>
[[nodiscard]] Data::Snippet captureList(List content, const Data::Document& document)
{
    Data::Snippet snippet;
    snippet.key = document.key;
    snippet.version = Data::coreVersion();
    snippet.size = document.size;

    // Materials by the keys the content refers to.
    Search::KeySearchVisitor keySearch;
    keySearch(content);
    Search::KeySearchVisitor::KeySet keys = keySearch.keys();
    keys.erase(TarvoCore::Foundation::Hash::Key{});
    snippet.materialList = Search::selectArrayItems(document.materialList, keys);

    // Images by those keys and the keys of the selected materials' layers.
    keys = keys + Search::KeySearchVisitor{}.find(snippet.materialList);
    // The set now joins both sources. If the content refers to material A and a layer of A refers
    // to image B, the first search finds A and the search of the selected materials adds B. Images
    // can therefore be selected only after the materials.
    snippet.imageList = Search::selectArrayItems(document.imageList, keys);

    // Constants by the names of the content, the selected materials and images.
    Search::NameSearchVisitor nameSearch;
    nameSearch(content);
    nameSearch(snippet.materialList);
    nameSearch(snippet.imageList);
    Search::NameSearchVisitor::NameSet names = nameSearch.names();
    names.erase(std::string());
    snippet.constantList = Search::selectArrayItems(document.constantList, names);

    // Moved last, because the key and name searches above still read the list.
    snippet.content = std::move(content);
    return snippet;
}

template <std::size_t I>
[[nodiscard]] std::shared_ptr<TarvoCoreDataSnippet> captureKind(const TarvoCoreArray<TarvoCoreObject>& objects,
                                                                const std::shared_ptr<TarvoCoreDataDocument>& document)
{
    using Kind = TarvoCoreSnippetContentKind<I>;
    using Element = typename Kind::Client::ImplType;
    // Unwrapping runs before the document check, so a wrongly typed object is reported even when
    // the document is null too. The test for an empty list follows both, so an empty array with a
    // null document throws instead of giving null.
    auto content = TarvoCoreShallowCopyAndUnwrapElements<Element>(objects, Kind::unwrap);
    const std::shared_ptr<Data::Document> source = TarvoCoreRequired(document, "document")->impl();
    if (content.empty()) {
        return nullptr;
    }
    return TarvoCoreWrapValue<TarvoCoreDataSnippet>(captureList(std::move(content), *source));
}

} // namespace

std::shared_ptr<TarvoCoreDataSnippet> TarvoCoreActionSnippet::snippetFromData(const TarvoCoreData& data,
                                                                            TarvoCoreError* error)
{
    return snippetFromData(data, nullptr, error);
}

std::shared_ptr<TarvoCoreDataSnippet>
TarvoCoreActionSnippet::snippetFromData(const TarvoCoreData& data,
                                        const std::shared_ptr<TarvoCoreDataUnserialiserOptions>& options,
                                        TarvoCoreError* error)
{
    auto result = TarvoCoreReadBytes(data, TarvoCoreToReaderOptions(options));
    if (!result) {
        TarvoCoreStoreError(error, result.error());
        return nullptr;
    }
    // Bytes can be read without error and still hold another kind of value. This test also keeps
    // the std::get below from throwing.
    if (!std::holds_alternative<Data::Snippet>(*result)) {
        TarvoCoreStoreError(error, TarvoCoreNotOfRequestedType);
        return nullptr;
    }
    return TarvoCoreWrapValue<TarvoCoreDataSnippet>(std::move(std::get<Data::Snippet>(*result)));
}

std::optional<TarvoCoreData> TarvoCoreActionSnippet::dataForSnippet(const std::shared_ptr<TarvoCoreDataSnippet>& snippet,
                                                                  TarvoCoreError* error)
{
    const auto element = TarvoCoreRequired(snippet, "snippet")->impl();
    // std::cref passes a reference instead of a copy of the snippet, so element has to stay in
    // scope until the write returns.
    return TarvoCoreWriteBytes(std::cref(*element), Data::SerialiserOptions{}, error);
}

std::optional<TarvoCoreData>
TarvoCoreActionSnippet::dataForSnippet(const std::shared_ptr<TarvoCoreDataSnippet>& snippet,
                                       const std::shared_ptr<TarvoCoreDataSerialiserOptions>& options,
                                       TarvoCoreError* error)
{
    const auto element = TarvoCoreRequired(snippet, "snippet")->impl();
    return TarvoCoreWriteBytes(std::cref(*element), TarvoCoreToWriterOptions(options), error);
}

std::shared_ptr<TarvoCoreDataSnippet> TarvoCoreActionSnippet::capture(std::size_t kind,
                                                                     const TarvoCoreArray<TarvoCoreObject>& objects,
                                                                     const std::shared_ptr<TarvoCoreDataDocument>& document)
{
    std::shared_ptr<TarvoCoreDataSnippet> snippet;
    // Turns the runtime kind into a template argument: the fold compares it with each index and
    // calls captureKind for the one that matches. Kind 2 runs only the instance for index 2, the
    // constants; a kind of kKinds or more matches none and leaves the snippet null.
    [&]<std::size_t... I>(std::index_sequence<I...>) {
        ((kind == I ? (void)(snippet = captureKind<I>(objects, document)) : (void)0), ...);
    }(std::make_index_sequence<kKinds>{});
    return snippet;
}
