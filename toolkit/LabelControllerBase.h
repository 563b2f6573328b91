#pragma once

#include <memory>
#include <vector>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Ref.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/components/AudioSource.h"
#include "platform/engine/components/LineRenderer.h"
#include "platform/engine/math/Vector3.h"

// What the two label controllers share: the on and off buttons whose
// visibility is the label mode, the scale animation of a panel, the connector
// lines faded with `Fader` (the mesh fader of the controller's namespace), and
// the opening sound.
template <class Fader> class LabelControllerBase : public Behaviour {
  public:
    Ref<SceneObject> onBtn;  // visible while labels are off
    Ref<SceneObject> offBtn; // visible while labels are on
    float TimeScale = 1;     // an animation lasts 1 / TimeScale seconds
    std::vector<Ref<LineRenderer>> lineRenderers;
    Vector3 initialScale;
    Vector3 finalScale{1, 1, 1};
    Ref<AudioSource> ac;
    std::shared_ptr<AudioClip> clip;

    SceneObject* OnBtn() const { return onBtn.Get(); }
    void OnBtn(SceneObject* value) { onBtn.Reset(value); }
    SceneObject* OffBtn() const { return offBtn.Get(); }
    void OffBtn(SceneObject* value) { offBtn.Reset(value); }

    void FadeInLineRenderer() {
        for (Fader* fader : LineFaders())
            fader->FadeInCall();
    }
    void FadeOutLineRenderer() {
        for (Fader* fader : LineFaders())
            fader->FadeOutCall();
    }

  protected:
    // When created: the lines under the controller, its sound, panels collapsed.
    void Gather(const std::vector<SceneObject*>& panels) {
        lineRenderers.clear();
        for (LineRenderer* line : Object().template GetComponentsInChildren<LineRenderer>(true))
            lineRenderers.emplace_back(line);
        ac.Reset(GetComponent<AudioSource>());
        clip = ac ? ac->clip : nullptr;
        for (SceneObject* panel : panels)
            panel->GetTransform().SetLocalScale(initialScale);
    }

    bool OffShown() const { return offBtn && offBtn->ActiveSelf(); }
    bool OnShown() const { return onBtn && onBtn->ActiveSelf(); }
    bool ActiveInScene() const { return Object().ActiveInHierarchy(); }

    void Opening() {
        initialScale = Vector3::Zero();
        finalScale = Vector3::One();
    }
    void Closing() {
        initialScale = Vector3::One();
        finalScale = Vector3::Zero();
    }
    void PlayClip() {
        if (ac && clip)
            ac->PlayOneShot(clip);
    }

    // Each step reads the controller's current start and end scales, so a
    // later call in the other direction turns running animations too.
    Task Scale(Ref<SceneObject> panel, bool collapsing) {
        float p = 0;
        while (p <= 1) {
            if (!panel)
                co_return;
            panel->GetTransform().SetLocalScale(Vector3::Lerp(initialScale, finalScale, p));
            co_await NextFrame();
            p += Time::DeltaTime() * TimeScale;
        }
        if (!panel)
            co_return;
        panel->GetTransform().SetLocalScale(finalScale);
        if (collapsing)
            panel->SetActive(false);
    }

  private:
    std::vector<Fader*> LineFaders() const {
        std::vector<Fader*> faders;
        for (const Ref<LineRenderer>& line : lineRenderers) {
            if (line) {
                if (Fader* fader = line->template GetComponent<Fader>())
                    faders.push_back(fader);
            }
        }
        return faders;
    }
};
