/*
 * Finds installed fonts for PostScript names and characters through fontconfig and opens them as
 * shared Font objects. A name is tried as an exact match, then as a family with its configured
 * aliases, then through the table of substitutes; resolve goes on to a styled sans face and the
 * system font. State holds the configuration and the caches under one mutex. The public lookups
 * take that mutex and then call the State methods ending in Locked, which expect it to be held; it
 * is not recursive, so those methods must not call back into the public ones.
 */
#include "TarvoCore/text/FontLibrary.hpp"

#include "TarvoCore/text/FontDetail.hpp"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <mutex>
#include <optional>
#include <tuple>
#include <unordered_map>

namespace TarvoCore::Foundation::Text {

namespace {

// Families whose metrics match those of common document fonts, by the key
// (lower-case letters) that a font name begins with.
struct Substitute {
    std::string_view key;
    std::string_view families[2];
};

// No key here is the beginning of another. If such a key were added, the longer one would have to
// come first, because substituteLocked stops at the first entry that fits.
constexpr Substitute substitutes[] = {
    {"helvetica", {"Liberation Sans", "DejaVu Sans"}},   {"arial", {"Liberation Sans", "DejaVu Sans"}},
    {"sfpro", {"Liberation Sans", "DejaVu Sans"}},       {"sfns", {"Liberation Sans", "DejaVu Sans"}},
    {"lucida", {"Liberation Sans", "DejaVu Sans"}},      {"verdana", {"DejaVu Sans", "Liberation Sans"}},
    {"tahoma", {"DejaVu Sans", "Liberation Sans"}},      {"geneva", {"Liberation Sans", "DejaVu Sans"}},
    {"avenir", {"Liberation Sans", "DejaVu Sans"}},      {"futura", {"Liberation Sans", "DejaVu Sans"}},
    {"gillsans", {"Liberation Sans", "DejaVu Sans"}},    {"opensans", {"Liberation Sans", "DejaVu Sans"}},
    {"roboto", {"Liberation Sans", "DejaVu Sans"}},      {"system", {"Liberation Sans", "DejaVu Sans"}},
    {"times", {"Liberation Serif", "DejaVu Serif"}},     {"georgia", {"Liberation Serif", "DejaVu Serif"}},
    {"palatino", {"Liberation Serif", "DejaVu Serif"}},  {"baskerville", {"Liberation Serif", "DejaVu Serif"}},
    {"garamond", {"Liberation Serif", "DejaVu Serif"}},  {"cambria", {"Liberation Serif", "DejaVu Serif"}},
    {"charter", {"Liberation Serif", "DejaVu Serif"}},   {"newyork", {"Liberation Serif", "DejaVu Serif"}},
    {"courier", {"Liberation Mono", "DejaVu Sans Mono"}}, {"menlo", {"DejaVu Sans Mono", "Liberation Mono"}},
    {"monaco", {"DejaVu Sans Mono", "Liberation Mono"}}, {"consolas", {"Liberation Mono", "DejaVu Sans Mono"}},
    {"sfmono", {"Liberation Mono", "DejaVu Sans Mono"}}, {"andalemono", {"Liberation Mono", "DejaVu Sans Mono"}},
};

// Digits, spaces and punctuation drop out: "Times New Roman 12" becomes "timesnewroman". The casts
// keep bytes above 0x7F from reaching isalpha as negative values, which is undefined.
std::string letterKey(std::string_view text) {
    std::string key;
    for (char c : text) {
        if (std::isalpha(static_cast<unsigned char>(c))) {
            key.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
        }
    }
    return key;
}

// Weight and slant that a PostScript name's style part asks for.
struct Style {
    int weight = FC_WEIGHT_REGULAR;
    int slant = FC_SLANT_ROMAN;
};

Style styleOf(std::string_view name) {
    // Without a hyphen the substring starts at the end and is empty, so the style stays regular
    // and upright: "TimesNewRomanPS-BoldItalicMT" is read from "bolditalicmt", while "ArialBold"
    // asks for nothing.
    std::string const key = letterKey(name.substr(std::min(name.find('-'), name.size())));
    Style s;
    // Order matters: "semibold" contains "bold", so it must be tested first, or a semibold name
    // would come out as bold.
    if (key.find("black") != std::string::npos || key.find("heavy") != std::string::npos) s.weight = FC_WEIGHT_BLACK;
    else if (key.find("semibold") != std::string::npos || key.find("demi") != std::string::npos) s.weight = FC_WEIGHT_DEMIBOLD;
    else if (key.find("bold") != std::string::npos) s.weight = FC_WEIGHT_BOLD;
    else if (key.find("medium") != std::string::npos) s.weight = FC_WEIGHT_MEDIUM;
    else if (key.find("light") != std::string::npos || key.find("thin") != std::string::npos) s.weight = FC_WEIGHT_LIGHT;
    if (key.find("italic") != std::string::npos) s.slant = FC_SLANT_ITALIC;
    else if (key.find("oblique") != std::string::npos) s.slant = FC_SLANT_OBLIQUE;
    return s;
}

// "Helvetica-BoldOblique" → "Helvetica"; "TimesNewRomanPSMT" stays whole.
std::string familyPartOf(std::string_view name) {
    return std::string(name.substr(0, std::min(name.find('-'), name.size())));
}

// Copies the n-th value, since the pointer fontconfig hands out belongs to the pattern and dies
// with it. An empty string stands for a missing value.
std::string stringOf(FcPattern* p, char const* object, int n = 0) {
    FcChar8* v = nullptr;
    if (FcPatternGetString(p, object, n, &v) == FcResultMatch && v != nullptr) {
        return reinterpret_cast<char const*>(v);
    }
    return {};
}

int intOf(FcPattern* p, char const* object, int fallback) {
    int v = 0;
    return FcPatternGetInteger(p, object, 0, &v) == FcResultMatch ? v : fallback;
}

// Compares letters only, so "DejaVu Sans" equals "DejaVuSans"; names that differ just in digits
// are equal too.
bool sameFamily(std::string const& a, std::string const& b) {
    return letterKey(a) == letterKey(b);
}

} // namespace

struct FontLibrary::State {
    std::shared_ptr<FreeTypeLibrary> freeType = std::make_shared<FreeTypeLibrary>();
    FcConfig* config = nullptr;
    mutable std::mutex mutex;
    // Keyed by path and face index, because a collection file holds several faces. Files that
    // could not be opened stay here as null.
    mutable std::map<std::pair<std::string, int>, std::shared_ptr<Font const>> byFile;
    mutable std::unordered_map<std::string, std::shared_ptr<Font const>> byName;     // exact, nulls cached
    // Final answers of resolve, kept apart from byName because they may be substitutes for a name
    // that has no exact match.
    mutable std::unordered_map<std::string, std::shared_ptr<Font const>> resolved;
    // Keyed by the character alone, whatever the base font was; null means that no font was found
    // and the base serves.
    mutable std::unordered_map<char32_t, std::shared_ptr<Font const>> fallbacks;
    // An empty optional means not searched yet, a null pointer inside it that the search found
    // nothing.
    mutable std::optional<std::shared_ptr<Font const>> system;
    mutable std::optional<std::vector<std::string>> defaults; // families every name gets

