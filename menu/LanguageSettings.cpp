#include "menu/LanguageSettings.h"

#include "core/GenericConstant.h"
#include "platform/engine/ui/Text.h"
#include "platform/store/PreferenceStore.h"

void LanguageSettings::Awake() {
    // Start-up writes this key as an integer; read as text it never says "English".
    language = PreferenceStore::Current().GetString(GenericConstant::CONTENT_LANGUAGE_KEY);
}

void LanguageSettings::SetLanguageText() {
    if (Text* label = label_text.Get())
        label->SetText(language == "English" ? english_text : hindi_text);
}

void LabelFontLanguageSettings::Start() {
    SetLanguageText();
}
