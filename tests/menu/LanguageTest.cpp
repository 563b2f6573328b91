/*
 * Checks how labels choose between English and Hindi text, and how Hindi text is drawn and
 * cleaned. LanguageFixture creates a label with the behaviour under test and wakes it once its
 * fields are set. The language tests vary the stored preference, while the text tests look at the
 * font, the markup and the bytes. Expected strings are mostly written as UTF-8 escapes.
 */
#include <gtest/gtest.h>

#include "menu/ChangeTextInHindi.h"
#include "menu/ChangeTextMeshHindi.h"
#include "menu/HindiCorrector.h"
#include "menu/LanguageSettings.h"
#include "menu/MultiLanguageManager.h"
#include "menu/TextExtension.h"
#include "tests/menu/MenuFixture.h"

namespace {

// Six code points of three bytes each, 18 bytes in all, written as escapes so that the source
// file's encoding does not matter.
const std::string kNamaste =
    "\xE0\xA4\xA8\xE0\xA4\xAE\xE0\xA4\xB8\xE0\xA5\x8D\xE0\xA4\xA4\xE0\xA5\x87"; // नमस्ते

// Its Label creates an object and hides the MenuFixture function of the same name, which reads a
// text by path.
struct LanguageFixture : MenuFixture {
    LanguageFixture() { store.SetInt("helpvideostatus", 1); }
    // A label object with the behaviour T, woken after `setup`.
    template <class T> T& Label(const std::string& text, const std::function<void(T&, Text&)>& setup = {}) {
        SceneObject* o = scene().CreateObject("Label");
        // Inactive until setup has run, so the behaviour wakes with its texts and its label
        // reference already in place.
        o->SetActive(false);
        Text* label = o->AddComponent<Text>();
        label->SetText(text);
        T* behaviour = o->AddComponent<T>();
        if (setup)
            setup(*behaviour, *label);
        o->SetActive(true);
        return *behaviour;
    }
};

} // namespace

// The key can hold an integer, nothing or a string, and the match is exact: "English" gives
// "Heart", while "english" falls back to the Hindi text like the rest.
TEST(LanguageSettings, OnlyTheExactTextEnglishSelectsTheEnglishLabel) {
    struct Case {
        const char* name;
        std::function<void(PreferenceStore&)> stored;
        bool english;
    };
    const std::vector<Case> cases{
        {"start-up integer", [](PreferenceStore& s) { s.SetInt("content_language", 0); }, false},
        {"absent", [](PreferenceStore&) {}, false},
        {"English", [](PreferenceStore& s) { s.SetString("content_language", "English"); }, true},
        {"english", [](PreferenceStore& s) { s.SetString("content_language", "english"); }, false},
        {"empty", [](PreferenceStore& s) { s.SetString("content_language", ""); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LanguageFixture f;
        // Written before the menu opens, so that start-up already meets the stored value.
        c.stored(f.store);
        f.Open();
        auto& l = f.Label<LabelFontLanguageSettings>("", [](LanguageSettings& s, Text& t) {
            s.english_text = "Heart";
            s.hindi_text = "\xE0\xA4\xB9\xE0\xA5\x83\xE0\xA4\xA6\xE0\xA4\xAF";
            s.label_text = &t;
        });
        f.Frames(1);
        EXPECT_EQ(l.label_text->GetText(), c.english ? "Heart" : l.hindi_text);
    }
}

// Two frames pass without a change, which separates this variant from the one above. No Hindi text
// is set and no language stored, so the explicit call clears the label.
TEST(LanguageSettings, TheInfoVariantChangesOnlyWhenAskedAndAnEmptyHindiTextEmptiesTheLabel) {
    LanguageFixture f;
    f.Open();
    auto& l = f.Label<LabelInfoFontLanguageSettings>("as authored", [](LanguageSettings& s, Text& t) {
        s.english_text = "Heart";
        s.label_text = &t;
    });
    f.Frames(2);
    EXPECT_EQ(l.label_text->GetText(), "as authored");
    l.SetLanguageText();
    EXPECT_EQ(l.label_text->GetText(), "");
}

TEST(HindiText, LabelsGetTheDevanagariFontAndOnlyTheTextTheyHeldAtTheStart) {
    LanguageFixture f;
    f.Open();
    auto& plain = f.Label<ChangeTextInHindi>(kNamaste);
    auto& rich = f.Label<ChangeTextMeshHindi>("<b>" + kNamaste + "</b>");
    auto& message =
        f.Label<MultiLanguageManager>("", [](MultiLanguageManager& m, Text&) { m.mesg = kNamaste; });
    f.Frames(1);
    Text& plainText = *plain.GetComponent<Text>();
    EXPECT_EQ(plainText.font, TextExtension::kDevanagariFont);
    // The plain variant turns markup off. The rich one keeps its tags in the text, and
    // DisplayedText leaves them out.
    EXPECT_FALSE(plainText.richText);
    EXPECT_EQ(plainText.GetText(), kNamaste);
    Text& richText = *rich.GetComponent<Text>();
    EXPECT_EQ(richText.font, TextExtension::kDevanagariFont);
    EXPECT_EQ(richText.DisplayedText(), kNamaste);
    EXPECT_EQ(message.GetComponent<Text>()->GetText(), kNamaste);

    // Changes the font and the text after the start and runs two frames. If the behaviour worked
    // on each frame, the font would be back to the Devanagari one.
    plainText.font = "NotoSans";
    plainText.SetText("later");
    f.Frames(2);
    EXPECT_EQ(plainText.font, "NotoSans");
    // One valid letter followed by a byte that can never occur in UTF-8; the letter stays and the
    // byte becomes U+FFFD, which is EF BF BD.
    message.SetTextMessage("\xE0\xA4\x95\xFF");
    EXPECT_EQ(message.GetComponent<Text>()->GetText(), "\xE0\xA4\x95\xEF\xBF\xBD");
}

TEST(HindiText, TheCorrectorKeepsUnicodeAndReplacesBytesThatAreNotText) {
    struct Case {
        std::string in, out;
    };
    // Each bad byte is replaced by itself, not each bad sequence: the cut sequence of two bytes
    // gives two U+FFFD and the surrogate of three gives three. Valid text passes through
    // unchanged.
    const std::vector<Case> cases{
        {kNamaste, kNamaste},
        {"abc " + kNamaste, "abc " + kNamaste},
        {"\xE0\xA4", "\xEF\xBF\xBD\xEF\xBF\xBD"},                 // cut sequence
        {"\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},                 // overlong "/"
        {"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"}, // surrogate
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HindiCorrector::GetCorrectedHindiText(c.in), c.out);
}