    State() { config = FcInitLoadConfigAndFonts(); }
    ~State() {
        if (config != nullptr) FcConfigDestroy(config);
    }

    std::shared_ptr<Font const> openLocked(FcPattern* p) const {
        std::string const file = stringOf(p, FC_FILE);
        if (file.empty()) {
            return nullptr;
        }
        int const index = intOf(p, FC_INDEX, 0);
        auto key = std::make_pair(file, index);
        if (auto it = byFile.find(key); it != byFile.end()) {
            return it->second;
        }
        std::shared_ptr<Font::Impl> impl = Font::Impl::open(freeType, file, index);
        std::shared_ptr<Font const> font = impl ? std::make_shared<Font const>(std::move(impl)) : nullptr;
        byFile.emplace(std::move(key), font);
        return font;
    }

    std::shared_ptr<Font const> exactLocked(std::string const& name) const {
        if (auto it = byName.find(name); it != byName.end()) {
            return it->second;
        }
        std::shared_ptr<Font const> font;
        if (config != nullptr && !name.empty()) {
            FcPattern* pattern = FcPatternCreate();
            FcPatternAddString(pattern, FC_POSTSCRIPT_NAME, reinterpret_cast<FcChar8 const*>(name.c_str()));
            FcObjectSet* objects = FcObjectSetBuild(FC_FILE, FC_INDEX, FC_POSTSCRIPT_NAME, nullptr);
            FcFontSet* set = FcFontList(config, pattern, objects);
            if (set != nullptr) {
                for (int i = 0; i < set->nfont && !font; ++i) {
                    // Only a name equal byte for byte counts. If the first such face does not
                    // open, the next one is tried; the patterns belong to the set, so opening has
                    // to happen before it is destroyed.
                    if (stringOf(set->fonts[i], FC_POSTSCRIPT_NAME) == name) {
                        font = openLocked(set->fonts[i]);
                    }
                }
                FcFontSetDestroy(set);
            }
            FcObjectSetDestroy(objects);
            FcPatternDestroy(pattern);
        }
        byName.emplace(name, font);
        return font;
    }

