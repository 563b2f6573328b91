/*
 * Puts toggles, an input field, a dropdown, a joystick and the rich text stripper through
 * simulated clicks, keys and frames. The two fixtures extend UiFixture: member initialisers build
 * the objects, the constructor connects listeners that log events to vectors, and one frame lets
 * the controls settle. Tests then act at screen positions and compare both the control's state and
 * the log, which also reveals events that should not have been sent. Panels are placed from the
 * canvas centre, (400, 300) on screen.
 */
#include <gtest/gtest.h>

#include "platform/engine/ui/Dropdown.h"
#include "platform/engine/ui/InputField.h"
#include "platform/engine/ui/Joystick.h"
#include "platform/engine/ui/Text.h"
#include "platform/engine/ui/Toggle.h"
#include "platform/engine/ui/ToggleGroup.h"
#include "tests/platform/engine/ui/UiFixture.h"

namespace {
struct ToggleFixture : UiFixture {
    SceneObject* canvas = MakeCanvas("Canvas");
    ToggleGroup* group = MakeRect(canvas, "Group", {0, 0}, {600, 100})->AddComponent<ToggleGroup>();
    std::vector<Toggle*> toggles;
    std::vector<std::string> changes;

    ToggleFixture() {
        for (int i = 0; i < 3; ++i) {
            // The centres come out at x -200, 0 and 200, on screen 200, 400 and 600, so a click at
            // (400, 300) lands on toggle 1.
            SceneObject* o = MakePanel(&group->Object(), "T" + std::to_string(i),
                                       {-200.0f + 200.0f * static_cast<float>(i), 0}, {100, 100});
            auto* t = o->AddComponent<Toggle>();
            t->graphic.Reset(MakePanel(o, "Check", {0, 0}, {20, 20})->GetComponent<Image>());
            t->SetIsOnWithoutNotify(false);
            t->SetGroup(group);
            // i is captured by value because each listener outlives its loop pass; the log then
            // reads like "1on".
            t->onValueChanged.AddListener(
                [this, i](bool on) { changes.push_back(std::to_string(i) + (on ? "on" : "off")); });
            toggles.push_back(t);
        }
        Frames(1);
    }
    std::vector<bool> States() const {
        std::vector<bool> s;
        for (Toggle* t : toggles)
            s.push_back(t->IsOn());
        return s;
    }
};
} // namespace

TEST(Toggle, GroupKeepsExactlyOneOn) {
    ToggleFixture f;
    // The group switched its first toggle on at its first frame.
    EXPECT_EQ(f.States(), (std::vector<bool>{true, false, false}));
    f.changes.clear();
    f.Click({400, 300});
    EXPECT_EQ(f.States(), (std::vector<bool>{false, true, false}));
    EXPECT_EQ(f.changes, (std::vector<std::string>{"0off", "1on"}));
    EXPECT_TRUE(f.toggles[1]->graphic->Enabled());
    EXPECT_FALSE(f.toggles[0]->graphic->Enabled());
    // Clicking the one that is on leaves it on, without an event.
    f.changes.clear();
    f.Click({400, 300});
    EXPECT_EQ(f.States(), (std::vector<bool>{false, true, false}));
    EXPECT_TRUE(f.changes.empty());
    // Allowed to switch off, it goes off.
    f.group->allowSwitchOff = true;
    f.Click({400, 300});
    EXPECT_EQ(f.States(), (std::vector<bool>{false, false, false}));
    EXPECT_EQ(f.changes, (std::vector<std::string>{"1off"}));
    // Without notifying, the others still follow the group.
    f.changes.clear();
    // Toggle 2 goes on first, then toggle 0 takes over and 2 goes off, all without an event.
    f.toggles[2]->SetIsOnWithoutNotify(true);
    f.toggles[0]->SetIsOnWithoutNotify(true);
    EXPECT_EQ(f.States(), (std::vector<bool>{true, false, false}));
    EXPECT_TRUE(f.changes.empty());
    EXPECT_EQ(f.group->ActiveToggles(), (std::vector<Toggle*>{f.toggles[0]}));
}

TEST(Toggle, NotInteractableIgnoresClicks) {
    ToggleFixture f;
    f.toggles[1]->interactable = false;
    f.Click({400, 300});
    EXPECT_EQ(f.States(), (std::vector<bool>{true, false, false}));
}

namespace {
struct FieldFixture : UiFixture {
    SceneObject* canvas = MakeCanvas("Canvas");
    SceneObject* object = MakePanel(canvas, "u_emailId", {0, 0}, {300, 40});
    InputField* field = object->AddComponent<InputField>();
    Text* text = MakeRect(object, "Text", {0, 0}, {280, 30})->AddComponent<Text>();
    Text* hint = MakeRect(object, "Placeholder", {0, 0}, {280, 30})->AddComponent<Text>();
    std::vector<std::string> changes;
    std::vector<std::string> ends;

