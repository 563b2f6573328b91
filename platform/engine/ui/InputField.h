#pragma once

#include <string>

#include "platform/engine/Event.h"
#include "platform/engine/Ref.h"
#include "platform/engine/ui/Selectable.h"

template <class T> class TypeBuilder;

class Text;

// A one-line text entry. A press focuses it; while focused it takes the text
// typed each frame (Input::InputString), Backspace and Delete remove a
// character (or the selection), the arrows, Home and End move the caret, and
// Return ends the edit, as does a press elsewhere. Text is UTF-8; the caret and
// the selection count characters (code points).
class InputField : public Selectable {
  public:
    static void Describe(TypeBuilder<InputField>& b);

    enum class ContentType { Standard, IntegerNumber, Pin, Password, EmailAddress };

    // 0 for no limit; in characters.
    int characterLimit = 0;
    ContentType contentType = ContentType::Standard;
    // Shows the text (masked for passwords and PINs).
    Ref<Text> textComponent;
    // Shown while the text is empty.
    Ref<Graphic> placeholder;
    // Replaces each character of a password or PIN when shown.
    char asteriskChar = '*';
    Event<std::string> onValueChanged;
    Event<std::string> onEndEdit;

    const std::string& GetText() const { return text_; }
    // Applies the content type and the limit; raises onValueChanged on a change.
    void SetText(std::string text);
    void SetTextWithoutNotify(std::string text);
    bool IsFocused() const { return focused_; }
    void ActivateInputField();
    // Ends the edit: raises onEndEdit with the text.
    void DeactivateInputField();

    int CaretPosition() const { return caret_; }
    void SetCaretPosition(int position);
    // The selection runs from the anchor to the caret (equal: nothing selected).
    int SelectionAnchorPosition() const { return anchor_; }
    // The characters shown.
    std::string DisplayedText() const;

    void Awake() override;
    void Update() override;
    void OnDisable() override;
    void OnSelect() override;
    void OnDeselect() override;

  private:
    void Assign(std::string text, bool notify);
    // Puts typed characters at the caret, dropping those the content type refuses.
    void Insert(std::string_view typed);
    void DeleteSelection();
    void Backspace();
    bool Accepts(char32_t c, const std::u32string& before, const std::u32string& after) const;
    void ShowText();

    std::string text_;
    bool focused_ = false;
    int caret_ = 0;
    int anchor_ = 0;
};
