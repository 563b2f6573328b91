#pragma once

#include "platform/engine/Behaviour.h"
#include "platform/engine/Ref.h"
#include "platform/engine/registry/TypeBuilder.h"

class SceneObject;

// The menu's "offline" notice: shown while the board list or the catalogue on screen is
// the copy kept from an earlier visit, hidden once a fresh answer arrives.
class OfflineNotice : public Behaviour {
  public:
    Ref<SceneObject> bar; // the visible notice; this behaviour's own object stays active

    inline static Ref<OfflineNotice> Instance;

    void Awake() override;

    // Nothing while the scene has no notice.
    static void Show(bool offline);
    static bool Showing();
    static void Describe(TypeBuilder<OfflineNotice>& b);
};
