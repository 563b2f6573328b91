#pragma once

#include "platform/engine/Behaviour.h"

template <class T> class TypeBuilder;

// Shows, on its first frame, the text that the rich label of its own object holds as
// Hindi text, markup kept. Later changes to the label are not converted.
class ChangeTextMeshHindi : public Behaviour {
  public:
    static void Describe(TypeBuilder<ChangeTextMeshHindi>& b);

    void Start() override;
};
