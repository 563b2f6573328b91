#pragma once

#include <string>
#include <string_view>

#include "platform/engine/ui/Graphic.h"
#include "platform/engine/ui/TextAnchor.h"

template <class T> class TypeBuilder;

enum class FontStyle { Normal, Bold, Italic, BoldAndItalic };

// A label. With richText set, the text may carry markup tags (<b>, <i>,
// <color=#rrggbb>, <size=n>, <font="name">...) that the renderer applies.
class Text : public Graphic {
  public:
    static void Describe(TypeBuilder<Text>& b);

    Text() { color = Color::Black(); }

    int fontSize = 14;
    FontStyle fontStyle = FontStyle::Normal;
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool richText = true;
    // A font resource name; the text layer maps it to a font file.
    std::string font = "NotoSans";

    const std::string& GetText() const { return text_; }
    void SetText(std::string text) { text_ = std::move(text); }
    // The characters shown: the text without its markup when rich.
    std::string DisplayedText() const { return richText ? StripRichText(text_) : text_; }

    // Removes the markup tags this system knows; any other "<...>" stays text.
    static std::string StripRichText(std::string_view text);

  private:
    std::string text_;
};

// Sets the label a field points at, when it points at one.
inline void SetText(const Ref<Text>& label, std::string text) {
    IfAlive(label, [&text](Text& t) { t.SetText(std::move(text)); });
}
