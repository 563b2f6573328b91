/*
 * Edits one line of UTF-8 text by decoding it to code points, changing those and encoding them
 * again, so the caret and anchor are character indexes, not byte offsets. Update turns a frame's
 * input into Insert, Backspace, DeleteSelection or caret moves. Text changes end in Assign, which
 * filters, stores, redraws and may notify. Being selected in the event system starts an edit;
 * deselection, disabling or Return ends it.
 */
#include "platform/engine/ui/InputField.h"

#include <algorithm>

#include "platform/engine/Input.h"
#include "platform/engine/registry/TypeBuilder.h"
#include "platform/engine/ui/EventSystem.h"
#include "platform/engine/ui/Text.h"

namespace {
// The lead byte gives the sequence length and the later bytes add six bits each. For C3 A9, C3
// keeps 3 and A9 gives 29 hex, so the result is E9 hex, the letter é.
std::u32string Decode(std::string_view utf8) {
    std::u32string out;
    for (size_t i = 0; i < utf8.size();) {
        const auto b = static_cast<unsigned char>(utf8[i]);
        const int length = b < 0x80           ? 1
                           : (b >> 5) == 0x6  ? 2
                           : (b >> 4) == 0xE  ? 3
                           : (b >> 3) == 0x1E ? 4
                                              : 0;
        // Length 0 means a continuation or invalid lead byte; the second test keeps a sequence cut
        // off at the end from being read past it.
        if (length == 0 || i + static_cast<size_t>(length) > utf8.size()) {
            ++i; // a stray byte is dropped
            continue;
        }
        char32_t c = length == 1 ? b : b & (0xFF >> (length + 1));
        for (int k = 1; k < length; ++k)
            c = (c << 6) | (static_cast<unsigned char>(utf8[i + static_cast<size_t>(k)]) & 0x3F);
        out += c;
        i += static_cast<size_t>(length);
    }
    return out;
}

std::string Encode(const std::u32string& text) {
    std::string out;
    for (char32_t c : text) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

bool IsDigit(char32_t c) {
    return c >= '0' && c <= '9';
}
bool IsLetter(char32_t c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
} // namespace

bool InputField::Accepts(char32_t c, const std::u32string& before, const std::u32string& after) const {
    if (c == '\n' || c == '\r' || c < 0x20)
        return false; // one line
    switch (contentType) {
    case ContentType::Standard:
    case ContentType::Password:
        return true;
    case ContentType::Pin:
        return IsDigit(c);
    case ContentType::IntegerNumber:
        // A minus sign only in front.
        return IsDigit(c) || (c == '-' && before.empty() && after.find(U'-') == std::u32string::npos);
    case ContentType::EmailAddress: {
        if (IsLetter(c) || IsDigit(c))
            return true;
        if (c == '@')
            return before.find(U'@') == std::u32string::npos && after.find(U'@') == std::u32string::npos;
        // No leading dot and no two in a row; a trailing dot passes, or a.b could not be typed
        // from left to right.
        if (c == '.')
            return !before.empty() && before.back() != '.' && (after.empty() || after.front() != '.');
        return std::u32string_view(U"!#$%&'*+-/=?^_`{|}~").find(c) != std::u32string_view::npos;
    }
    }
    return false;
}

void InputField::Awake() {
    Selectable::Awake();
    ShowText();
}

void InputField::SetText(std::string text) {
    Assign(std::move(text), true);
}
void InputField::SetTextWithoutNotify(std::string text) {
    Assign(std::move(text), false);
}

// Rebuilds the text character by character, checking each against what was already accepted, with
// nothing after it. The limit counts accepted characters: with limit 3, a Pin given 1a234 becomes
// 123.
void InputField::Assign(std::string text, bool notify) {
    std::u32string accepted;
    for (char32_t c : Decode(text)) {
        if (characterLimit > 0 && static_cast<int>(accepted.size()) >= characterLimit)
            break;
        if (Accepts(c, accepted, U""))
            accepted += c;
    }
    std::string value = Encode(accepted);
    const int length = static_cast<int>(accepted.size());
    // Shorter text must not leave the caret or anchor past its end, where Insert's substr would
    // throw.
    caret_ = std::min(caret_, length);
    anchor_ = std::min(anchor_, length);
    // The same text raises no event and redraws nothing.
    if (value == text_)
        return;
    text_ = std::move(value);
    ShowText();
    if (notify)
        onValueChanged.Invoke(text_);
}

void InputField::SetCaretPosition(int position) {
    caret_ = std::clamp(position, 0, static_cast<int>(Decode(text_).size()));
    anchor_ = caret_;
}

std::string InputField::DisplayedText() const {
    if (contentType == ContentType::Password || contentType == ContentType::Pin) {
        // One mask per code point: né is three bytes but shows two masks.
        return std::string(Decode(text_).size(), asteriskChar);
    }
    return text_;
}

void InputField::ShowText() {
    if (Text* t = textComponent.Get())
        t->SetText(DisplayedText());
    if (Graphic* p = placeholder.Get())
        p->SetEnabled(text_.empty());
}

void InputField::ActivateInputField() {
    // A field already being edited keeps its caret and selection.
    if (focused_ || !IsActiveAndEnabled() || !IsInteractable())
        return;
    focused_ = true;
    // Focus puts the caret at the end with nothing selected.
    SetCaretPosition(static_cast<int>(Decode(text_).size()));
}

void InputField::DeactivateInputField() {
    if (!focused_)
        return;
    // Cleared before the event, so a listener or a later OnDeselect that calls back here stops at
    // the check above and onEndEdit is raised once per edit.
    focused_ = false;
    anchor_ = caret_;
    onEndEdit.Invoke(text_);
}

void InputField::OnSelect() {
    Selectable::OnSelect();
    ActivateInputField();
}

void InputField::OnDeselect() {
    Selectable::OnDeselect();
    DeactivateInputField();
}

void InputField::OnDisable() {
    Selectable::OnDisable();
    DeactivateInputField();
    EventSystem* events = EventSystem::Current();
    if (events && events->CurrentSelectedGameObject() == &Object())
        events->SetSelectedGameObject(nullptr);
}

void InputField::DeleteSelection() {
    std::u32string chars = Decode(text_);
    const int from = std::min(caret_, anchor_);
    const int to = std::max(caret_, anchor_);
    chars.erase(static_cast<size_t>(from), static_cast<size_t>(to - from));
    caret_ = anchor_ = from;
    // Assign filters the joined text again: taking b out of a.b.c in an EmailAddress field leaves
    // a.c, not a..c.
    Assign(Encode(chars), true);
}

void InputField::Backspace() {
    // With nothing selected, the character before the caret is selected and then deleted; at
    // position 0 nothing happens.
    if (caret_ == anchor_ && caret_ > 0)
        anchor_ = caret_ - 1;
    if (caret_ != anchor_)
        DeleteSelection();
}

void InputField::Insert(std::string_view typed) {
    // The selection goes first, which frees room under the limit and lets Accepts judge the text
    // that remains.
    if (caret_ != anchor_)
        DeleteSelection();
    std::u32string chars = Decode(text_);
    std::u32string before = chars.substr(0, static_cast<size_t>(caret_));
    const std::u32string after = chars.substr(static_cast<size_t>(caret_));
    bool changed = false;
    for (char32_t c : Decode(typed)) {
        if (characterLimit > 0 && static_cast<int>(before.size() + after.size()) >= characterLimit)
            break;
        // A refused character is skipped and the rest still tried, whereas reaching the limit
        // stops the loop.
        if (!Accepts(c, before, after))
            continue;
        before += c;
        changed = true;
    }
    if (!changed)
        return;
    // Set before Assign, so that onValueChanged listeners see the caret after the new characters.
    caret_ = anchor_ = static_cast<int>(before.size());
    Assign(Encode(before + after), true);
}

void InputField::Update() {
    if (!focused_)
        return;
    if (!IsInteractable()) {
        DeactivateInputField();
        return;
    }
    // Typed text may carry the control characters of Backspace and Return
    // (the automation driver types them); they act like the keys.
    std::string pending;
    bool submit = Input::GetKeyDown(KeyCode::Return);
    const bool backspace = Input::GetKeyDown(KeyCode::Backspace);
    // Inserts the run collected so far before a control character acts, which keeps the typed
    // order: a, b, backspace, c adds ac. Gathering whole runs also keeps multi-byte characters in
    // one piece for Decode.
    auto flush = [&] {
        if (!pending.empty())
            Insert(pending);
        pending.clear();
    };
    for (char c : Input::InputString()) {
        if (c == '\b') {
            flush();
            Backspace();
        } else if (c == '\n' || c == '\r') {
            flush();
            submit = true;
            break;
        } else {
            pending += c;
        }
    }
    flush();
    if (backspace)
        Backspace();
    if (Input::GetKeyDown(KeyCode::Delete)) {
        // Mirrors Backspace: selects the character after the caret, if there is one.
        if (caret_ == anchor_ && caret_ < static_cast<int>(Decode(text_).size()))
            anchor_ = caret_ + 1;
        if (caret_ != anchor_)
            DeleteSelection();
    }
    const int now = static_cast<int>(Decode(text_).size());
    // SetCaretPosition clamps, so a step past either end stays there, and it also drops the
    // selection.
    if (Input::GetKeyDown(KeyCode::LeftArrow))
        SetCaretPosition(caret_ - 1);
    if (Input::GetKeyDown(KeyCode::RightArrow))
        SetCaretPosition(caret_ + 1);
    if (Input::GetKeyDown(KeyCode::Home))
        SetCaretPosition(0);
    if (Input::GetKeyDown(KeyCode::End))
        SetCaretPosition(now);
    if (submit) {
        EventSystem* events = EventSystem::Current();
        // A selected field gives up the selection; one focused through ActivateInputField alone
        // ends its edit directly.
        if (events && events->CurrentSelectedGameObject() == &Object()) {
            events->SetSelectedGameObject(nullptr);
        } else {
            DeactivateInputField();
        }
    }
}

// Writing the text property raises no onValueChanged, while the SetText operation does when the
// text changes.
void InputField::Describe(TypeBuilder<InputField>& b) {
    b.Include<Selectable>()
        .ARCLASS_FIELD(InputField, characterLimit)
        .ARCLASS_FIELD(InputField, contentType,
                       {"Standard", "IntegerNumber", "Pin", "Password", "EmailAddress"})
        .ARCLASS_FIELD(InputField, textComponent)
        .ARCLASS_FIELD(InputField, placeholder)
        .Property<std::string>(
            "text", [](const InputField& i) { return i.GetText(); },
            [](InputField& i, std::string s) { i.SetTextWithoutNotify(std::move(s)); })
        .ARCLASS_OPERATION(InputField, SetText)
        .ARCLASS_OPERATION(InputField, ActivateInputField)
        .ARCLASS_OPERATION(InputField, DeactivateInputField);
}
