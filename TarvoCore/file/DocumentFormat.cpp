// The file form of the roots: the `document` and `snippet` elements, the
// user note list, the snippet content and the version check on reading.
//
// Materials and pages are written and read by their own family sources
// (MaterialFormat.cpp, PageFormat.cpp), called through saveList and loadList.

#include "TarvoCore/file/RecordFormat.hpp"
#include "TarvoCore/file/MaterialFormat.hpp"
#include "TarvoCore/file/PageFormat.hpp"
#include "TarvoCore/foundation/CoreVersion.hpp"
#include "TarvoCore/foundation/Debug.hpp"
#include "TarvoCore/foundation/Logging.hpp"
#include "TarvoCore/foundation/StringConversion.hpp"

namespace TarvoCore::Action::File::Tarvo {

namespace Debug = TarvoCore::Foundation::Debug;
namespace String = TarvoCore::Foundation::String;
using namespace Common;

namespace {

// Writes a member by the general rule (value or default not empty, or all
// nodes saved).
template <typename T>
void writeMember(const SerialiserState& state, const T& value, const T& fallback, std::string_view name) {
    if (state.options().saveAllNodes || !Detail::isEmpty(value) || !Detail::isEmpty(fallback)) {
        state.write(value, name);
    }
}

// The members that documents and snippets share, in their order.
template <typename Root>
void writeCommonMembers(const SerialiserState& state, const Root& root) {
    const Root& fallback = Detail::defaultInstance<Root>();
    state.write(root.version, "version");
    writeMember(state, root.size, fallback.size, "size");
    writeMember(state, root.userNoteList, fallback.userNoteList, "userNoteList");
    writeMember(state, root.constantList, fallback.constantList, "constantList");
    writeMember(state, root.imageList, fallback.imageList, "imageList");
    if (state.options().saveAllNodes || !root.materialList.empty()) {
        writeList(state, root.materialList, "materialList");
    }
}

} // namespace

void SerialiserState::write(const Data::Document& document) const {
    open(ElementName::Tarvo::document);
    if (options_.saveAllKeys) {
        writeID(document.key);
    }
    writeCommonMembers(*this, document);
    const Data::Document& fallback = Detail::defaultInstance<Data::Document>();
    writeMember(*this, document.buildGroupList, fallback.buildGroupList, "buildGroupList");
    if (options_.saveAllNodes || !document.pageList.empty()) {
        writeList(*this, document.pageList, "pageList");
    }
    close();
}

void SerialiserState::write(const Data::Snippet& snippet) const {
    open(ElementName::Tarvo::snippet);
    if (options_.saveAllKeys) {
        writeID(snippet.key);
    }
    writeCommonMembers(*this, snippet);
    if (options_.saveAllNodes || !Detail::isEmpty(snippet.content)) {
        withType(Data::snippetContentTypeNames[snippet.content.index()]);
        std::visit(
            [&](const auto& list) {
                using List = std::remove_cvref_t<decltype(list)>;
                using Item = Detail::ListItem<List>;
                if constexpr (std::is_same_v<Item, Data::BuildGroup> || std::is_same_v<Item, Data::BuildTask> ||
                              std::is_same_v<Item, Data::ConstantVariant> ||
                              std::is_same_v<Item, Data::ImageVariant>) {
                    write(list, ElementName::Tarvo::content);
                } else {
                    writeList(*this, list, ElementName::Tarvo::content);
                }
            },
            snippet.content);
    }
    close();
}

void SerialiserState::write(const Data::UserNote& note, std::string_view name) const {
    open(name);
    if (options_.saveAllKeys) {
        writeID(note.key);
    }
    if (options_.saveAllNodes || !note.name.empty()) {
        write(note.name, "name");
    }
    if (options_.saveAllNodes || !note.content.empty()) {
        open("content");
        writeCDATA(note.content);
        close();
    }
    close();
}

// ---------------------------------------------------------------------------
// Reading

namespace {

template <typename T>
void loadMember(UnserialiserState& state, Element element, std::string_view name, T& value) {
    if (const Element child = UnserialiserState::getChildElement(element, name)) {
        state.load(child, value);
    }
}

template <typename Root>
void loadCommonMembers(UnserialiserState& state, Element element, Root& root) {
    root.key = state.getAttributeID(element);
    loadMember(state, element, "version", root.version);
    loadMember(state, element, "size", root.size);
    loadMember(state, element, "userNoteList", root.userNoteList);
    loadMember(state, element, "constantList", root.constantList);
    loadMember(state, element, "imageList", root.imageList);
    if (const Element child = UnserialiserState::getChildElement(element, "materialList")) {
        loadList(state, child, root.materialList);
    }
}

[[nodiscard]] bool isNewer(const std::array<int, 3>& file) noexcept {
    return file > TarvoCoreVersion.numbers();
}

void checkVersion(std::array<int, 3>& version, const char* function) {
    if (isNewer(version)) {
        const std::array<int, 3> core = TarvoCoreVersion.numbers();
        Debug::Error(Debug::makeInformation(Debug::Level::warning, function), "File version ",
                     String::toString(version, "."), " exceeds core version ", String::toString(core, "."), ".\n");
    }
    version = Data::coreVersion();
}

} // namespace

void UnserialiserState::loadBeforePages(Element element, Data::Document& document) {
    loadCommonMembers(*this, element, document);
    loadMember(*this, element, "buildGroupList", document.buildGroupList);
}

void UnserialiserState::load(Element element, Data::Document& document) {
    loadBeforePages(element, document);
    if (const Element child = getChildElement(element, "pageList")) {
        loadList(*this, child, document.pageList);
    }
}

void UnserialiserState::load(Element element, Data::Snippet& snippet) {
    loadCommonMembers(*this, element, snippet);
    const Element content = getChildElement(element, ElementName::Tarvo::content);
    if (!content) {
        return;
    }
    const std::string_view type = getType(content);
    for (std::size_t kind = 0; kind < Data::snippetContentTypeNames.size(); ++kind) {
        if (!Detail::equalIgnoringCase(type, Data::snippetContentTypeNames[kind])) {
            continue;
        }
        switch (kind) {
        case 0: {
            Data::Array<Data::Memory::ClonePtr<Data::BuildGroup>> list;
            load(content, list);
            snippet.content = std::move(list);
            break;
        }
        case 1: {
            Data::Array<Data::Memory::ClonePtr<Data::BuildTask>> list;
            load(content, list);
            snippet.content = std::move(list);
            break;
        }
        case 2: {
            Data::Array<Data::Memory::ClonePtr<Data::ConstantVariant>> list;
            load(content, list);
            snippet.content = std::move(list);
            break;
        }
        case 3: {
            Data::Array<Data::Memory::ClonePtr<Data::ImageVariant>> list;
            load(content, list);
            snippet.content = std::move(list);
            break;
        }
        default:
            // The material and page families read their own lists.
            [&]<std::size_t... I>(std::index_sequence<I...>) {
                (
                    [&] {
                        if constexpr (I >= 4) {
                            if (I == kind) {
                                std::variant_alternative_t<I, Data::SnippetContentVariant> list;
                                loadList(*this, content, list);
                                snippet.content = std::move(list);
                            }
                        }
                    }(),
                    ...);
            }(std::make_index_sequence<std::variant_size_v<Data::SnippetContentVariant>>{});
            break;
        }
        return;
    }
}

void UnserialiserState::check(Data::Document& document) const {
    checkVersion(document.version,
                 "void TarvoCore::Action::File::Tarvo::UnserialiserState::check(Data::Document &)");
}

void UnserialiserState::check(Data::Snippet& snippet) const {
    checkVersion(snippet.version, "void TarvoCore::Action::File::Tarvo::UnserialiserState::check(Data::Snippet &)");
}

void UnserialiserState::load(Element root, Data::TarvoDocumentVariant& result) {
    static const std::uint16_t tarvoName = KnownElementNames::find(ElementName::XML::tarvo);
    static const std::uint16_t documentName = KnownElementNames::find(ElementName::Tarvo::document);
    static const std::uint16_t snippetName = KnownElementNames::find(ElementName::Tarvo::snippet);
    if (!root || root.name() != tarvoName) {
        throw Debug::Exception(
            Debug::makeInformation(
                Debug::Level::error,
                "bool TarvoCore::Action::File::Tarvo::UnserialiserState::load(const xmlNodePtr, TarvoDocumentVariant &)"),
            "XML root element does not correspond to a Tarvo document.\n");
    }
    for (const Element child : ElementRange(root)) {
        if (child.name() == documentName) {
            Data::Document document;
            load(child, document);
            check(document);
            result = std::move(document);
            return;
        }
        if (child.name() == snippetName) {
            Data::Snippet snippet;
            load(child, snippet);
            check(snippet);
            result = std::move(snippet);
            return;
        }
    }
    // Neither kind: the default document, which carries the core version.
    result = Data::Document{};
}

} // namespace TarvoCore::Action::File::Tarvo
