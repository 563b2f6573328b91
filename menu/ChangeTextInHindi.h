#pragma once

#include "platform/engine/Behaviour.h"

template <class T> class TypeBuilder;

// Shows, on its first frame, the text that the plain label of its own object holds as
// Hindi text. Later changes to the label are not converted.
class ChangeTextInHindi : public Behaviour {
  public:
    static void Describe(TypeBuilder<ChangeTextInHindi>& b);

    void Start() override;
};
