#pragma once

#include <memory>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Ref.h"

template <class T> class TypeBuilder;

class Material;
class SceneObject;
class Text;

namespace Kaltrix {

// The fraction exercise: counts the selected pieces of a divided shape into the numerator it
// shows. One per scene.
class CalculateFraction : public Behaviour {
  public:
    static void Describe(TypeBuilder<CalculateFraction>& b);

    Ref<SceneObject> displayFractionUI; // shown while at least one piece is selected
    Ref<Text> fractionNumerator;
    int fractionCount = 0;              // number of pieces: the largest numerator
    std::shared_ptr<Material> original; // an unselected piece
    std::shared_ptr<Material> change;   // a selected piece

    // State.
    int incrementValue = 0; // selected pieces

    // Null while the scene has no live instance.
    static CalculateFraction* Instance() { return instance_.Get(); }
    const std::shared_ptr<Material>& Original() const { return original; }
    const std::shared_ptr<Material>& Changed() const { return change; }

    void Awake() override;
    void OnEnable() override;

    void IncrementNumerator();
    void DecrementNumerator();

  private:
    void ShowNumerator();

    inline static Ref<CalculateFraction> instance_;
};

} // namespace Kaltrix
