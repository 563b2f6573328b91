#pragma once

#include "platform/engine/Behaviour.h"

template <class T> class TypeBuilder;

class SceneObject;

// Lets the menu's controls open and close panels: scene files bind a button's click to
// these operations with the panel as the argument.
class PanelSwitcher : public Behaviour {
  public:
    static void Describe(TypeBuilder<PanelSwitcher>& b);

    void Show(SceneObject* panel);
    void Hide(SceneObject* panel);
};