    // The families fontconfig's substitution gives for a family name, in order.
    std::vector<std::string> substitutedFamilies(std::string const& family, Style style) const {
        // config must not be null here; familyLocked checks it before calling. The style goes into
        // the pattern because configuration rules may test it, and the loop ends at the first
        // index without a value.
        std::vector<std::string> out;
        FcPattern* pattern = FcPatternCreate();
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<FcChar8 const*>(family.c_str()));
        FcPatternAddInteger(pattern, FC_WEIGHT, style.weight);
        FcPatternAddInteger(pattern, FC_SLANT, style.slant);
        FcConfigSubstitute(config, pattern, FcMatchPattern);
        for (int n = 0;; ++n) {
            std::string const name = stringOf(pattern, FC_FAMILY, n);
            if (name.empty()) break;
            out.push_back(name);
        }
        FcPatternDestroy(pattern);
        return out;
    }

    // The face of `family`, or of a family that the configuration makes an
    // alias of it, closest to the style; null when neither is installed. The
    // defaults that the configuration appends to every name (the generic
    // families) do not count as aliases.
    std::shared_ptr<Font const> familyLocked(std::string_view family, Style style) const {
        if (config == nullptr) {
            return nullptr;
        }
        // Substituting a made-up family leaves that name followed by the configuration's defaults.
        // The first entry is removed, and the rest is computed once and reused.
        if (!defaults) {
            defaults = substitutedFamilies("tarvo-unknown-family", Style{});
            if (!defaults->empty()) defaults->erase(defaults->begin());
        }
        std::string const f(family);
        std::vector<std::string> accepted = substitutedFamilies(f, style);
        // Cuts the list where the defaults begin: {Helvetica, Nimbus Sans, DejaVu Sans, Verdana}
        // with defaults starting at DejaVu Sans keeps the first two. The loop starts at 1 so that
        // the requested family stays accepted even when it is itself the first default.
        if (!defaults->empty()) {
            for (std::size_t i = 1; i < accepted.size(); ++i) {
                if (sameFamily(accepted[i], defaults->front())) {
                    accepted.resize(i);
                    break;
                }
            }
        }
        FcPattern* pattern = FcPatternCreate();
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<FcChar8 const*>(f.c_str()));
        FcPatternAddInteger(pattern, FC_WEIGHT, style.weight);
        FcPatternAddInteger(pattern, FC_SLANT, style.slant);
        FcPatternAddBool(pattern, FC_OUTLINE, FcTrue);
        FcConfigSubstitute(config, pattern, FcMatchPattern);
        FcDefaultSubstitute(pattern);
        std::shared_ptr<Font const> font;
        FcResult result = FcResultNoMatch;
        FcPattern* match = FcFontMatch(config, pattern, &result);
        if (match != nullptr) {
            // FcFontMatch returns the nearest font even when the family is not installed. Without
            // this check a missing family would yield some unrelated font, and the callers would
            // not go on to their next choice.
            std::string const matched = stringOf(match, FC_FAMILY);
            bool ok = false;
            for (std::string const& a : accepted) {
                ok = ok || sameFamily(a, matched);
            }
            if (ok) {
                font = openLocked(match);
            }
            FcPatternDestroy(match);
        }
        FcPatternDestroy(pattern);
        return font;
    }

    // The font of that name, or the face that fontconfig's aliases or the
    // table of metric-compatible families give for it; null otherwise.
    std::shared_ptr<Font const> substituteLocked(std::string const& name) const {
        std::shared_ptr<Font const> font = exactLocked(name);
        if (font || name.empty()) {
            return font;
        }
        // The style is read once from the full name and carried through each further attempt, so a
        // bold name leads to a bold substitute where one exists.
        Style const style = styleOf(name);
        font = familyLocked(familyPartOf(name), style);
        if (!font) {
            // "Arial-BoldMT" gives "arialboldmt", which begins with "arial": Liberation Sans is
            // asked for in bold, then DejaVu Sans. Only the first fitting entry is used, and font
            // stays null when neither family is there.
            std::string const key = letterKey(name);
            for (Substitute const& s : substitutes) {
                if (key.starts_with(s.key)) {
                    for (std::string_view family : s.families) {
                        if (!font) font = familyLocked(family, style);
                    }
                    break;
                }
            }
        }
        return font;
    }

    // Searches once and keeps the outcome, even a null one. The steps go from named faces to
    // looser matches, each run only while nothing has been found.
    std::shared_ptr<Font const> systemLocked() const {
        if (system) {
            return *system;
        }
        std::shared_ptr<Font const> font = exactLocked("LiberationSans");
        if (!font) font = exactLocked("DejaVuSans");
        if (!font) font = familyLocked("Liberation Sans", Style{});
        if (!font) font = familyLocked("DejaVu Sans", Style{});
        if (!font) font = familyLocked("sans-serif", Style{});
        if (!font && config != nullptr) {
            // Any font with outlines at all.
            FcPattern* pattern = FcPatternCreate();
            FcPatternAddBool(pattern, FC_OUTLINE, FcTrue);
            FcObjectSet* objects = FcObjectSetBuild(FC_FILE, FC_INDEX, nullptr);
            FcFontSet* set = FcFontList(config, pattern, objects);
            if (set != nullptr) {
                for (int i = 0; i < set->nfont && !font; ++i) font = openLocked(set->fonts[i]);
                FcFontSetDestroy(set);
            }
            FcObjectSetDestroy(objects);
            FcPatternDestroy(pattern);
        }
        system = font;
        return font;
    }
};

