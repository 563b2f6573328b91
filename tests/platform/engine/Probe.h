/*
 * Supplies the engine tests with a behaviour that logs its own hooks and a fixture that runs an
 * engine with a fixed 0.02 s step. Probes hold a pointer to the fixture's journal, which a test
 * drains with Take.
 */
#pragma once

#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"

// Records every lifecycle call of itself into a shared journal as "name:Hook".
class Probe : public Behaviour {
  public:
    // While this is null, Note drops the hook silently.
    std::vector<std::string>* journal = nullptr;
    std::string label;
    // Called after the hook is noted, so whatever a callback triggers appears later in the
    // journal.
    std::function<void(Probe&)> onAwake, onStart, onUpdate;

    void Awake() override {
        Note("Awake");
        if (onAwake)
            onAwake(*this);
    }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override {
        Note("Start");
        if (onStart)
            onStart(*this);
    }
    void FixedUpdate() override { Note("FixedUpdate"); }
    void Update() override {
        Note("Update");
        if (onUpdate)
            onUpdate(*this);
    }
    void LateUpdate() override { Note("LateUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
    void OnApplicationPause(bool paused) override { Note(paused ? "Pause" : "Resume"); }

  private:
    void Note(const char* hook) {
        if (journal)
            journal->push_back(label + ":" + hook);
    }
};

struct EngineFixture {
    std::vector<std::string> journal; // outlives the engine: teardown hooks still write to it
    Engine engine{std::make_unique<FixedStepClock>(0.02)};

    Probe* AddProbe(SceneObject* object, std::string label, bool enabled = true) {
        // Holds back Awake until the function returns; otherwise it would run inside AddComponent,
        // before the journal, label and enabled state are set.
        Scene::WakeSuspension hold(engine.ActiveScene());
        auto* p = object->AddComponent<Probe>();
        p->journal = &journal;
        p->label = std::move(label);
        p->SetEnabled(enabled);
        return p;
    }
    std::vector<std::string> Take() {
        std::vector<std::string> out;
        // Swapping empties the journal in place, so the probes' pointers to it stay valid.
        out.swap(journal);
        return out;
    }
};
