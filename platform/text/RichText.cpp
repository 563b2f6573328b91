/*
 * Turns marked-up text into runs of one style each. ParseRichText gathers characters in a pending
 * string and, at a '<' with a matching '>', offers the tag to a StyleStack, whose Open and Close
 * either change the current style or refuse. An accepted tag ends the pending run; a refused one
 * is kept as plain characters. With richText off, the whole text becomes a single run in the base
 * style, and empty text gives no runs.
 */
#include "platform/text/RichText.h"

#include <charconv>
#include <optional>

namespace {

std::optional<Color> NamedColor(std::string_view name) {
    struct Entry {
        std::string_view name;
        Color color;
    };
    static const Entry kNames[] = {
        {"white", Color::White()}, {"black", Color::Black()}, {"red", Color::Red()},
        {"green", Color::Green()}, {"blue", Color::Blue()},   {"yellow", Color::Yellow()},
        {"grey", Color::Gray()},   {"gray", Color::Gray()},   {"clear", Color::Clear()},
    };
    for (const auto& e : kNames) {
        if (e.name == name)
            return e.color;
    }
    return Color::FromHex(name);
}

// Takes off one pair of matching quotes; a lone or mismatched quote stays part of the value.
std::string_view Unquote(std::string_view v) {
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) {
        return v.substr(1, v.size() - 2);
    }
    return v;
}

enum class TagKind { Color, Size, Bold, Font };

// Style changes are nested: each open tag pushes the style it replaces.
struct StyleStack {
    TextStyle current;
    std::vector<std::pair<TagKind, TextStyle>> saved;

    bool Open(std::string_view tag) {
        std::string_view name = tag;
        std::string_view value;
        if (auto eq = tag.find('='); eq != std::string_view::npos) {
            name = tag.substr(0, eq);
            value = Unquote(tag.substr(eq + 1));
        }
        // Changes go into a copy, so a refused tag leaves both current and saved as they were.
        TextStyle next = current;
        TagKind kind;
        if (name == "color") {
            auto c = NamedColor(value);
            if (!c)
                return false;
            next.color = *c;
            kind = TagKind::Color;
        } else if (name == "size") {
            float size = 0;
            auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), size);
            if (ec != std::errc() || size <= 0)
                return false;
            next.size = size;
            kind = TagKind::Size;
        } else if (name == "b" && value.empty()) {
            next.bold = true;
            kind = TagKind::Bold;
        } else if (name == "font" && !value.empty()) {
            next.font = std::string(value);
            kind = TagKind::Font;
        } else {
            return false;
        }
        saved.emplace_back(kind, current);
        current = next;
        return true;
    }

    bool Close(std::string_view name) {
        TagKind kind;
        if (name == "color")
            kind = TagKind::Color;
        else if (name == "size")
            kind = TagKind::Size;
        else if (name == "b")
            kind = TagKind::Bold;
        else if (name == "font")
            kind = TagKind::Font;
        else
            return false;
        // Searches from the innermost tag outwards and returns to the style from before the match,
        // which also drops whatever was opened since. With b opened and then color=red, closing b
        // restores the base style, so the text after it is neither bold nor red, and a later
        // closing color tag finds no match and stays as text.
        for (size_t i = saved.size(); i-- > 0;) {
            if (saved[i].first == kind) {
                current = saved[i].second;
                saved.resize(i);
                return true;
            }
        }
        return false;
    }
};

} // namespace

std::vector<TextRun> ParseRichText(std::string_view text, const TextStyle& base, bool richText) {
    std::vector<TextRun> runs;
    StyleStack styles{base, {}};
    std::string pending;
    auto flush = [&] {
        if (pending.empty())
            return;
        const TextStyle& s = styles.current;
        runs.push_back({std::move(pending), s.color, s.size, s.bold, s.font});
        pending.clear();
    };
    size_t i = 0;
    while (i < text.size()) {
        if (richText && text[i] == '<') {
            size_t end = text.find('>', i + 1);
            if (end != std::string_view::npos) {
                std::string_view tag = text.substr(i + 1, end - i - 1);
                // Copied before the tag is applied, because Open and Close change current while
                // the pending text still belongs to the old style.
                TextStyle before = styles.current;
                bool closing = !tag.empty() && tag.front() == '/';
                bool applied = closing ? styles.Close(tag.substr(1)) : styles.Open(tag);
                if (applied) {
                    // Flush with the style that was in force before the tag.
                    if (!pending.empty()) {
                        runs.push_back(
                            {std::move(pending), before.color, before.size, before.bold, before.font});
                        // A moved-from string has unspecified content, so it is cleared before the
                        // next run is gathered.
                        pending.clear();
                    }
                    i = end + 1;
                    continue;
                }
            }
        }
        // Only one character is kept before scanning goes on, so a real tag inside a refused one
        // still counts. In "1 < 2" followed by a b tag, the first '<' pairs with the '>' of the b
        // tag and is refused; the b tag is then read on its own.
        pending += text[i];
        ++i;
    }
    flush();
    return runs;
}
