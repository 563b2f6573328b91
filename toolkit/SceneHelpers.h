#pragma once

#include <vector>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Ref.h"
#include "platform/engine/math/Color.h"
#include "platform/engine/registry/TypeBuilder.h"

class LineRenderer;
class SceneObject;

// Small one-purpose behaviours that content scenes are assembled from.

// Circles `target`'s position about `target`'s up axis.
class RotationAround : public Behaviour {
  public:
    Ref<SceneObject> target;
    float rotationspeed = 10; // degrees per second
    static void Describe(TypeBuilder<RotationAround>& b);
    void Update() override;
};

// Sets its own object's active state on the first frame.
class ChangeGOActiiveState : public Behaviour {
  public:
    bool activeStatus = false;
    static void Describe(TypeBuilder<ChangeGOActiiveState>& b);
    void Start() override;
};

// On the first frame, moves each object under `parent`, keeping its world
// placement, after switching its animation controller off.
class ChangeParent : public Behaviour {
  public:
    std::vector<Ref<SceneObject>> objects;
    Ref<SceneObject> parent;
    static void Describe(TypeBuilder<ChangeParent>& b);
    void Start() override;
};

// A connector line from its own object to `target`.
class NamingManager : public Behaviour {
  public:
    Ref<SceneObject> target;
    Ref<LineRenderer> lr;
    static void Describe(TypeBuilder<NamingManager>& b);
    void Awake() override;
    void Start() override { Connect(); }
    void Update() override { Connect(); }

  private:
    void Connect();
};

namespace KaltrixMultiplayer {
class NamingManager : public ::NamingManager {
  public:
    static void Describe(TypeBuilder<NamingManager>& b);
};
} // namespace KaltrixMultiplayer

namespace Mondavel {
// Sets the scene's ambient light each time it is enabled.
class EnvironmentLightManager : public Behaviour {
  public:
    Color environmentLight = Color::White();
    static void Describe(TypeBuilder<EnvironmentLightManager>& b);
    void OnEnable() override;
};
} // namespace Mondavel