FontLibrary::FontLibrary() : state_(std::make_unique<State>()) {}
// Defined here, where State is complete; destroying the pointer to it needs the full type.
FontLibrary::~FontLibrary() = default;

FontLibrary& FontLibrary::shared() {
    static FontLibrary library;
    return library;
}

std::shared_ptr<Font const> FontLibrary::fontNamed(std::string_view postScriptName) const {
    std::lock_guard lock(state_->mutex);
    return state_->exactLocked(std::string(postScriptName));
}

// Goes further than fontNamed, to aliases and the substitute table, but stops short of resolve's
// last resorts and may return null.
std::shared_ptr<Font const> FontLibrary::substituteFor(std::string_view postScriptName) const {
    std::lock_guard lock(state_->mutex);
    return state_->substituteLocked(std::string(postScriptName));
}

std::shared_ptr<Font const> FontLibrary::resolve(std::string_view postScriptName) const {
    std::string const name(postScriptName);
    std::lock_guard lock(state_->mutex);
    if (auto it = state_->resolved.find(name); it != state_->resolved.end()) {
        return it->second;
    }
    std::shared_ptr<Font const> font = state_->substituteLocked(name);
    Style const style = styleOf(name);
    // Keeps the style of an unknown name: "Foo-Bold" asks for Liberation Sans in bold here,
    // whereas systemLocked knows nothing of the style. Names without a style go straight to the
    // system font.
    if (!font && !name.empty() && (style.weight != FC_WEIGHT_REGULAR || style.slant != FC_SLANT_ROMAN)) {
        font = state_->familyLocked("Liberation Sans", style);
        if (!font) font = state_->familyLocked("DejaVu Sans", style);
    }
    if (!font) {
        font = state_->systemLocked();
    }
    state_->resolved.emplace(name, font);
    return font;
}

std::shared_ptr<Font const> FontLibrary::fallback(std::shared_ptr<Font const> const& base, char32_t character) const {
    if (base && base->hasCharacter(character)) {
        return base;
    }
    std::lock_guard lock(state_->mutex);
    if (auto it = state_->fallbacks.find(character); it != state_->fallbacks.end()) {
        // A cached null still returns the caller's own base, which may itself be null.
        return it->second ? it->second : base;
    }
    std::shared_ptr<Font const> font = state_->systemLocked();
    if (!font || !font->hasCharacter(character)) {
        std::shared_ptr<Font const> dejaVu = state_->exactLocked("DejaVuSans");
        font = dejaVu && dejaVu->hasCharacter(character) ? dejaVu : nullptr;
    }
    if (!font && state_->config != nullptr) {
        FcPattern* pattern = FcPatternCreate();
        FcCharSet* set = FcCharSetCreate();
        FcCharSetAddChar(set, character);
        FcPatternAddCharSet(pattern, FC_CHARSET, set);
        FcPatternAddBool(pattern, FC_OUTLINE, FcTrue);
        FcConfigSubstitute(state_->config, pattern, FcMatchPattern);
        FcDefaultSubstitute(pattern);
        FcResult result = FcResultNoMatch;
        // FcFalse turns trimming off, so the list also keeps fonts that add no new characters to
        // those before them.
        FcFontSet* sorted = FcFontSort(state_->config, pattern, FcFalse, nullptr, &result);
        if (sorted != nullptr) {
            for (int i = 0; i < sorted->nfont && !font; ++i) {
                FcCharSet* has = nullptr;
                // The charset in the pattern filters candidates without opening their files; the
                // opened font is then asked itself, because only a glyph id other than 0 helps the
                // caller.
                if (FcPatternGetCharSet(sorted->fonts[i], FC_CHARSET, 0, &has) == FcResultMatch &&
                    FcCharSetHasChar(has, character)) {
                    std::shared_ptr<Font const> candidate = state_->openLocked(sorted->fonts[i]);
                    if (candidate && candidate->hasCharacter(character)) font = candidate;
                }
            }
            FcFontSetDestroy(sorted);
        }
        FcCharSetDestroy(set);
        FcPatternDestroy(pattern);
    }
    state_->fallbacks.emplace(character, font);
    return font ? font : base;
}

