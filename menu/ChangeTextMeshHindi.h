#pragma once

#include "platform/engine/Behaviour.h"

// Shows, on its first frame, the text that the rich label of its own object holds as
// Hindi text, markup kept. Later changes to the label are not converted.
class ChangeTextMeshHindi : public Behaviour {
  public:
    void Start() override;
};
