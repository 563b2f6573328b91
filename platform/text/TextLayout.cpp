/*
 * Turns styled runs into glyphs with final positions. ShapeRun cuts each run into pieces of one
 * script, and AppendShaped shapes a piece and appends its clusters to one flat list shared by all
 * runs. Layout then walks that list in passes: it breaks it into lines, measures each line, adds
 * up the content size, and places glyphs by alignment. The order matters, since alignment needs
 * the widths and total height from the passes before.
 */
#include "platform/text/TextLayout.h"

#include <algorithm>
#include <cmath>

namespace {

// Decodes one UTF-8 sequence at i; malformed bytes read as U+FFFD, one byte each.
uint32_t DecodeUtf8(std::string_view s, size_t& i) {
    auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char c = byte(i);
    int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
    // i must lie inside s. A sequence cut off by the end of the text counts as malformed. Each
    // path moves i on by at least one byte, so a caller's loop ends.
    if (extra < 0 || i + static_cast<size_t>(extra) >= s.size() + (extra == 0 ? 1 : 0)) {
        ++i;
        return extra == 0 ? c : 0xFFFD;
    }
    // The mask strips the length bits from the lead byte. E0 A4 95 gives 0, then 0x24, then 0x915.
    uint32_t cp = extra == 0 ? c : c & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
        unsigned char next = byte(i + static_cast<size_t>(k));
        if ((next & 0xC0) != 0x80) {
            ++i;
            return 0xFFFD;
        }
        cp = (cp << 6) | (next & 0x3F);
    }
    i += static_cast<size_t>(extra) + 1;
    return cp;
}

// Characters that take the script of the text around them.
bool IsNeutral(uint32_t cp) {
    // The dandas 0x0964 and 0x0965 are listed although IsDevanagari accepts them, so one that
    // follows Latin text does not start a new piece.
    return cp < 0x41 || (cp >= 0x5B && cp <= 0x60) || (cp >= 0x7B && cp <= 0xBF) || cp == 0x200C ||
           cp == 0x200D || cp == 0x0964 || cp == 0x0965;
}

// One unbreakable unit of shaped text.
struct Cluster {
    std::vector<ShapedGlyph> glyphs;
    const Font* font = nullptr;
    int pixelSize = 16;
    Color color;
    // Sum of the glyphs' advances, which line breaking and alignment add up.
    float width = 0;
    // Set for U+0020 only, so a no-break space neither offers a break nor is trimmed at a line's
    // end.
    bool space = false;
    bool newline = false;
};

// Lines hold indices into the flat cluster list, so that list must not change once breaking has
// begun.
struct Line {
    size_t begin = 0;
    size_t end = 0; // clusters [begin, end)
    float width = 0;
    float ascent = 0;
    float height = 0;
};

void AppendShaped(std::vector<Cluster>& out, const std::string& text, size_t begin, size_t end,
                  TextScript script, const TextRun& run, FontLibrary& fonts) {
    if (begin >= end)
        return;
    const Font* font = fonts.FontFor(run.font, script, run.bold);
    // With no font at all the piece is dropped and takes up no width.
    if (!font)
        return;
    // Whole pixels, at least 1: a size of 15.5 gives 16 and 0.2 gives 1.
    int px = std::max(1, static_cast<int>(std::lround(run.size)));
    // The piece's start is passed along because cluster offsets are used below to index the whole
    // run's text, not the piece.
    auto glyphs = font->Shape(std::string_view(text).substr(begin, end - begin), static_cast<uint32_t>(begin),
                              script, px);
    for (const ShapedGlyph& g : glyphs) {
        if (out.empty() || out.back().font != font || out.back().glyphs.empty() ||
            out.back().glyphs.front().cluster != g.cluster || out.back().newline) {
            Cluster c;
            c.font = font;
            c.pixelSize = px;
            c.color = run.color;
            c.space = text[g.cluster] == ' ';
            out.push_back(std::move(c));
        }
        out.back().glyphs.push_back(g);
        out.back().width += g.xAdvance;
    }
}

// Splits a run at newlines and script changes and shapes each piece.
void ShapeRun(std::vector<Cluster>& out, const TextRun& run, FontLibrary& fonts) {
    const std::string& text = run.text;
    size_t segmentStart = 0;
    TextScript script = TextScript::Latin;
    bool scriptKnown = false;
    size_t i = 0;
    while (i < text.size()) {
        size_t at = i;
        uint32_t cp = DecodeUtf8(text, i);
        if (cp == '\n') {
            AppendShaped(out, text, segmentStart, at, script, run, fonts);
            // The mark has no glyphs but carries a font and size, from which an otherwise empty
            // line gets its height.
            Cluster breakMark;
            breakMark.newline = true;
            breakMark.pixelSize = std::max(1, static_cast<int>(std::lround(run.size)));
            breakMark.font = fonts.FontFor(run.font, script, run.bold);
            out.push_back(std::move(breakMark));
            segmentStart = i;
            scriptKnown = false;
            continue;
        }
        // A neutral character stays in the piece already open; at the start of a line it joins the
        // script of the first letter after it. In "Hi 5 " followed by a Devanagari letter, bytes 0
        // to 4 are shaped as Latin and the letter at byte 5 opens the next piece.
        if (IsNeutral(cp))
            continue;
        TextScript cpScript = IsDevanagari(cp) ? TextScript::Devanagari : TextScript::Latin;
        if (scriptKnown && cpScript != script) {
            AppendShaped(out, text, segmentStart, at, script, run, fonts);
            segmentStart = at;
        }
        script = cpScript;
        scriptKnown = true;
    }
    AppendShaped(out, text, segmentStart, text.size(), script, run, fonts);
}

} // namespace

