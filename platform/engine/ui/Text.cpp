/*
 * Strips known markup from label text and describes the label's fields. StripRichText walks the
 * text once: at each "<" it isolates the tag name and looks it up in a fixed list, then either
 * skips the whole tag or copies the character as plain text.
 */
#include "platform/engine/ui/Text.h"

#include <array>

#include "platform/engine/registry/TypeBuilder.h"

namespace {
// Entries must be lower case, as SameLetters folds just the text's side of the comparison.
constexpr std::array<std::string_view, 17> kTags = {"b",     "i",        "u",      "s",       "color", "size",
                                                    "font",  "material", "quad",   "sup",     "sub",   "mark",
                                                    "align", "alpha",    "cspace", "voffset", "br"};

bool SameLetters(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        // Setting bit 0x20 turns an ASCII capital into its small letter: 'B' (0x42) becomes 'b'
        // (0x62).
        if ((a[i] | 0x20) != b[i])
            return false;
    }
    return true;
}

// The tag's name: after an optional "/", up to "=", a space or the end.
std::string_view TagName(std::string_view inner) {
    if (!inner.empty() && inner.front() == '/')
        inner.remove_prefix(1);
    // "color=#ff0000" gives "color" and "/b" gives "b"; without a separator the whole rest is the
    // name.
    return inner.substr(0, inner.find_first_of("= "));
}

bool IsKnownTag(std::string_view name) {
    for (std::string_view tag : kTags) {
        if (SameLetters(name, tag))
            return true;
    }
    return false;
}
} // namespace

std::string Text::StripRichText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] == '<') {
            const size_t close = text.find('>', i + 1);
            // A "<" that is not closed gets an empty name, which matches no tag, so it stays as
            // text.
            const std::string_view name = close == std::string_view::npos
                                              ? std::string_view{}
                                              : TagName(text.substr(i + 1, close - i - 1));
            if (IsKnownTag(name)) {
                if (SameLetters(name, "br"))
                    out += '\n';
                i = close + 1;
                continue;
            }
        }
        // Only one character is copied after a failed match, so a real tag further on is still
        // found: "a < b <i>x</i>" becomes "a < b x".
        out += text[i++];
    }
    return out;
}

void Text::Describe(TypeBuilder<Text>& b) {
    b.Include<Graphic>()
        .Property<std::string>(
            "text", [](const Text& t) { return t.GetText(); },
            [](Text& t, std::string s) { t.SetText(std::move(s)); })
        .ARCLASS_FIELD(Text, fontSize)
        .ARCLASS_FIELD(Text, fontStyle, {"Normal", "Bold", "Italic", "BoldAndItalic"})
        .ARCLASS_FIELD(Text, alignment, kTextAnchorNames)
        .ARCLASS_FIELD(Text, richText)
        .ARCLASS_FIELD(Text, font)
        .ARCLASS_OPERATION(Text, SetText);
}
