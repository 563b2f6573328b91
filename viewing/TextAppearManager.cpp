#include "viewing/TextAppearManager.h"

#include "platform/engine/ui/Text.h"

void TextAppearManager::OnEnable() {
    Text* text = _text.Get();
    typing_ = StartTask(Type(text ? text->GetText() : std::string()));
}

// Disabling alone would let the task run on; the typing stops where it is.
void TextAppearManager::OnDisable() {
    StopTask(typing_);
}

Task TextAppearManager::Type(std::string full) {
    std::string working;
    for (std::size_t i = 0; i < full.size();) {
        // One character: a UTF-8 lead byte with its continuation bytes (Hindi captions).
        std::size_t end = i + 1;
        while (end < full.size() && (static_cast<unsigned char>(full[end]) & 0xC0) == 0x80)
            ++end;
        working.append(full, i, end - i);
        i = end;
        if (Text* text = _text.Get())
            text->SetText(working);
        co_await WaitSeconds(textAppearSpeed);
    }
}

void TextAppearManager::Describe(TypeBuilder<TextAppearManager>& b) {
    b.ARCLASS_FIELD(TextAppearManager, textAppearSpeed).ARCLASS_FIELD(TextAppearManager, _text);
}
