#pragma once

#include <memory>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Ref.h"
#include "platform/engine/math/Color.h"
#include "platform/engine/math/Vector3.h"

template <class T> class TypeBuilder;

class AudioSource;
class SceneObject;
struct AudioClip;
class Material;

// The 3D target of an answer card: lights up yellow at rest, green under the right card and red
// under a wrong one, grows while a card is over it, and names the placed item that the card
// reveals. Its object name is the key of the card that belongs to it.
class ItemDropBehaviour : public Behaviour {
  public:
    static void Describe(TypeBuilder<ItemDropBehaviour>& b);

    static constexpr Color kResting{1, 0.9216f, 0.0157f, 1};
    static constexpr Color kRight{0, 1, 0, 1};
    static constexpr Color kWrong{1, 0, 0, 1};

    Ref<SceneObject> droppedItem;
    Ref<SceneObject> nextDropPlaceholder;
    float scaleDuration = 1;  // seconds: time scale of the grow and shrink
    float audioPlayDelay = 1; // seconds
    std::shared_ptr<AudioClip> correctSoundClip;
    std::shared_ptr<AudioClip> incorrectSoundClip;

    // State, taken at creation.
    Vector3 originalScaleValue;
    Vector3 targetScaleValue; // originalScaleValue + 0.5 on each axis
    std::shared_ptr<Material> material;
    Ref<AudioSource> ac;
    float currentTime = 0; // seconds into the running animation

    void Awake() override;
    void OnEnable() override;
    void Start() override;

    void ScaleUpWithCorrectPlace();
    void ScaleUpWithInCorrectPlace();
    void ScaleDownToOriginal();
    // Ends the running grow or shrink where it stands.
    void StopScaling();
    SceneObject* GetDroppedItem() const { return droppedItem.Get(); }
    SceneObject* GetNextDropPlaceHolder() const { return nextDropPlaceholder.Get(); }

  private:
    void SetEmission(Color colour);
    void PlayOnce(const std::shared_ptr<AudioClip>& clip);
    // One animation at a time: a grow and a shrink running together would undo each other's
    // frame for ever.
    void StartScaling(Task animation);
    Task Grow();
    Task Shrink();

    TaskHandle scaling_;
};
