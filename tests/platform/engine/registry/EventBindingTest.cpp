/*
 * Connects UI events to named operations on components and checks what the listeners hear. The
 * fixture registers the types, installs the cloner and builds a row holding a listener and a
 * button, plus a second listener outside the row. Tests bind through BindEvent, which answers with
 * an empty string or an error text, then invoke the events by hand. The last test copies the row
 * to see which targets follow the copy.
 */
#include <gtest/gtest.h>

#include "platform/engine/Engine.h"
#include "platform/engine/registry/EventBinding.h"
#include "platform/engine/registry/Registry.h"
#include "platform/engine/registry/SubtreeCloner.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/InputField.h"
#include "platform/engine/ui/Toggle.h"
#include "platform/engine/ui/UiRegistration.h"

namespace {

// Notes the calls in order. It has one operation without an argument and one each for a flag, text
// and a number, so the log shows which value arrived.
class Listener : public Behaviour {
  public:
    std::vector<std::string> heard;
    void Ping() { heard.push_back("Ping"); }
    void Flag(bool on) { heard.push_back(on ? "on" : "off"); }
    void Word(std::string w) { heard.push_back("word " + w); }
    void Number(int n) { heard.push_back("number " + std::to_string(n)); }
};

class EventBindingTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The registry is global and outlives the fixture, so this runs again for every test and
        // has to cope with types that are already registered.
        RegisterUiTypes(Registry::Global());
        Registry::Global()
            .Add<Listener>("Listener")
            .Operation("Ping", &Listener::Ping)
            .Operation("Flag", &Listener::Flag)
            .Operation("Word", &Listener::Word)
            .Operation("Number", &Listener::Number);
        // Must be in place before a test calls Instantiate on the row.
        InstallSubtreeCloner(engine);
        row = scene().CreateObject("Row");
        local = row->AddComponent<Listener>();
        button = scene().CreateObject("Go", row)->AddComponent<Button>();
        // Stands beside the row and not under it, so a copy of the row does not include it.
        outside = scene().CreateObject("Far")->AddComponent<Listener>();
    }
    Scene& scene() { return engine.ActiveScene(); }
    // Without an argument the operation receives the event's own value, if it has one; a stored
    // argument takes its place.
    static EventBinding Bind(std::string event, Component* target, std::string op,
                             std::optional<OperationArg> arg = std::nullopt) {
        return EventBinding{std::move(event), Ref<Component>(target), std::move(op), std::move(arg)};
    }

    Engine engine{std::make_unique<FixedStepClock>(0.02)};
    SceneObject* row = nullptr;
    Listener* local = nullptr;
    Listener* outside = nullptr;
    Button* button = nullptr;
};

TEST_F(EventBindingTest, BindingsPassAStoredArgumentOrTheEventsOwnValue) {
    auto* toggle = scene().CreateObject("Check")->AddComponent<Toggle>();
    auto* field = scene().CreateObject("Field")->AddComponent<InputField>();
    ASSERT_EQ(BindEvent(*button, Bind("onClick", local, "Ping")), "");
    ASSERT_EQ(BindEvent(*button, Bind("onClick", local, "Number", OperationArg(4))), "");
    ASSERT_EQ(BindEvent(*toggle, Bind("onValueChanged", local, "Flag")), "");
    // Word takes text and the event passes a flag, so this binding works solely because of the
    // stored text.
    ASSERT_EQ(BindEvent(*toggle, Bind("onValueChanged", local, "Word", OperationArg(std::string("fixed")))),
              "");
    ASSERT_EQ(BindEvent(*field, Bind("onEndEdit", local, "Word")), "");
    button->onClick.Invoke();
    toggle->onValueChanged.Invoke(true);
    field->onEndEdit.Invoke("typed");
    EXPECT_EQ(local->heard, (std::vector<std::string>{"Ping", "number 4", "on", "word fixed", "word typed"}));
    // Persistent: run-time listener removal keeps them.
    button->onClick.RemoveAllListeners();
    // Both bindings on the button fire again, which takes the log from 5 entries to 7.
    button->onClick.Invoke();
    EXPECT_EQ(local->heard.size(), 7u);
}

TEST_F(EventBindingTest, BindingsThatCannotWorkAreRefused) {
    auto* toggle = scene().CreateObject("Check")->AddComponent<Toggle>();
    EXPECT_EQ(BindEvent(*button, Bind("onHover", local, "Ping")), "unknown event 'onHover' of Button");
    EXPECT_EQ(BindEvent(*button, Bind("onClick", local, "Shout")), "unknown operation 'Shout'");
    // With no stored argument the flag would have to serve as text, so the binding is refused up
    // front and not when the event fires.
    EXPECT_NE(BindEvent(*toggle, Bind("onValueChanged", local, "Word"))
                  .find("takes text but event 'onValueChanged' passes a flag"),
              std::string::npos);
    // A refused binding must leave nothing behind on the event.
    EXPECT_EQ(button->onClick.ListenerCount(), 0u);
}

TEST_F(EventBindingTest, ACopyIsBoundToItsOwnComponentsAndKeepsTargetsOutsideTheCopy) {
    ASSERT_EQ(BindEvent(*button, Bind("onClick", local, "Ping")), "");
    ASSERT_EQ(BindEvent(*button, Bind("onClick", outside, "Ping")), "");
    SceneObject* copy = Instantiate(*row, nullptr);
    auto* copiedButton = copy->Find("Go")->GetComponent<Button>();
    // Makes sure the click below goes to the copy; the original button would ping the wrong
    // listener.
    ASSERT_NE(copiedButton, button);
    copiedButton->onClick.Invoke();
    EXPECT_EQ(copy->GetComponent<Listener>()->heard, std::vector<std::string>{"Ping"});
    EXPECT_TRUE(local->heard.empty());
    EXPECT_EQ(outside->heard, std::vector<std::string>{"Ping"});
    // Both bindings were copied, the redirected one and the one that still points outside.
    EXPECT_EQ(copy->Find("Go")->GetComponent<EventBindings>()->Entries().size(), 2u);
    // A destroyed target makes its binding a no-op, not a crash.
    Destroy(&outside->Object());
    // Lets the engine carry out the destruction before the buttons fire again.
    engine.Frame();
    button->onClick.Invoke();
    copiedButton->onClick.Invoke();
    // One entry, from the original button's click just now; the copy's clicks went to its own
    // listener.
    EXPECT_EQ(local->heard, std::vector<std::string>{"Ping"});
}

} // namespace
