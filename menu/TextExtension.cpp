/*
 * Both setters choose the font and the rich-text flag before they assign the corrected text, and
 * that flag is their only difference.
 */
#include "menu/TextExtension.h"

#include "menu/HindiCorrector.h"
#include "platform/engine/ui/Text.h"

void TextExtension::SetHindiText(Text& text, std::string_view hindi) {
    text.font = std::string(kDevanagariFont);
    text.richText = false;
    text.SetText(HindiCorrector::GetCorrectedHindiText(hindi));
}

void TextExtension::SetHindiTMPro(Text& text, std::string_view hindi) {
    text.font = std::string(kDevanagariFont);
    text.richText = true;
    text.SetText(HindiCorrector::GetCorrectedHindiText(hindi));
}
