/*
 * Opens one face of a font file through both FreeType and HarfBuzz and serves its names, metrics,
 * glyph ids and outlines. Font::Impl::open reads names and metrics once, so their accessors need
 * no lock. Character lookup goes through the immutable HarfBuzz font, also without a lock, while
 * glyphOutline works on the FreeType face under the font's own mutex and caches the result. The
 * library's mutex is a separate one, held only while a face is made or destroyed.
 */
#include "TarvoCore/text/Font.hpp"

#include "TarvoCore/text/FontDetail.hpp"

#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H

namespace TarvoCore::Foundation::Text {

FreeTypeLibrary::FreeTypeLibrary() {
    if (FT_Init_FreeType(&library) != 0) {
        library = nullptr;
    }
}

FreeTypeLibrary::~FreeTypeLibrary() {
    if (library != nullptr) {
        FT_Done_FreeType(library);
    }
}

Font::Impl::~Impl() {
    if (shaper != nullptr) {
        hb_font_destroy(shaper);
    }
    // The guard ends with this block, before the freeType member is released; that release may
    // destroy the library together with its mutex.
    if (face != nullptr && freeType) {
        std::lock_guard lock(freeType->mutex);
        FT_Done_Face(face);
    }
}

std::shared_ptr<Font::Impl> Font::Impl::open(std::shared_ptr<FreeTypeLibrary> freeType, std::string const& path, int index) {
    if (!freeType || freeType->library == nullptr) {
        return nullptr;
    }
    auto impl = std::make_shared<Impl>();
    impl->freeType = freeType;
    impl->filePath = path;
    {
        // The lock must be gone before the units_per_EM check below: returning there destroys
        // impl, whose destructor takes this same mutex to close the face.
        std::lock_guard lock(freeType->mutex);
        if (FT_New_Face(freeType->library, path.c_str(), index, &impl->face) != 0) {
            impl->face = nullptr;
            return nullptr;
        }
    }
    FT_Face const f = impl->face;
    if (f->units_per_EM == 0) {
        return nullptr; // bitmap-only fonts have no outlines to lay out
    }
    char const* ps = FT_Get_Postscript_Name(f);
    impl->postScriptName = ps != nullptr ? ps : "";
    impl->familyName = f->family_name != nullptr ? f->family_name : "";
    FontMetrics& m = impl->metrics;
    m.unitsPerEm = f->units_per_EM;
    m.ascender = f->ascender;
    m.descender = f->descender;
    // height is the distance from baseline to baseline: 1200 with ascender 900 and descender -200
    // leaves a gap of 1200 - 1100 = 100.
    m.lineGap = static_cast<double>(f->height) - (f->ascender - f->descender);
    if (m.lineGap < 0) m.lineGap = 0;
    m.underlinePosition = f->underline_position;
    // A font of 1000 units per em without underline values gets a bar about 71 units thick at
    // -100.
    m.underlineThickness = f->underline_thickness > 0 ? f->underline_thickness : m.unitsPerEm / 14.0;
    if (m.underlinePosition == 0) m.underlinePosition = -m.unitsPerEm / 10.0;
    auto const* os2 = static_cast<TT_OS2 const*>(FT_Get_Sfnt_Table(f, FT_SFNT_OS2));
    if (os2 != nullptr && os2->version != 0xFFFF && os2->yStrikeoutSize > 0) {
        m.strikethroughPosition = os2->yStrikeoutPosition;
        m.strikethroughThickness = os2->yStrikeoutSize;
    } else {
        m.strikethroughPosition = m.unitsPerEm * 0.3;
        m.strikethroughThickness = m.underlineThickness;
    }

    // HarfBuzz reads the file on its own. The font keeps a reference to the face and the face one
    // to the blob, so both can be released here and the destructor has only the shaper to free.
    hb_blob_t* blob = hb_blob_create_from_file(path.c_str());
    hb_face_t* face = hb_face_create(blob, static_cast<unsigned>(index));
    hb_blob_destroy(blob);
    impl->shaper = hb_font_create(face);
    hb_face_destroy(face);
    int const upem = static_cast<int>(f->units_per_EM);
    hb_font_set_scale(impl->shaper, upem, upem);
    hb_font_make_immutable(impl->shaper);
    return impl;
}

namespace {

std::string const emptyText;
FontMetrics const emptyMetrics;
std::vector<PathElement> const emptyOutline;

// Collects FreeType's outline callbacks as path elements. FreeType reports no end of a contour, so
// a move closes the contour before it, and glyphOutline adds the last close. The callbacks return
// 0 because any other value stops the decomposition.
struct Decomposer {
    std::vector<PathElement>* out;
    bool open = false;

