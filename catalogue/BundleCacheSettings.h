#pragma once

#include <cstdint>
#include <string>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Ref.h"
#include "platform/engine/registry/TypeBuilder.h"

class SceneObject;
class Text;

// The settings entry that empties the bundle cache: it shows the space the downloaded
// modules take and asks before removing them.
class BundleCacheSettings : public Behaviour {
  public:
    Ref<Text> sizeLabel;           // the entry's label, with the space used
    Ref<SceneObject> confirmPanel; // asks before the cache is emptied
    Ref<Text> confirmMessage;

    void OnEnable() override;

    void AskToClear();
    void ConfirmClear();
    void CancelClear();

    // "48 KB", "1.2 MB": the space in the units a user reads.
    static std::string SpaceText(std::uintmax_t bytes);
    static void Describe(TypeBuilder<BundleCacheSettings>& b);

  private:
    void ShowSize();
};
