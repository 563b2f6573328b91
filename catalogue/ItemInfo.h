#pragma once

#include "platform/engine/Behaviour.h"
#include "platform/engine/math/Quaternion.h"

template <class T> class TypeBuilder;

// Turns its object by 180 degrees about the world's up axis on request, in about half a
// second (a nominal second at twice the speed).
class ItemInfo : public Behaviour {
  public:
    static void Describe(TypeBuilder<ItemInfo>& b);

    bool canRotate = false;

    void Update() override;

    void StartRotation();

  private:
    static constexpr float kDuration = 1;
    bool turning_ = false;
    float elapsed_ = 0;
    Quaternion from_;
    Quaternion to_;
};
