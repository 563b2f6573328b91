#pragma once

#include <vector>

// One point of a curve; tangents are slopes (value per unit of time) on the
// left (in) and right (out) of the key.
struct Keyframe {
    float time = 0.0f;
    float value = 0.0f;
    float inTangent = 0.0f;
    float outTangent = 0.0f;
};

// A value over time through keys joined by cubic Hermite segments. Before the
// first key it holds the first value, after the last the last value.
class AnimationCurve {
  public:
    AnimationCurve() = default;
    explicit AnimationCurve(std::vector<Keyframe> keys);

    // A straight line; for t0 == t1 a step from v0 to v1.
    static AnimationCurve Linear(float t0, float v0, float t1, float v1);
    // Flat at both ends, so it starts and stops gently.
    static AnimationCurve EaseInOut(float t0, float v0, float t1, float v1);
    static AnimationCurve Constant(float t0, float t1, float value);

    // 0 for a curve without keys.
    float Evaluate(float time) const;
    // Keeps the keys sorted by time; returns the index of the new key.
    int AddKey(Keyframe key);
    const std::vector<Keyframe>& Keys() const { return m_keys; }

  private:
    std::vector<Keyframe> m_keys;
};
