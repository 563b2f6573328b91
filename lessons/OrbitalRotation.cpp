/*
 * Moves the object in two steps each frame: a turn about the axis through the centre, then a slide
 * along the line from the centre towards the wanted distance. The radius grows after the move, so
 * the first frame still uses the value it was set up with. Without a centre nothing moves and the
 * radius does not grow either.
 */
#include "lessons/OrbitalRotation.h"

#include "platform/engine/Scene.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/registry/TypeBuilder.h"
#include "toolkit/PinchZoomRotate.h"

void OrbitalRotation::Start() {
    if (PinchZoomRotate* pinch = Object().GetScene().FindObjectOfType<PinchZoomRotate>())
        pinch->SetEnabled(false);
}

void OrbitalRotation::Update() {
    SceneObject* centre = center.Get();
    if (!centre)
        return;
    Transform& self = GetTransform();
    const Vector3 c = centre->GetTransform().Position();
    const float dt = Time::DeltaTime();
    self.RotateAround(c, axis, rotationSpeed * dt);
    // Keeps the direction from the centre and replaces its length by radius: with the centre at
    // the origin, a position of (3, 0, 0) and a radius of 2, the target is (2, 0, 0). At a frame
    // time of 0.02 the default radiusSpeed then moves the object at most 0.01 towards it.
    desiredPosition = (self.Position() - c).Normalized() * radius + c;
    self.SetPosition(Vector3::MoveTowards(self.Position(), desiredPosition, radiusSpeed * dt));
    IncerementRadius();
}

void OrbitalRotation::IncerementRadius() {
    radius += radiusIncrement;
}

void OrbitalRotation::Describe(TypeBuilder<OrbitalRotation>& b) {
    b.ARCLASS_FIELD(OrbitalRotation, _rotator)
        .ARCLASS_FIELD(OrbitalRotation, center)
        .ARCLASS_FIELD(OrbitalRotation, axis)
        .ARCLASS_FIELD(OrbitalRotation, radius)
        .ARCLASS_FIELD(OrbitalRotation, radiusSpeed)
        .ARCLASS_FIELD(OrbitalRotation, rotationSpeed)
        .ARCLASS_FIELD(OrbitalRotation, radiusIncrement)
        .ARCLASS_OPERATION(OrbitalRotation, IncerementRadius);
}
