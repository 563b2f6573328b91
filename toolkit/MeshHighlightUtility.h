#pragma once

#include <string>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Ref.h"
#include "platform/engine/math/Color.h"

template <class T> class TypeBuilder;

class Renderer;

// Pulses a renderer's own material between two colours, forever or once.
class MeshHighlightUtility : public Behaviour {
  public:
    static void Describe(TypeBuilder<MeshHighlightUtility>& b);

    enum class ColorChangeMode { Loop = 0, OneTime = 1 };

    ColorChangeMode colorChangeMode = ColorChangeMode::Loop;
    Ref<Renderer> _meshRenderer;
    Color startColor = Color::Red();
    Color endColor = Color::Green();
    std::string colorParamName = "_BaseColor";
    float speed = 2;
    float oneTimeModeDuration = 4; // seconds
    float timer = 0;               // seconds pulsed so far in OneTime mode; never reset

    void Update() override;

  private:
    void WriteColor();
};
