#pragma once

#include <string>
#include <vector>

#include "platform/engine/Behaviour.h"

template <class T> class TypeBuilder;

// Shows its slides one after another on the raw image of its object, one every
// `changeTime` seconds, starting over after the last.
class SlideShow : public Behaviour {
  public:
    static void Describe(TypeBuilder<SlideShow>& b);

    std::vector<std::string> slides = std::vector<std::string>(9); // texture names
    float changeTime = 10.0f;
    int currentSlide = 0;
    float timeSinceLast = 1.0f;
    float uvXPos = 0; // horizontal offset of the shown texture rectangle

    void Start() override;
    void Update() override;

  private:
    void Show(int index);
};
