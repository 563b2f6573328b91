#pragma once

#include <string>
#include <vector>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Ref.h"
#include "platform/engine/math/Vector2.h"
#include "platform/engine/ui/EventHandlers.h"

template <class T> class TypeBuilder;

class Button;
class Image;
class RectTransform;
class SceneObject;
class ScrollRect;

// A scroll view that snaps to whole pages and turns a quick swipe into a page change,
// with optional page dots and previous/next buttons. ARProductSliderScrolling and
// ScrollSnapRect are this behaviour; the banner strip's copy also advances by itself.
class PagedScrollView : public Behaviour,
                        public IBeginDragHandler,
                        public IDragHandler,
                        public IEndDragHandler {
  public:
    // For both kinds (T is ARProductSliderScrolling or ScrollSnapRect).
    template <class T> static void Describe(TypeBuilder<T>& b);

    int startingPage = 0;
    float fastSwipeThresholdTime = 0.3f;  // seconds
    int fastSwipeThresholdDistance = 100; // layout units
    float decelerationRate = 10.0f;
    Ref<Button> prevButton;     // optional
    Ref<Button> nextButton;     // optional
    std::string unselectedPage; // sprite names, optional
    std::string selectedPage;
    Ref<SceneObject> pageSelectionIcons; // optional; one child per page
    float changeTime = 10.0f;            // automatic advance interval (banner strip)
    int currentSlide = 0;
    float timeSinceLast = 1.0f;

    // State.
    int _fastSwipeThresholdMaxLimit = 0;
    Ref<ScrollRect> _scrollRectComponent;
    Ref<RectTransform> _scrollRectRect;
    Ref<RectTransform> _container;
    bool _horizontal = true;
    int _pageCount = 0;
    int _currentPage = 0;
    bool _lerp = false;
    Vector2 _lerpTo{0, 0};
    std::vector<Vector2> _pagePositions;
    bool _dragging = false;
    float _timeStamp = 0;
    Vector2 _startPosition{0, 0};
    bool _showPageSelection = false;
    int _previousPageSelectionIndex = -1;
    std::vector<Ref<Image>> _pageSelectionImages;

    void Start() override;
    void Update() override;

    void NextScreen();
    void PreviousScreen();
    void SetPage(int index);
    void LerpToPage(int index);
    int GetNearestPage() const;
    void InitPageSelection();
    void SetPageSelection(int index);
    void SetPagePositions();
    void AutoScrollSlider();

    void OnBeginDrag(PointerEventData& eventData) override;
    void OnDrag(PointerEventData& eventData) override;
    void OnEndDrag(PointerEventData& eventData) override;

  protected:
    explicit PagedScrollView(bool autoAdvances) : autoAdvances_(autoAdvances) {}

  private:
    Vector2 ContentPosition() const;
    void SetContentPosition(Vector2 position);
    int Clamped(int index) const;

    bool autoAdvances_;
};