    static Path::Point point(FT_Vector const* v) { return Path::Point{static_cast<double>(v->x), static_cast<double>(v->y)}; }

    static int move(FT_Vector const* to, void* user) {
        auto* d = static_cast<Decomposer*>(user);
        if (d->open) {
            d->out->push_back(PathElement{PathElement::Kind::close, {}});
        }
        d->out->push_back(PathElement{PathElement::Kind::move, {point(to)}});
        d->open = true;
        return 0;
    }
    static int line(FT_Vector const* to, void* user) {
        auto* d = static_cast<Decomposer*>(user);
        d->out->push_back(PathElement{PathElement::Kind::line, {point(to)}});
        return 0;
    }
    static int conic(FT_Vector const* control, FT_Vector const* to, void* user) {
        auto* d = static_cast<Decomposer*>(user);
        d->out->push_back(PathElement{PathElement::Kind::quad, {point(control), point(to)}});
        return 0;
    }
    static int cubic(FT_Vector const* c1, FT_Vector const* c2, FT_Vector const* to, void* user) {
        auto* d = static_cast<Decomposer*>(user);
        d->out->push_back(PathElement{PathElement::Kind::cubic, {point(c1), point(c2), point(to)}});
        return 0;
    }
};

} // namespace

std::string const& Font::postScriptName() const noexcept { return impl_ ? impl_->postScriptName : emptyText; }
std::string const& Font::familyName() const noexcept { return impl_ ? impl_->familyName : emptyText; }
std::string const& Font::filePath() const noexcept { return impl_ ? impl_->filePath : emptyText; }
FontMetrics const& Font::metrics() const noexcept { return impl_ ? impl_->metrics : emptyMetrics; }

std::uint32_t Font::glyphFor(char32_t character) const noexcept {
    if (!impl_ || impl_->shaper == nullptr) {
        return 0;
    }
    hb_codepoint_t glyph = 0;
    if (!hb_font_get_nominal_glyph(impl_->shaper, character, &glyph)) {
        return 0;
    }
    return glyph;
}

// References returned here stay valid as long as the Impl: entries are not erased or changed once
// the lock is released, and an unordered_map keeps its elements in place when it grows.
std::vector<PathElement> const& Font::glyphOutline(std::uint32_t glyph) const {
    if (!impl_ || impl_->face == nullptr) {
        return emptyOutline;
    }
    std::lock_guard lock(impl_->mutex);
    if (auto it = impl_->outlines.find(glyph); it != impl_->outlines.end()) {
        return it->second;
    }
    // The entry is made before loading, so a glyph that fails is remembered as empty and not tried
    // again.
    std::vector<PathElement>& out = impl_->outlines[glyph];
    FT_Face const f = impl_->face;
    if (glyph >= static_cast<std::uint32_t>(f->num_glyphs)) {
        return out;
    }
    // The outline lands in the face's single glyph slot, which the next load overwrites; the mutex
    // therefore has to be held until the decomposition ends.
    if (FT_Load_Glyph(f, glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0 ||
        f->glyph->format != FT_GLYPH_FORMAT_OUTLINE) {
        return out;
    }
    FT_Outline_Funcs funcs{};
    funcs.move_to = &Decomposer::move;
    funcs.line_to = &Decomposer::line;
    funcs.conic_to = &Decomposer::conic;
    funcs.cubic_to = &Decomposer::cubic;
    Decomposer d{&out};
    if (FT_Outline_Decompose(&f->glyph->outline, &funcs, &d) != 0) {
        out.clear();
        return out;
    }
    if (d.open) {
        out.push_back(PathElement{PathElement::Kind::close, {}});
    }
    return out;
}

} // namespace TarvoCore::Foundation::Text
