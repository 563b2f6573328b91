/*
 * Plays curves onto scene objects and translates between property names and ClipProperty values.
 * Sample evaluates each curve and passes the number to Write, which changes one axis or alpha of
 * the target and leaves its neighbours alone. FindProperty, ComponentOf and PropertyNames all read
 * the kProperties table, so lookups and messages agree on the spelling. Through turns plain (time,
 * value) keys into a curve by working out the tangents.
 */
#include "platform/engine/components/CurveClip.h"

#include "platform/engine/SceneObject.h"
#include "platform/engine/ui/CanvasGroup.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/RectTransform.h"

namespace {

// The views point at string literals, so a name returned by ComponentOf stays valid for the whole
// run.
struct PropertyName {
    std::string_view component;
    std::string_view property;
    ClipProperty value;
};

// A new ClipProperty needs a row here to be found by name and a case in Write to have an effect.
constexpr PropertyName kProperties[] = {
    {"RectTransform", "anchoredPosition.x", ClipProperty::AnchoredPositionX},
    {"RectTransform", "anchoredPosition.y", ClipProperty::AnchoredPositionY},
    {"RectTransform", "sizeDelta.x", ClipProperty::SizeDeltaX},
    {"RectTransform", "sizeDelta.y", ClipProperty::SizeDeltaY},
    {"Transform", "localPosition.x", ClipProperty::LocalPositionX},
    {"Transform", "localPosition.y", ClipProperty::LocalPositionY},
    {"Transform", "localPosition.z", ClipProperty::LocalPositionZ},
    {"Transform", "localScale.x", ClipProperty::LocalScaleX},
    {"Transform", "localScale.y", ClipProperty::LocalScaleY},
    {"Transform", "localScale.z", ClipProperty::LocalScaleZ},
    {"CanvasGroup", "alpha", ClipProperty::CanvasGroupAlpha},
    {"Image", "color.a", ClipProperty::ImageColorAlpha},
};

// Rect values are written only when they change: a write marks the layout for
// a refresh, and a held pose is sampled every frame.
void WriteRect(SceneObject& target, ClipProperty property, float value) {
    RectTransform* rect = target.GetComponent<RectTransform>();
    if (!rect)
        return;
    const bool position =
        property == ClipProperty::AnchoredPositionX || property == ClipProperty::AnchoredPositionY;
    Vector2 v = position ? rect->AnchoredPosition() : rect->SizeDelta();
    // Refers into the local copy `v`, so the object itself changes only through the setters below.
    float& axis =
        property == ClipProperty::AnchoredPositionX || property == ClipProperty::SizeDeltaX ? v.x : v.y;
    // An exact comparison is enough, as a held pose evaluates to the same number each time. With a
    // position of (10, 20), writing 10 to x returns here and the layout is not marked.
    if (axis == value)
        return;
    axis = value;
    if (position) {
        rect->SetAnchoredPosition(v);
    } else {
        rect->SetSizeDelta(v);
    }
}

// The axis of `v` that `property`, one of an x, y, z trio, writes.
float& Axis(Vector3& v, ClipProperty property, ClipProperty x, ClipProperty y) {
    // Whatever is neither `x` nor `y` lands on z, so callers must pass a property of the same
    // trio.
    return property == x ? v.x : property == y ? v.y : v.z;
}

void Write(SceneObject& target, ClipProperty property, float value) {
    Transform& t = target.GetTransform();
    switch (property) {
    case ClipProperty::AnchoredPositionX:
    case ClipProperty::AnchoredPositionY:
    case ClipProperty::SizeDeltaX:
    case ClipProperty::SizeDeltaY:
        WriteRect(target, property, value);
        return;
    case ClipProperty::LocalPositionX:
    case ClipProperty::LocalPositionY:
    case ClipProperty::LocalPositionZ: {
        // Read, change one axis, write back: separate curves for x and y of one object add up,
        // since the second reads what the first has set.
        Vector3 p = t.LocalPosition();
        Axis(p, property, ClipProperty::LocalPositionX, ClipProperty::LocalPositionY) = value;
        t.SetLocalPosition(p);
        return;
    }
    case ClipProperty::LocalScaleX:
    case ClipProperty::LocalScaleY:
    case ClipProperty::LocalScaleZ: {
        Vector3 s = t.LocalScale();
        Axis(s, property, ClipProperty::LocalScaleX, ClipProperty::LocalScaleY) = value;
        t.SetLocalScale(s);
        return;
    }
    case ClipProperty::CanvasGroupAlpha:
        if (CanvasGroup* group = target.GetComponent<CanvasGroup>())
            group->alpha = value;
        return;
    case ClipProperty::ImageColorAlpha:
        if (Image* image = target.GetComponent<Image>())
            image->color.a = value;
        return;
    }
}

} // namespace

void CurveClip::Sample(SceneObject& root, float seconds) const {
    // Curves run in list order, so if two write the same property of one object, the later one
    // wins. `seconds` goes to the curves as it is; `length` plays no part here, and looping is up
    // to the caller.
    for (const ClipCurve& c : curves) {
        if (SceneObject* target = root.Find(c.target))
            Write(*target, c.property, c.curve.Evaluate(seconds));
    }
}

std::optional<ClipProperty> CurveClip::FindProperty(std::string_view component, std::string_view property) {
    for (const PropertyName& p : kProperties) {
        // Both names must match exactly, including case: "Transform" with "localScale.x" is found,
        // "RectTransform" with "localScale.x" is not.
        if (p.component == component && p.property == property)
            return p.value;
    }
    return std::nullopt;
}

std::string_view CurveClip::ComponentOf(ClipProperty property) {
    for (const PropertyName& p : kProperties) {
        if (p.value == property)
            return p.component;
    }
    return {};
}

std::string CurveClip::PropertyNames() {
    std::string names;
    for (const PropertyName& p : kProperties) {
        // The separator goes before each name but the first, so the list has no trailing comma.
        names += names.empty() ? "" : ", ";
        names += std::string(p.component) + " " + std::string(p.property);
    }
    return names;
}

AnimationCurve CurveClip::Through(const std::vector<std::pair<float, float>>& keys,
                                  CurveInterpolation interpolation) {
    // Rise in value per unit of time between two keys. Their times must differ, because the gap is
    // the divisor.
    auto slope = [&](size_t a, size_t b) {
        return (keys[b].second - keys[a].second) / (keys[b].first - keys[a].first);
    };
    std::vector<Keyframe> frames;
    for (size_t i = 0; i < keys.size(); ++i) {
        Keyframe k{keys[i].first, keys[i].second, 0, 0};
        const bool inner = i > 0 && i + 1 < keys.size();
        // Each side of a key takes the slope of its own segment. For keys (0, 0), (1, 2), (2, 6)
        // the middle key gets 2 coming in and 4 going out, which keeps both segments straight.
        if (interpolation == CurveInterpolation::Linear) {
            k.inTangent = i > 0 ? slope(i - 1, i) : 0;
            k.outTangent = i + 1 < keys.size() ? slope(i, i + 1) : 0;
        } else if (inner) {
            // One slope, taken across both neighbours, serves both sides: (6 - 0) / (2 - 0) = 3
            // for the middle key above. The end keys keep the zero tangents they were made with.
            k.inTangent = k.outTangent = slope(i - 1, i + 1);
        }
        frames.push_back(k);
    }
    return AnimationCurve(std::move(frames));
}
