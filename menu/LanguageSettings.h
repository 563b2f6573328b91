#pragma once

#include <string>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Ref.h"

template <class T> class TypeBuilder;

class Text;

// A label with an English and a Hindi text, chosen by the stored content language:
// English only for the exact text "English", Hindi otherwise.
class LanguageSettings : public Behaviour {
  public:
    // For this class and both of its kinds below.
    template <class T> static void Describe(TypeBuilder<T>& b);

    std::string english_text;
    std::string hindi_text;
    Ref<Text> label_text;
    std::string language; // read from the store when created

    void Awake() override;

    void SetLanguageText();
};

// Sets its label on its first frame.
class LabelFontLanguageSettings : public LanguageSettings {
  public:
    void Start() override;
};

// Sets its label only when SetLanguageText is invoked on it.
class LabelInfoFontLanguageSettings : public LanguageSettings {};
