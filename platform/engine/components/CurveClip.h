#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/engine/math/AnimationCurve.h"

class SceneObject;

// The numbers a curve can write: one number of one component of its target.
enum class ClipProperty {
    AnchoredPositionX, // RectTransform "anchoredPosition.x"
    AnchoredPositionY, // RectTransform "anchoredPosition.y"
    SizeDeltaX,        // RectTransform "sizeDelta.x"
    SizeDeltaY,        // RectTransform "sizeDelta.y"
    LocalPositionX,    // Transform "localPosition.x"
    LocalPositionY,    // Transform "localPosition.y"
    LocalPositionZ,    // Transform "localPosition.z"
    LocalScaleX,       // Transform "localScale.x"
    LocalScaleY,       // Transform "localScale.y"
    LocalScaleZ,       // Transform "localScale.z"
    CanvasGroupAlpha,  // CanvasGroup "alpha"
    ImageColorAlpha,   // Image "color.a"
};

// How a curve runs between its keys: straight, or easing out of and into each
// key (flat at the first and last key, through the others without a kink).
enum class CurveInterpolation { Linear, Smooth };

// One animated number: which object (a path below the animator's object, ""
// for that object itself), which property, and its value over the clip's time.
struct ClipCurve {
    std::string target;
    ClipProperty property = ClipProperty::AnchoredPositionX;
    AnimationCurve curve;
};

// A clip authored as data (a scene file's "animationClips"): a length and the
// curves it writes. Animator states play it instead of a model's animation.
struct CurveClip {
    std::string name;
    float length = 1; // seconds of one run
    std::vector<ClipCurve> curves;

    // Writes every curve's value at `seconds` into its target. A target that is
    // missing, or lacks the property's component, is left out.
    void Sample(SceneObject& root, float seconds) const;

    // The property a scene file names by component type and property name.
    static std::optional<ClipProperty> FindProperty(std::string_view component, std::string_view property);
    // The component type that holds the property, by its registered name.
    static std::string_view ComponentOf(ClipProperty property);
    // The names scene files may use, "Component property" each, for messages.
    static std::string PropertyNames();
    // A curve through (time, value) keys sorted by rising time.
    static AnimationCurve Through(const std::vector<std::pair<float, float>>& keys,
                                  CurveInterpolation interpolation);
};
