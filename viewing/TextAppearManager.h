#pragma once

#include <string>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Ref.h"
#include "platform/engine/registry/TypeBuilder.h"

class Text;

// Types a caption out one character at a time each time it is enabled.
class TextAppearManager : public Behaviour {
  public:
    float textAppearSpeed = 0.1f; // seconds per character
    Ref<Text> _text;

    static void Describe(TypeBuilder<TextAppearManager>& b);

    void OnEnable() override;
    void OnDisable() override;

  private:
    Task Type(std::string full);

    TaskHandle typing_;
};
