#pragma once

#include "platform/engine/Behaviour.h"
#include "platform/engine/math/Color.h"

template <class T> class TypeBuilder;

class Canvas;
class RectTransform;

// Anything drawn in a UI rectangle. The renderer draws color × tint with the
// canvas groups' alpha; tint belongs to the selectable transitions so that an
// author's colour is never overwritten by a press.
class Graphic : public Behaviour {
  public:
    // What every kind of graphic has; each kind Include<Graphic>s it.
    static void Describe(TypeBuilder<Graphic>& b);

    Color color = Color::White();
    // Takes the pointer: the event system finds the top-most such graphic.
    bool raycastTarget = true;
    Color tint = Color::White();

    RectTransform* GetRectTransform() const;
    Canvas* GetCanvas() const;
};
