/*
 * Builds curves from keyframes and samples them. The constructor and AddKey keep the keys sorted
 * by time, which the binary search in Evaluate relies on.
 */
#include "platform/engine/math/AnimationCurve.h"

#include <algorithm>

namespace {

bool EarlierKey(const Keyframe& a, const Keyframe& b) {
    return a.time < b.time;
}

} // namespace

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) : m_keys(std::move(keys)) {
    // Stability matters for keys at equal times: Linear with t0 == t1 needs v0 to stay ahead of v1
    // to form its step.
    std::stable_sort(m_keys.begin(), m_keys.end(), EarlierKey);
}

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
    float slope = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0.0f;
    return AnimationCurve({{t0, v0, 0.0f, slope}, {t1, v1, slope, 0.0f}});
}

AnimationCurve AnimationCurve::EaseInOut(float t0, float v0, float t1, float v1) {
    return AnimationCurve({{t0, v0, 0.0f, 0.0f}, {t1, v1, 0.0f, 0.0f}});
}

AnimationCurve AnimationCurve::Constant(float t0, float t1, float value) {
    return AnimationCurve({{t0, value, 0.0f, 0.0f}, {t1, value, 0.0f, 0.0f}});
}

float AnimationCurve::Evaluate(float time) const {
    if (m_keys.empty()) {
        return 0.0f;
    }
    if (time <= m_keys.front().time) {
        return m_keys.front().value;
    }
    if (time >= m_keys.back().time) {
        return m_keys.back().value;
    }
    // k0.time <= time < k1.time, so the segment is never empty.
    auto next = std::upper_bound(m_keys.begin(), m_keys.end(), time,
                                 [](float t, const Keyframe& key) { return t < key.time; });
    const Keyframe& k0 = *(next - 1);
    const Keyframe& k1 = *next;
    float span = k1.time - k0.time;
    float s = (time - k0.time) / span;
    float s2 = s * s;
    float s3 = s2 * s;
    // Tangents are slopes per unit of time while s runs from 0 to 1, hence the factor span. For
    // EaseInOut(0, 0, 2, 10) at time 0.5, s is 0.25, the weight of k1.value is 0.15625 and the
    // result 1.5625.
    return (2.0f * s3 - 3.0f * s2 + 1.0f) * k0.value + (s3 - 2.0f * s2 + s) * span * k0.outTangent +
           (-2.0f * s3 + 3.0f * s2) * k1.value + (s3 - s2) * span * k1.inTangent;
}

int AnimationCurve::AddKey(Keyframe key) {
    // A key with an existing time goes after its equals. The index is taken before insert, which
    // may invalidate the iterator.
    auto at = std::upper_bound(m_keys.begin(), m_keys.end(), key, EarlierKey);
    auto index = at - m_keys.begin();
    m_keys.insert(at, key);
    return static_cast<int>(index);
}