    FieldFixture() {
        // Both texts lie over the panel; taking them out of raycasts leaves the panel as the
        // object that is hit.
        text->raycastTarget = false;
        hint->raycastTarget = false;
        field->textComponent.Reset(text);
        field->placeholder.Reset(hint);
        field->onValueChanged.AddListener([this](std::string s) { changes.push_back(s); });
        field->onEndEdit.AddListener([this](std::string s) { ends.push_back(s); });
        Frames(1);
    }
    void Type(std::string_view s) {
        engine.GetInput().AddText(s);
        engine.Frame();
    }
    // Down and up get a frame each, so that a repeated call counts as a new press, as with the
    // three LeftArrow calls below.
    void Key(KeyCode key) {
        engine.GetInput().SetKey(key, true);
        engine.Frame();
        engine.GetInput().SetKey(key, false);
        engine.Frame();
    }
};
} // namespace

TEST(InputField, TypingBackspaceAndLimit) {
    FieldFixture f;
    f.field->characterLimit = 5;
    f.Type("abc");
    EXPECT_EQ(f.field->GetText(), ""); // not focused yet
    f.Click({400, 300});
    EXPECT_TRUE(f.field->IsFocused());
    // The limit counts characters, not bytes: "héllo" is five characters though é takes two bytes
    // in UTF-8. The rest of the string is dropped.
    f.Type("héllo world");
    EXPECT_EQ(f.field->GetText(), "héllo");
    EXPECT_EQ(f.field->CaretPosition(), 5);
    EXPECT_FALSE(f.hint->Enabled());
    f.Key(KeyCode::Backspace);
    EXPECT_EQ(f.field->GetText(), "héll");
    f.Key(KeyCode::LeftArrow);
    f.Key(KeyCode::LeftArrow);
    f.Key(KeyCode::LeftArrow);
    // The caret went from 4 to 1, so the backspace sent as text removes the h before it and leaves
    // the caret at 0.
    f.Type("\b");
    EXPECT_EQ(f.field->GetText(), "éll");
    EXPECT_EQ(f.field->CaretPosition(), 0);
    // "éll" leaves room for two more characters, so x and y go in at the caret and z is dropped.
    f.Type("xyz");
    EXPECT_EQ(f.field->GetText(), "xyéll");
    EXPECT_EQ(f.text->GetText(), "xyéll");
    // One change a frame, however much was typed in it.
    EXPECT_EQ(f.changes, (std::vector<std::string>{"héllo", "héll", "éll", "xyéll"}));
    EXPECT_TRUE(f.ends.empty());
    f.Key(KeyCode::Return);
    EXPECT_FALSE(f.field->IsFocused());
    EXPECT_EQ(f.ends, (std::vector<std::string>{"xyéll"}));
}

TEST(InputField, PressElsewhereEndsTheEdit) {
    FieldFixture f;
    f.Click({400, 300});
    f.Type("a@b");
    // (10, 10) is outside the field, which spans x 250..550 and y 280..320; losing focus this way
    // sends the end event just as Return does.
    f.Click({10, 10});
    EXPECT_FALSE(f.field->IsFocused());
    EXPECT_EQ(f.ends, (std::vector<std::string>{"a@b"}));
    f.field->interactable = false;
    f.Click({400, 300});
    EXPECT_FALSE(f.field->IsFocused());
}

// typed goes in through SetText, text is what the field keeps and shown is what its Text component
// displays.
struct ContentCase {
    InputField::ContentType type;
    const char* typed;
    const char* text;
    const char* shown;
};

void PrintTo(const ContentCase& c, std::ostream* os) {
    *os << c.typed;
}

// The enum value is the index, so the names must keep the order of the enumerators and cover each
// one.
std::string ContentTypeName(InputField::ContentType type) {
    const char* const names[] = {"Standard", "IntegerNumber", "Pin", "Password", "EmailAddress"};
    return names[static_cast<int>(type)];
}

class ContentTypes : public ::testing::TestWithParam<ContentCase> {};

TEST_P(ContentTypes, FilterAndMask) {
    FieldFixture f;
    f.field->contentType = GetParam().type;
    // SetText filters by contentType, so the type has to be set first; no focus is needed.
    f.field->SetText(GetParam().typed);
    EXPECT_EQ(f.field->GetText(), GetParam().text);
    EXPECT_EQ(f.text->GetText(), GetParam().shown);
}

// Standard drops the line break. Pin keeps digits and shows a star for each; Password keeps the
// space and masks it too. IntegerNumber accepts a minus only at the start, so "-12-3x" becomes
// "-123". EmailAddress drops the space, the second of two dots in a row and the second @.
INSTANTIATE_TEST_SUITE_P(
    InputField, ContentTypes,
    ::testing::Values(ContentCase{InputField::ContentType::Standard, "Ab 1\n", "Ab 1", "Ab 1"},
                      ContentCase{InputField::ContentType::Pin, "12a34", "1234", "****"},
                      ContentCase{InputField::ContentType::Password, "pa ss", "pa ss", "*****"},
                      ContentCase{InputField::ContentType::IntegerNumber, "-12-3x", "-123", "-123"},
                      ContentCase{InputField::ContentType::EmailAddress, "a..b@@c d.e", "a.b@cd.e",
                                  "a.b@cd.e"}),
    [](const auto& info) { return ContentTypeName(info.param.type); });

