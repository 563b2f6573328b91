#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/engine/Behaviour.h"
#include "platform/engine/math/Vector2.h"
#include "platform/engine/ui/TextAnchor.h"

template <class T> class TypeBuilder;

class RectTransform;

// Inner margins in canvas units.
struct RectOffset {
    int left = 0;
    int right = 0;
    int top = 0;
    int bottom = 0;
    int Horizontal() const { return left + right; }
    int Vertical() const { return top + bottom; }
    friend bool operator==(const RectOffset&, const RectOffset&) = default;
};

// Places the active children of its object. Runs whenever a child's rectangle
// is read, after the group's own rectangle is up to date, but redoes the
// children only when something they are placed by changed since it last did:
// the set, order or activity of the children, their values, the group's
// settings or its rectangle's size.
class LayoutGroup : public Behaviour {
  public:
    // What every layout group has; each kind Include<LayoutGroup>s it.
    static void Describe(TypeBuilder<LayoutGroup>& b);

    RectOffset padding;
    TextAnchor childAlignment = TextAnchor::UpperLeft;

    void OnEnable() override;
    void OnDisable() override;

    void Arrange(RectTransform& self);
    // The size that holds every child with the padding.
    Vector2 PreferredSize(RectTransform& self);

  protected:
    virtual void ArrangeChildren(RectTransform& self, const std::vector<RectTransform*>& children) = 0;
    virtual Vector2 PreferredSizeOf(RectTransform& self, const std::vector<RectTransform*>& children) = 0;
    // True when a setting of the subclass differs from the last call, which
    // remembers them (the settings are plain fields that anyone may write).
    virtual bool OwnSettingsChanged() = 0;

    // Offset of content `required` long on the axis (0 x, 1 y) from the
    // rectangle's left or top edge, after padding and alignment.
    float StartOffset(RectTransform& self, int axis, float required) const;
    // Anchors the child to the top-left corner and places it `position` from
    // that corner (rightwards for x, downwards for y), `size` long.
    static void SetChildAlongAxis(RectTransform& child, int axis, float position, float size);

  private:
    // What a result was worked out from; equal inputs give the same result.
    struct Inputs {
        std::uint64_t children = 0;
        std::uint64_t childValues = 0;
        std::uint64_t settings = 0;
        Vector2 size{0, 0};
        friend bool operator==(const Inputs&, const Inputs&) = default;
    };

    Inputs CurrentInputs(RectTransform& self);
    static std::vector<RectTransform*> LayoutChildren(RectTransform& self);

    RectOffset seenPadding_;
    TextAnchor seenAlignment_ = TextAnchor::UpperLeft;
    std::uint64_t settingsVersion_ = 0;
    std::optional<Inputs> arrangedFor_;
    std::optional<Inputs> measuredFor_;
    Vector2 preferredSize_{0, 0};
};
