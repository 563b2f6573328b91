/*
 * Turns text into positioned glyphs with HarfBuzz, and single glyphs into coverage bitmaps with
 * FreeType. Both work on the one face in Impl, whose current size is shared state, so each method
 * whose result depends on the size calls SetSize first. The methods are const but still change
 * that face, so one font must not be used by two threads at once.
 */
#include "platform/text/Font.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb-ft.h>
#include <hb.h>

namespace {
// One FreeType library for the process; fonts are only used on the main thread.
FT_Library Library() {
    // Runs once; a failed start is kept as null, and every Load then returns null.
    static FT_Library library = [] {
        FT_Library lib = nullptr;
        if (FT_Init_FreeType(&lib) != 0)
            return static_cast<FT_Library>(nullptr);
        return lib;
    }();
    return library;
}
} // namespace

struct Font::Impl {
    FT_Face face = nullptr;
    hb_font_t* hbFont = nullptr;
    mutable int currentSize = 0;
    ~Impl() {
        if (hbFont)
            hb_font_destroy(hbFont);
        if (face)
            FT_Done_Face(face);
    }
};

Font::Font(std::unique_ptr<Impl> impl, std::string name) : impl_(std::move(impl)), name_(std::move(name)) {}
Font::~Font() = default;

std::unique_ptr<Font> Font::Load(const std::string& path, std::string name) {
    FT_Library lib = Library();
    if (!lib)
        return nullptr;
    auto impl = std::make_unique<Impl>();
    if (FT_New_Face(lib, path.c_str(), 0, &impl->face) != 0) {
        impl->face = nullptr;
        return nullptr;
    }
    // A size is set before the HarfBuzz font is made, because that font takes its scale from the
    // face.
    FT_Set_Pixel_Sizes(impl->face, 0, 16);
    impl->currentSize = 16;
    // The HarfBuzz font holds its own reference to the face, so ~Impl has two to release: one
    // through hb_font_destroy, one through FT_Done_Face.
    impl->hbFont = hb_ft_font_create_referenced(impl->face);
    return std::unique_ptr<Font>(new Font(std::move(impl), std::move(name)));
}

void Font::SetSize(int pixelSize) const {
    if (impl_->currentSize == pixelSize)
        return;
    FT_Set_Pixel_Sizes(impl_->face, 0, static_cast<FT_UInt>(pixelSize));
    // HarfBuzz keeps the scale it read earlier; without this call it would go on shaping at the
    // old size.
    hb_ft_font_changed(impl_->hbFont);
    impl_->currentSize = pixelSize;
}

std::vector<ShapedGlyph> Font::Shape(std::string_view utf8, uint32_t clusterBase, TextScript script,
                                     int pixelSize) const {
    SetSize(pixelSize);
    hb_buffer_t* buffer = hb_buffer_create();
    hb_buffer_add_utf8(buffer, utf8.data(), static_cast<int>(utf8.size()), 0, static_cast<int>(utf8.size()));
    hb_buffer_set_direction(buffer, HB_DIRECTION_LTR);
    if (script == TextScript::Devanagari) {
        hb_buffer_set_script(buffer, HB_SCRIPT_DEVANAGARI);
        hb_buffer_set_language(buffer, hb_language_from_string("hi", -1));
    } else {
        hb_buffer_set_script(buffer, HB_SCRIPT_LATIN);
        hb_buffer_set_language(buffer, hb_language_from_string("en", -1));
    }
    hb_shape(impl_->hbFont, buffer, nullptr, 0);
    unsigned count = 0;
    hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer, &count);
    hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buffer, &count);
    std::vector<ShapedGlyph> glyphs(count);
    for (unsigned i = 0; i < count; ++i) {
        // Positions are in 1/64 pixel: an advance of 640 becomes 10.0. Clusters count from the
        // start of utf8, so cluster 3 with a clusterBase of 20 becomes 23.
        glyphs[i] = {info[i].codepoint, info[i].cluster + clusterBase, pos[i].x_advance / 64.0f,
                     pos[i].x_offset / 64.0f, pos[i].y_offset / 64.0f};
    }
    hb_buffer_destroy(buffer);
    return glyphs;
}

GlyphBitmap Font::Rasterize(uint32_t glyphId, int pixelSize) const {
    SetSize(pixelSize);
    GlyphBitmap out;
    // A glyph that cannot be loaded gives an empty bitmap of 0 by 0.
    if (FT_Load_Glyph(impl_->face, glyphId, FT_LOAD_RENDER) != 0)
        return out;
    FT_GlyphSlot slot = impl_->face->glyph;
    const FT_Bitmap& bm = slot->bitmap;
    out.width = static_cast<int>(bm.width);
    out.height = static_cast<int>(bm.rows);
    out.left = slot->bitmap_left;
    out.top = slot->bitmap_top;
    out.pixels.resize(static_cast<size_t>(out.width) * static_cast<size_t>(out.height));
    for (int row = 0; row < out.height; ++row) {
        // pitch is the step between rows in bytes and can exceed the width through padding, so
        // rows are copied one at a time into a buffer without gaps.
        const unsigned char* src = bm.buffer + row * bm.pitch;
        std::copy(src, src + out.width, out.pixels.begin() + row * out.width);
    }
    return out;
}

float Font::Ascender(int pixelSize) const {
    SetSize(pixelSize);
    return impl_->face->size->metrics.ascender / 64.0f;
}

float Font::Descender(int pixelSize) const {
    SetSize(pixelSize);
    return impl_->face->size->metrics.descender / 64.0f;
}

float Font::LineHeight(int pixelSize) const {
    SetSize(pixelSize);
    return impl_->face->size->metrics.height / 64.0f;
}

bool Font::HasGlyphFor(uint32_t codepoint) const {
    // Index 0 is the missing-glyph symbol, which FreeType returns for a character the font does
    // not map.
    return FT_Get_Char_Index(impl_->face, codepoint) != 0;
}
