/*
 * Turns taps on one piece of the shape into changes of the shared numerator and of the piece's
 * material. Awake caches the renderer, OnEnable puts the piece in its unselected state, and a tap
 * then flips colorChanged while telling CalculateFraction to count up or down. The count and both
 * materials belong to that one instance, which is looked up anew at each use.
 */
#include "lessons/Kaltrix/Fraction.h"

#include "lessons/Kaltrix/CalculateFraction.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/components/MeshRenderer.h"
#include "platform/engine/registry/TypeBuilder.h"
#include "toolkit/UtilityContent.h"

namespace Kaltrix {

namespace {
// Without a live CalculateFraction or a renderer the piece keeps the material it has.
void Paint(const Ref<MeshRenderer>& renderer, bool selected) {
    CalculateFraction* fraction = CalculateFraction::Instance();
    MeshRenderer* r = renderer.Get();
    if (fraction && r)
        r->SetSharedMaterial(selected ? fraction->Changed() : fraction->Original());
}
} // namespace

void Fraction::Awake() {
    meshRenderer = GetComponent<MeshRenderer>();
}

void Fraction::OnEnable() {
    colorChanged = true;
    Paint(meshRenderer, false);
}

void Fraction::OnDisable() {
    colorChanged = false;
}

void Fraction::OnPointerDown(PointerEventData&) {
    CalculateFraction* fraction = CalculateFraction::Instance();
    // The flag flips even when there is no instance to count, so taps go on alternating between
    // selecting and putting back.
    if (colorChanged) {
        if (fraction)
            fraction->IncrementNumerator();
        Paint(meshRenderer, true);
        colorChanged = false;
    } else {
        if (fraction)
            fraction->DecrementNumerator();
        Paint(meshRenderer, false);
        colorChanged = true;
    }
    // Entry 0 of the content's clips is its tap sound.
    if (UtilityContent* utility = UtilityContent::Instance(); utility && !utility->Clips().empty())
        utility->PlaySound(utility->Clips()[0]);
}

void Fraction::Describe(TypeBuilder<Fraction>&) {}

} // namespace Kaltrix
