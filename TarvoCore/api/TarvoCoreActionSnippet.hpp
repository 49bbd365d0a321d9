#pragma once
// Snippets made from document elements, and snippets turned into bytes and
// back. A capture takes elements of one kind and carries along copies of
// the materials, images and constants they use, so that they can be pasted
// into another document.
//
//   auto snippet = TarvoCoreActionSnippet::snippetWithPageLayers(layers, document);   // null for no layers
//   TarvoCoreError error;
//   auto bytes = TarvoCoreActionSnippet::dataForSnippet(snippet, &error);   // the file form, one "snippet"
//   auto back = TarvoCoreActionSnippet::snippetFromData(*bytes, &error);    // null and the error on failure
//
// A captured snippet carries the document's key and size, the core
// version, an empty user-note list, and lists (each under a new key) of
// copies of the document's materials, images and constants that the
// content uses, in document order and each once: materials by key, the
// images of those materials' image generators and of the content by key,
// and the constants named by the content and those materials (one pass: a
// constant named only inside another constant is not carried). The content
// list (new key) shares the given objects' elements: an edit through them
// later is an edit of the snippet. A material-category capture carries
// what its categories' materials use, as a material capture does.
//
// Bytes are untrusted: they go through the hardened reader (no document
// type or entities, a size cap after decompression, no recovery of broken
// XML). The reading and writing forms without options take salt 0 and no
// schema, and salt 0, no compression, level 11 and no flags; null options
// read the same and write every field zero.
//
// Failure contract: reading and writing failures follow the client error
// convention (TarvoCoreError.hpp): bytes of a document fail with "The
// unserialised document was not of the requested type.", other bytes with
// the reader's text, and a writer's exception with its text; the snippet
// written is never changed. A capture given an object of another class
// than its kind's throws that kind's unwrap failure
// (TarvoCoreDataUnwrapPageLayerListItem, ...) and captures nothing; a null
// document or snippet throws std::invalid_argument. Class methods only; they
// run on the caller's thread and take no lock.

#include "TarvoCore/api/TarvoCoreDataDocument.hpp"
#include "TarvoCore/api/TarvoCoreDataSerialiserOptions.hpp"
#include "TarvoCore/api/TarvoCoreDataSnippet.hpp"
#include "TarvoCore/api/TarvoCoreError.hpp"

#include <cstddef>
#include <memory>
#include <optional>

class TarvoCoreActionSnippet final {
public:
    TarvoCoreActionSnippet() = delete;

    [[nodiscard]] static constexpr std::string_view className() noexcept { return "TarvoCoreActionSnippet"; }

    [[nodiscard]] static std::shared_ptr<TarvoCoreDataSnippet> snippetFromData(const TarvoCoreData& data,
                                                                              TarvoCoreError* error);
    [[nodiscard]] static std::shared_ptr<TarvoCoreDataSnippet>
    snippetFromData(const TarvoCoreData& data, const std::shared_ptr<TarvoCoreDataUnserialiserOptions>& options,
                    TarvoCoreError* error);
    [[nodiscard]] static std::optional<TarvoCoreData> dataForSnippet(const std::shared_ptr<TarvoCoreDataSnippet>& snippet,
                                                                     TarvoCoreError* error);
    [[nodiscard]] static std::optional<TarvoCoreData>
    dataForSnippet(const std::shared_ptr<TarvoCoreDataSnippet>& snippet,
                   const std::shared_ptr<TarvoCoreDataSerialiserOptions>& options, TarvoCoreError* error);

    // The nine captures, one per content kind, in the content's order.
    template <typename Object>
    [[nodiscard]] static std::shared_ptr<TarvoCoreDataSnippet>
    snippetWithBuildGroups(const TarvoCoreArray<Object>& groups, const std::shared_ptr<TarvoCoreDataDocument>& document)
    {
        return capture(0, objectsOf(groups), document);
    }
    template <typename Object>
    [[nodiscard]] static std::shared_ptr<TarvoCoreDataSnippet>
    snippetWithBuildTasks(const TarvoCoreArray<Object>& tasks, const std::shared_ptr<TarvoCoreDataDocument>& document)
    {
        return capture(1, objectsOf(tasks), document);
    }
    template <typename Object>
    [[nodiscard]] static std::shared_ptr<TarvoCoreDataSnippet>
    snippetWithConstants(const TarvoCoreArray<Object>& constants, const std::shared_ptr<TarvoCoreDataDocument>& document)
    {
        return capture(2, objectsOf(constants), document);
    }
    template <typename Object>
    [[nodiscard]] static std::shared_ptr<TarvoCoreDataSnippet>
    snippetWithImages(const TarvoCoreArray<Object>& images, const std::shared_ptr<TarvoCoreDataDocument>& document)
    {
        return capture(3, objectsOf(images), document);
    }
    template <typename Object>
    [[nodiscard]] static std::shared_ptr<TarvoCoreDataSnippet>
    snippetWithMaterials(const TarvoCoreArray<Object>& materials, const std::shared_ptr<TarvoCoreDataDocument>& document)
    {
        return capture(4, objectsOf(materials), document);
    }
    template <typename Object>
    [[nodiscard]] static std::shared_ptr<TarvoCoreDataSnippet>
    snippetWithMaterialCategories(const TarvoCoreArray<Object>& categories,
                                  const std::shared_ptr<TarvoCoreDataDocument>& document)
    {
        return capture(5, objectsOf(categories), document);
    }
    template <typename Object>
    [[nodiscard]] static std::shared_ptr<TarvoCoreDataSnippet>
    snippetWithMaterialLayers(const TarvoCoreArray<Object>& layers, const std::shared_ptr<TarvoCoreDataDocument>& document)
    {
        return capture(6, objectsOf(layers), document);
    }
    template <typename Object>
    [[nodiscard]] static std::shared_ptr<TarvoCoreDataSnippet>
    snippetWithPages(const TarvoCoreArray<Object>& pages, const std::shared_ptr<TarvoCoreDataDocument>& document)
    {
        return capture(7, objectsOf(pages), document);
    }
    template <typename Object>
    [[nodiscard]] static std::shared_ptr<TarvoCoreDataSnippet>
    snippetWithPageLayers(const TarvoCoreArray<Object>& layers, const std::shared_ptr<TarvoCoreDataDocument>& document)
    {
        return capture(8, objectsOf(layers), document);
    }

private:
    template <typename Object>
    [[nodiscard]] static TarvoCoreArray<TarvoCoreObject> objectsOf(const TarvoCoreArray<Object>& objects)
    {
        return TarvoCoreArray<TarvoCoreObject>(objects.begin(), objects.end());
    }

    // The capture of the content kind with that index.
    [[nodiscard]] static std::shared_ptr<TarvoCoreDataSnippet>
    capture(std::size_t kind, const TarvoCoreArray<TarvoCoreObject>& objects,
            const std::shared_ptr<TarvoCoreDataDocument>& document);
};