std::string FontLibrary::styledName(std::string_view postScriptName, bool bold, bool italic) const {
    std::string name(postScriptName);
    if (!bold && !italic) {
        return name;
    }
    std::lock_guard lock(state_->mutex);
    std::shared_ptr<Font const> base = name.empty() ? state_->systemLocked() : state_->exactLocked(name);
    if (base && base->impl() != nullptr && base->impl()->face != nullptr) {
        // A bold or italic style already present is kept: asking a bold face for italic looks for
        // bold italic. Other weights are reduced to regular or bold.
        FT_Long const flags = base->impl()->face->style_flags;
        Style style;
        style.weight = bold || (flags & FT_STYLE_FLAG_BOLD) != 0 ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR;
        style.slant = italic || (flags & FT_STYLE_FLAG_ITALIC) != 0 ? FC_SLANT_ITALIC : FC_SLANT_ROMAN;
        std::shared_ptr<Font const> face = state_->familyLocked(base->familyName(), style);
        // familyLocked may answer with an aliased family; such a face is refused, since the name
        // has to stay within the base's family.
        if (face && sameFamily(face->familyName(), base->familyName())) {
            return face->postScriptName();
        }
        name = base->postScriptName();
    }
    // Builds a name without checking that it exists: "Avenir-Light" with bold set becomes
    // "Avenir-Bold". resolve can still read the style from it.
    std::string stem = familyPartOf(name);
    stem += bold && italic ? "-BoldItalic" : bold ? "-Bold" : "-Italic";
    return stem;
}

std::string FontLibrary::systemFontName() const {
    std::lock_guard lock(state_->mutex);
    std::shared_ptr<Font const> font = state_->systemLocked();
    // Empty when no font can be opened.
    return font ? font->postScriptName() : std::string();
}

std::vector<FontFamily> FontLibrary::families() const {
    std::lock_guard lock(state_->mutex);
    std::vector<FontFamily> out;
    if (state_->config == nullptr) {
        return out;
    }
    FcPattern* pattern = FcPatternCreate();
    FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, FC_POSTSCRIPT_NAME, FC_WEIGHT, FC_SLANT, nullptr);
    FcFontSet* set = FcFontList(state_->config, pattern, objects);
    // Tuples sort by weight, then slant, then name, so a family lists regular before bold and
    // upright before italic of the same weight; the map puts the families in order of name.
    std::map<std::string, std::vector<std::tuple<int, int, std::string>>> byFamily;
    if (set != nullptr) {
        for (int i = 0; i < set->nfont; ++i) {
            std::string const family = stringOf(set->fonts[i], FC_FAMILY);
            std::string const ps = stringOf(set->fonts[i], FC_POSTSCRIPT_NAME);
            if (family.empty() || ps.empty()) continue;
            auto& members = byFamily[family];
            auto entry = std::make_tuple(intOf(set->fonts[i], FC_WEIGHT, FC_WEIGHT_REGULAR),
                                         intOf(set->fonts[i], FC_SLANT, FC_SLANT_ROMAN), ps);
            if (std::find(members.begin(), members.end(), entry) == members.end()) members.push_back(entry);
        }
        FcFontSetDestroy(set);
    }
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    for (auto& [family, members] : byFamily) {
        std::sort(members.begin(), members.end());
        FontFamily f{family, {}};
        for (auto const& m : members) {
            // One PostScript name may still occur with different weights or slants; it keeps its
            // first, lightest place.
            if (std::find(f.members.begin(), f.members.end(), std::get<2>(m)) == f.members.end()) {
                f.members.push_back(std::get<2>(m));
            }
        }
        out.push_back(std::move(f));
    }
    return out;
}

} // namespace TarvoCore::Foundation::Text
