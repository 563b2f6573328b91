/*
 * Picks one of two texts for a label from the language string that Awake reads. SetLanguageText
 * makes the choice, called by Start in LabelFontLanguageSettings. It uses the string already held,
 * so a later change in the store does not alter the choice.
 */
#include "menu/LanguageSettings.h"

#include "core/GenericConstant.h"
#include "platform/engine/registry/TypeBuilder.h"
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

// T is the class being registered, so the inherited fields are bound to that class and not to the
// base.
template <class T> void LanguageSettings::Describe(TypeBuilder<T>& b) {
    b.ARCLASS_FIELD(T, english_text)
        .ARCLASS_FIELD(T, hindi_text)
        .ARCLASS_FIELD(T, label_text)
        .ARCLASS_OPERATION(T, SetLanguageText);
}

// The template's body is in this file, so each kind used elsewhere needs its instantiation here;
// another kind without one would not link.
template void LanguageSettings::Describe(TypeBuilder<LanguageSettings>&);
template void LanguageSettings::Describe(TypeBuilder<LabelFontLanguageSettings>&);
template void LanguageSettings::Describe(TypeBuilder<LabelInfoFontLanguageSettings>&);