bool IsDevanagari(uint32_t cp) {
    return (cp >= 0x0900 && cp <= 0x097F) || (cp >= 0xA8E0 && cp <= 0xA8FF);
}

TextLayoutResult TextLayout::Layout(const std::vector<TextRun>& runs, const TextLayoutSettings& settings) {
    std::vector<Cluster> clusters;
    for (const TextRun& run : runs)
        ShapeRun(clusters, run, fonts_);

    // Line breaking.
    std::vector<Line> lines;
    Line line;
    size_t lastSpace = SIZE_MAX;
    auto closeLine = [&](size_t end, size_t next) {
        line.end = end;
        lines.push_back(line);
        line = Line{};
        line.begin = next;
        lastSpace = SIZE_MAX;
    };
    for (size_t i = 0; i < clusters.size(); ++i) {
        const Cluster& c = clusters[i];
        if (c.newline) {
            closeLine(i, i + 1);
            continue;
        }
        float lineWidth = 0;
        for (size_t k = line.begin; k < i; ++k)
            lineWidth += clusters[k].width;
        // A space never overflows; it may hang past the edge and is trimmed later. Requiring i >
        // line.begin lets a cluster wider than the box sit alone on a line instead of breaking for
        // ever.
        bool overflow = settings.wrap && !c.space && i > line.begin && lineWidth + c.width > settings.width;
        if (overflow) {
            if (lastSpace != SIZE_MAX && lastSpace >= line.begin) {
                closeLine(lastSpace, lastSpace + 1);
                // Steps back so the loop's ++i resumes at the new line's first cluster, as the
                // clusters after the space must be measured again. With width 50 and clusters of
                // 10, "aaa bbb" overflows at index 5; the line ends at the space, index 3, and
                // scanning resumes at 4.
                i = line.begin - 1;
                continue;
            }
            closeLine(i, i);
        }
        if (c.space)
            lastSpace = i;
    }
    // The last line is added even when it holds nothing, so empty text reports a lineCount of 1.
    line.end = clusters.size();
    lines.push_back(line);

    // Line metrics: widths without trailing spaces, heights from the largest font on the line.
    for (Line& l : lines) {
        size_t visibleEnd = l.end;
        while (visibleEnd > l.begin && clusters[visibleEnd - 1].space)
            --visibleEnd;
        for (size_t k = l.begin; k < visibleEnd; ++k)
            l.width += clusters[k].width;
        // An empty line still takes the height of the newline that ended it.
        size_t metricsEnd = l.end < clusters.size() && clusters[l.end].newline ? l.end + 1 : l.end;
        for (size_t k = l.begin; k < metricsEnd; ++k) {
            const Cluster& c = clusters[k];
            if (!c.font)
                continue;
            l.ascent = std::max(l.ascent, c.font->Ascender(c.pixelSize));
            // Spacing scales the height but not the ascent, so it moves later lines and leaves the
            // first baseline where it is within the text block.
            l.height = std::max(l.height, c.font->LineHeight(c.pixelSize) * settings.lineSpacing);
        }
    }

    TextLayoutResult result;
    result.lineCount = static_cast<int>(lines.size());
    for (const Line& l : lines) {
        result.contentWidth = std::max(result.contentWidth, l.width);
        result.contentHeight += l.height;
    }
    float y = 0;
    // Content taller than the box gives a negative start: 140 in a box of 100 starts at -20 and
    // spills evenly at both ends.
    if (settings.vAlign == TextVAlign::Middle)
        y = (settings.height - result.contentHeight) * 0.5f;
    if (settings.vAlign == TextVAlign::Bottom)
        y = settings.height - result.contentHeight;
    for (const Line& l : lines) {
        float x = 0;
        if (settings.hAlign == TextHAlign::Center)
            x = (settings.width - l.width) * 0.5f;
        if (settings.hAlign == TextHAlign::Right)
            x = settings.width - l.width;
        float baseline = y + l.ascent;
        for (size_t k = l.begin; k < l.end && k < clusters.size(); ++k) {
            const Cluster& c = clusters[k];
            for (const ShapedGlyph& g : c.glyphs) {
                // Spaces are not emitted for drawing, but their advance below still moves the pen.
                if (!c.space) {
                    result.glyphs.push_back(
                        {c.font, g.glyphId, c.pixelSize, x + g.xOffset, baseline - g.yOffset, c.color});
                }
                x += g.xAdvance;
            }
        }
        y += l.height;
    }
    return result;
}
