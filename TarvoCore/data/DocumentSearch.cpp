#include "TarvoCore/data/DocumentSearch.hpp"

#include <variant>

namespace TarvoCore::Foundation::Hash {

std::unordered_set<Key> operator+(const std::unordered_set<Key>& a, const std::unordered_set<Key>& b) {
    std::unordered_set<Key> result;
    result.max_load_factor(1.0f);
    result.reserve(a.size() + b.size());
    result.insert(a.begin(), a.end());
    result.insert(b.begin(), b.end());
    return result;
}

} // namespace TarvoCore::Foundation::Hash

namespace TarvoCore::Action::Detail {

template <typename List>
const KeySearchVisitor::KeySet& KeySearchVisitor::findIn(const List& list) {
    keys_.clear();
    (*this)(list);
    keys_.erase(Hash::Key{});
    return keys_;
}

const KeySearchVisitor::KeySet& KeySearchVisitor::find(const Data::Array<Data::Memory::ClonePtr<Data::Page>>& pages) {
    return findIn(pages);
}

const KeySearchVisitor::KeySet&
KeySearchVisitor::find(const Data::Array<Data::Memory::ClonePtr<Data::Material>>& materials) {
    return findIn(materials);
}

const KeySearchVisitor::KeySet&
KeySearchVisitor::find(const Data::Array<Data::Memory::ClonePtr<Data::PageLayer>>& layers) {
    return findIn(layers);
}

const KeySearchVisitor::KeySet&
KeySearchVisitor::find(const Data::Array<Data::Memory::ClonePtr<Data::MaterialLayer>>& layers) {
    return findIn(layers);
}

void KeySearchVisitor::operator()(const Data::Array<Data::Memory::ClonePtr<Data::Page>>& pages) {
    for (const auto& page : pages) {
        if (page) {
            (*this)(*page);
        }
    }
}

void KeySearchVisitor::operator()(const Data::Array<Data::Memory::ClonePtr<Data::PageLayer>>& layers) {
    for (const auto& layer : layers) {
        if (layer) {
            (*this)(*layer);
        }
    }
}

void KeySearchVisitor::operator()(const Data::Array<Data::Memory::ClonePtr<Data::Material>>& materials) {
    for (const auto& material : materials) {
        if (material) {
            (*this)(*material);
        }
    }
}

void KeySearchVisitor::operator()(const Data::Array<Data::Memory::ClonePtr<Data::MaterialLayer>>& layers) {
    for (const auto& layer : layers) {
        if (layer) {
            (*this)(*layer);
        }
    }
}

void KeySearchVisitor::operator()(const Data::Page& page) {
    (*this)(page.building);
    (*this)(page.layerList);
}

void KeySearchVisitor::operator()(const Data::PageLayer& layer) {
    (*this)(layer.building);
    (*this)(layer.content);
    (*this)(layer.layerList);
}

void KeySearchVisitor::operator()(const Data::LayerBuilding& building) { keys_.insert(building.buildGroupKey); }

void KeySearchVisitor::operator()(const Data::PageLayerContentVariant& content) {
    std::visit([this](const auto& kind) { (*this)(kind); }, content);
}

void KeySearchVisitor::operator()(const Data::PageVectorGroup& group) { keys_.insert(group.materialKey); }

void KeySearchVisitor::operator()(const Data::PageIrradianceLight& light) { keys_.insert(light.imageKey); }

void KeySearchVisitor::operator()(const Data::Material& material) { (*this)(material.layerList); }

void KeySearchVisitor::operator()(const Data::MaterialLayer& layer) { (*this)(layer.content); }

void KeySearchVisitor::operator()(const Data::MaterialLayerContentVariant& content) {
    std::visit([this](const auto& kind) { (*this)(kind); }, content);
}

void KeySearchVisitor::operator()(const Data::MaterialImageGenerator& generator) {
    keys_.insert(generator.imageKey);
}

void KeySearchVisitor::operator()(const Data::MaterialCategory& category) {
    for (const auto& material : category.materialList) {
        if (material) {
            (*this)(*material);
        }
    }
}

} // namespace TarvoCore::Action::Detail

// ---------------------------------------------------------------------------
// Name search

