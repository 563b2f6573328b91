#pragma once

#include <vector>

#include "platform/engine/components/Renderer.h"
#include "platform/engine/math/Color.h"
#include "platform/engine/math/Vector3.h"

template <class T> class TypeBuilder;

// A fading strip behind a moving object: the object's world position is
// recorded after every frame's motion and kept for `time` seconds.
class TrailRenderer : public Renderer {
  public:
    static void Describe(TypeBuilder<TrailRenderer>& b);

    struct Point {
        Vector3 position;
        double recordedAt;
    };

    float time = 5;
    float startWidth = 1;
    float endWidth = 1;
    float widthMultiplier = 1;
    Color startColor = Color::White();
    Color endColor = Color::White();
    // Off: no new points, the old ones still fade.
    bool emitting = true;
    // Points closer than this to the last one are not recorded (world units).
    float minVertexDistance = 0.1f;

    void LateUpdate() override;

    // Oldest first.
    const std::vector<Point>& Points() const { return points_; }
    void Clear() { points_.clear(); }

  private:
    std::vector<Point> points_;
};
