#pragma once

#include <memory>

#include "platform/engine/Behaviour.h"

template <class T> class TypeBuilder;

class Material;

// A fade from black when a scene opens: the alpha of the material on the same object
// drops from 1 by `fadingSpeed` a frame until it falls below -0.1.
class SceneFading : public Behaviour {
  public:
    static void Describe(TypeBuilder<SceneFading>& b);

    float fadingSpeed = 0.05f;     // alpha change per frame
    std::shared_ptr<Material> mat; // taken on the first frame

    void Start() override;

  private:
    Task FadeOut();
};