TEST(Dropdown, ValueChangesFromCodeAndFromTheList) {
    UiFixture f;
    SceneObject* canvas = f.MakeCanvas("Canvas");
    SceneObject* object = f.MakePanel(canvas, "userTypeDropdown", {0, 100}, {200, 40});
    auto* dropdown = object->AddComponent<Dropdown>();
    auto* caption = f.MakeRect(object, "Label", {0, 0}, {180, 30})->AddComponent<Text>();
    caption->raycastTarget = false;
    dropdown->captionText.Reset(caption);
    dropdown->AddOptions({"Student", "Teacher", "Parent"});
    std::vector<int> values;
    dropdown->onValueChanged.AddListener([&](int v) { values.push_back(v); });
    f.Frames(1);
    EXPECT_EQ(caption->GetText(), "Student");

    // 1 is reported once, as setting the same value again is no change; 7 becomes index 2 and is
    // reported; the silent 0 updates the caption but not the log.
    dropdown->SetValue(1);
    dropdown->SetValue(1);
    dropdown->SetValue(7); // clamped to the last option
    dropdown->SetValueWithoutNotify(0);
    EXPECT_EQ(values, (std::vector<int>{1, 2}));
    EXPECT_EQ(caption->GetText(), "Student");

    // The list opens under the dropdown: items 40 high from y 380 down.
    f.Click({400, 400});
    ASSERT_TRUE(dropdown->IsExpanded());
    // y 300 is the edge shared by the second item, 300..340, and the third; the result, index 1,
    // shows that the second item takes it.
    f.Click({400, 300}); // the third item spans y 260..300
    EXPECT_FALSE(dropdown->IsExpanded());
    f.Frames(1);
    EXPECT_EQ(values, (std::vector<int>{1, 2, 1}));
    EXPECT_EQ(caption->GetText(), "Teacher");
    EXPECT_EQ(canvas->Find("Dropdown List"), nullptr);

    // A press beside the list closes it without a change.
    f.Click({400, 400});
    f.Click({50, 50});
    EXPECT_FALSE(dropdown->IsExpanded());
    EXPECT_EQ(values.size(), 3u);
}

TEST(TextMarkup, StripsKnownTagsOnly) {
    EXPECT_EQ(Text::StripRichText("<b>Bold</b> <color=#FF0000>red</color> <size=20>big</size>"),
              "Bold red big");
    EXPECT_EQ(Text::StripRichText("<font=\"CD_Kruti_Dev_010 SDF\">x</font>a<br>b"), "xa\nb");
    // A less-than sign that opens no known tag is ordinary text and stays.
    EXPECT_EQ(Text::StripRichText("1 < 2 and <3 <unknown>"), "1 < 2 and <3 <unknown>");
}

// The stick reads the finger's place from its base's centre, the rim being 1, and springs back.
TEST(Joystick, FollowsTheFingerInsideItsBaseAndSpringsBack) {
    UiFixture f;
    // The base is 200 wide, so the rim is 100 from the centre and a finger 50 to the right reads
    // 0.5.
    SceneObject* base = UiFixture::MakePanel(f.MakeCanvas("Canvas"), "Stick", {0, 0}, {200, 200});
    auto* stick = base->AddComponent<Joystick>();
    auto* knob = UiFixture::MakePanel(base, "Knob", {0, 0}, {60, 60})->GetComponent<RectTransform>();
    stick->handle.Reset(knob);
    f.Frames(1);

    f.Press({450, 300}); // the centre is (400, 300) on the 800 x 600 screen
    EXPECT_FLOAT_EQ(stick->Horizontal(), 0.5f);
    EXPECT_FLOAT_EQ(stick->Vertical(), 0);
    f.MoveTo({400, 500}); // beyond the rim: held on it
    EXPECT_NEAR(stick->Horizontal(), 0, 1e-5f);
    EXPECT_FLOAT_EQ(stick->Vertical(), 1);
    EXPECT_EQ(knob->AnchoredPosition(), (Vector2{0, 100}));
    // The offset (-100, -100) is about 141 long, so it is scaled back to length 1, which gives
    // -0.7071 on each axis.
    f.MoveTo({300, 200});
    EXPECT_NEAR(stick->Horizontal(), -0.7071f, 1e-3f);
    EXPECT_NEAR(stick->Vertical(), -0.7071f, 1e-3f);
    f.Release();
    EXPECT_EQ(stick->Direction(), (Vector2{0, 0}));
    EXPECT_EQ(knob->AnchoredPosition(), (Vector2{0, 0}));

    // Hidden while held: no input is left behind.
    f.Press({500, 300});
    // No release comes before the check, so switching the object off has to clear the direction
    // itself.
    base->SetActive(false);
    EXPECT_EQ(stick->Direction(), (Vector2{0, 0}));
}
