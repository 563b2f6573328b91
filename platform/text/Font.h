#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// Writing systems that the shaper treats specially: each gets its own script and
// language so that conjuncts, reph and pre-base matras form.
enum class TextScript { Latin, Devanagari };

// One shaped glyph; positions in pixels, cluster is the byte offset of the
// first character it came from.
struct ShapedGlyph {
    uint32_t glyphId = 0;
    uint32_t cluster = 0;
    float xAdvance = 0;
    float xOffset = 0;
    float yOffset = 0;
};

// An 8-bit coverage bitmap of one glyph; left/top are the bearing from the pen
// position (top is up from the baseline).
struct GlyphBitmap {
    int width = 0;
    int height = 0;
    int left = 0;
    int top = 0;
    std::vector<uint8_t> pixels;
};

// A font file loaded through FreeType and shaped with HarfBuzz. The library
// types stay in Font.cpp.
class Font {
  public:
    // Null when the file cannot be read as a font.
    static std::unique_ptr<Font> Load(const std::string& path, std::string name);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    const std::string& Name() const { return name_; }
    // Shapes one single-style, single-script stretch; clusters are offset by clusterBase.
    std::vector<ShapedGlyph> Shape(std::string_view utf8, uint32_t clusterBase, TextScript script,
                                   int pixelSize) const;
    GlyphBitmap Rasterize(uint32_t glyphId, int pixelSize) const;
    // Vertical metrics in pixels at a size (descender is negative).
    float Ascender(int pixelSize) const;
    float Descender(int pixelSize) const;
    float LineHeight(int pixelSize) const;
    bool HasGlyphFor(uint32_t codepoint) const;

  private:
    struct Impl;
    Font(std::unique_ptr<Impl> impl, std::string name);
    void SetSize(int pixelSize) const;
    std::unique_ptr<Impl> impl_;
    std::string name_;
};