namespace TarvoCore::Action::Detail {

namespace {

[[nodiscard]] constexpr bool isDigit(char c) noexcept { return c >= '0' && c <= '9'; }
[[nodiscard]] constexpr bool isLetter(char c) noexcept { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
[[nodiscard]] constexpr bool continuesName(char c) noexcept { return isLetter(c) || isDigit(c) || c == '_'; }
[[nodiscard]] constexpr bool isSpace(char c) noexcept {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

[[nodiscard]] std::string_view trimmed(std::string_view text) noexcept {
    while (!text.empty() && isSpace(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && isSpace(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

// The equation of an override definition: trimmed, without a leading ":="
// and the blanks after it.
[[nodiscard]] std::string_view equationOf(std::string_view definition) noexcept {
    std::string_view text = trimmed(definition);
    if (text.starts_with(":=")) {
        text = trimmed(text.substr(2));
    }
    return text;
}

} // namespace

std::string foldedName(std::string_view name) {
    std::string folded(name);
    for (char& c : folded) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return folded;
}

void NameSearchVisitor::addEquationNames(std::string_view text) {
    std::size_t i = 0;
    const std::size_t n = text.size();
    while (i < n) {
        const char c = text[i];
        if (c == '\'') {
            const std::size_t close = text.find('\'', i + 1);
            i = close == std::string_view::npos ? n : close + 1;
        } else if (isDigit(c)) {
            while (i < n && isDigit(text[i])) {
                ++i;
            }
            if (i < n && text[i] == '.') {
                ++i;
                while (i < n && isDigit(text[i])) {
                    ++i;
                }
            }
            if (i < n && (text[i] == 'e' || text[i] == 'E')) {
                std::size_t j = i + 1;
                if (j < n && (text[j] == '+' || text[j] == '-')) {
                    ++j;
                }
                if (j < n && isDigit(text[j])) {
                    while (j < n && isDigit(text[j])) {
                        ++j;
                    }
                    i = j;
                }
            }
        } else if (isLetter(c) || c == '_') {
            const std::size_t start = i;
            ++i;
            while (i < n) {
                if (continuesName(text[i])) {
                    ++i;
                } else if (text[i] == '.' && i + 1 < n && continuesName(text[i + 1])) {
                    i += 2;
                } else {
                    break;
                }
            }
            names_.insert(foldedName(text.substr(start, i - start)));
        } else {
            ++i;
        }
    }
}

void NameSearchVisitor::addPlaceholders(std::string_view text) {
    for (std::size_t open = text.find('{'); open != std::string_view::npos; open = text.find('{', open + 1)) {
        const std::size_t close = text.find('}', open + 1);
        if (close == std::string_view::npos) {
            return;
        }
        std::string candidate;
        for (char c : text.substr(open + 1, close - open - 1)) {
            if (!isSpace(c) && c != '\\') {
                candidate += c;
            }
        }
        if (!candidate.empty()) {
            names_.insert(foldedName(candidate));
        }
    }
}

const NameSearchVisitor::NameSet&
NameSearchVisitor::find(const Data::Array<Data::Memory::ClonePtr<Data::Page>>& pages,
                        const Data::Array<Data::Memory::ClonePtr<Data::Material>>& materials,
                        const Data::Array<Data::Memory::ClonePtr<Data::ImageVariant>>& images) {
    names_.clear();
    (*this)(pages);
    (*this)(materials);
    (*this)(images);
    names_.erase(std::string());
    return names_;
}

void NameSearchVisitor::operator()(const Data::ExpressionVariant& expression) {
    if (const auto* equation = std::get_if<Data::ExpressionEquation>(&expression)) {
        addEquationNames(equation->equation);
    } else {
        (void)std::get<Data::ExpressionValue>(expression);
    }
}

void NameSearchVisitor::operator()(const Data::ColorVariant& color) {
    if (const auto* name = std::get_if<Data::Name>(&color)) {
        names_.insert(foldedName(*name));
    } else {
        (void)std::get<Data::Color>(color);
    }
}

void NameSearchVisitor::operator()(const Data::PageTarvoInclude& include) {
    for (const auto& item : include.constantList) {
        if (!item) {
            continue;
        }
        std::visit(
            [this](const auto& constant) {
                if (!constant.source) {
                    return;
                }
                using Kind = std::remove_cvref_t<decltype(constant)>;
                const std::string& definition = constant.source->definition;
                if constexpr (std::is_same_v<Kind, Data::ConstantVector> || std::is_same_v<Kind, Data::ConstantColor>) {
                    names_.insert(foldedName(trimmed(definition)));
                } else if constexpr (std::is_same_v<Kind, Data::ConstantString>) {
                    addPlaceholders(definition);
                } else {
                    addEquationNames(equationOf(definition));
                }
            },
            *item);
    }
}

void NameSearchVisitor::operator()(const Data::PageTextShape& text) {
    (*this)(text.padding);
    addPlaceholders(text.text);
}

void NameSearchVisitor::operator()(const Data::MaterialGradientGenerator& generator) {
    (*this)(generator.transform);
    (*this)(generator.vertexList);
}

void NameSearchVisitor::operator()(const Data::MaterialImageGenerator& generator) { (*this)(generator.transform); }

bool selectionPredicate(const std::unordered_set<Hash::Key>& keys, const Data::ImageVariant& image) {
    return keys.contains(Data::keyOf(image));
}

bool selectionPredicate(const std::unordered_set<Hash::Key>& keys, const Data::Material& material) {
    return keys.contains(material.key);
}

bool selectionPredicate(const std::unordered_set<std::string>& names, const Data::ConstantVariant& constant) {
    return names.contains(foldedName(Data::nameOf(constant)));
}

namespace {
template <typename Item, typename Set>
[[nodiscard]] Data::Array<Data::Memory::ClonePtr<Item>> selectItems(const Data::Array<Data::Memory::ClonePtr<Item>>& list,
                                                                     const Set& set) {
    Data::Array<Data::Memory::ClonePtr<Item>> result{};
    for (const auto& item : list) {
        if (item && selectionPredicate(set, *item)) {
            result.push_back(item);
        }
    }
    return result;
}
} // namespace

Data::Array<Data::Memory::ClonePtr<Data::ImageVariant>>
selectArrayItems(const Data::Array<Data::Memory::ClonePtr<Data::ImageVariant>>& list,
                 const std::unordered_set<Hash::Key>& keys) {
    return selectItems(list, keys);
}

Data::Array<Data::Memory::ClonePtr<Data::Material>>
selectArrayItems(const Data::Array<Data::Memory::ClonePtr<Data::Material>>& list,
                 const std::unordered_set<Hash::Key>& keys) {
    return selectItems(list, keys);
}

Data::Array<Data::Memory::ClonePtr<Data::ConstantVariant>>
selectArrayItems(const Data::Array<Data::Memory::ClonePtr<Data::ConstantVariant>>& list,
                 const std::unordered_set<std::string>& names) {
    return selectItems(list, names);
}

} // namespace TarvoCore::Action::Detail
