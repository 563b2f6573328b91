/*
 * Lays out the children of a scroll view's content as equal pages and moves the content so that
 * one page fills the view. Start measures the view, computes one content position per page and
 * jumps to the starting page. Buttons, swipes and the automatic advance all end in LerpToPage,
 * which sets a target that Update approaches frame by frame. The page dots follow whichever page
 * is nearest. Page positions are computed once, in Start, so pages added later are not counted
 * until SetPagePositions runs again with a new _pageCount.
 */
#include "catalogue/PagedScrollView.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "catalogue/ARProductSliderScrolling.h"
#include "catalogue/ScrollSnapRect.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Screen.h"
#include "platform/engine/Time.h"
#include "platform/engine/registry/TypeBuilder.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/engine/ui/ScrollRect.h"
#include "platform/engine/ui/Sprite.h"

void PagedScrollView::Start() {
    if (autoAdvances_)
        Screen::SetFullScreen(false);
    _scrollRectComponent = GetComponent<ScrollRect>();
    _scrollRectRect = GetComponent<RectTransform>();
    ScrollRect* scroll = _scrollRectComponent.Get();
    _container = scroll ? scroll->content : Ref<RectTransform>();
    RectTransform* container = _container.Get();
    _pageCount = container ? static_cast<int>(container->Object().Children().size()) : 0;

    // Exactly one direction must be enabled. Both, neither or a missing scroll rect lead to the
    // warning and the horizontal layout.
    if (scroll && scroll->horizontal && !scroll->vertical) {
        _horizontal = true;
    } else if (scroll && !scroll->horizontal && scroll->vertical) {
        _horizontal = false;
    } else {
        Log::Warning("Confusing setting of horizontal/vertical direction. Default set to horizontal.");
        _horizontal = true;
    }

    _lerp = false;
    // The order matters: SetPage reads the positions computed here, and InitPageSelection decides
    // whether the dots may be touched at all.
    SetPagePositions();
    SetPage(startingPage);
    InitPageSelection();
    if (_showPageSelection)
        SetPageSelection(startingPage);
    if (Button* next = nextButton.Get())
        next->onClick.AddListener([this] { NextScreen(); });
    if (Button* prev = prevButton.Get())
        prev->onClick.AddListener([this] { PreviousScreen(); });
}

void PagedScrollView::Update() {
    if (_lerp) {
        // Covers a share of the remaining distance per frame: at rate 10 a frame of 0.02 s moves
        // 20 percent of the way. The cap stops a frame longer than 0.1 s from overshooting.
        const float t = std::min(decelerationRate * Time::DeltaTime(), 1.0f);
        const Vector2 position = Vector2::Lerp(ContentPosition(), _lerpTo, t);
        SetContentPosition(position);
        // The steps shrink as the target nears, so the movement is ended by hand within half a
        // unit (0.5 squared is 0.25). Clearing the velocity keeps the scroll rect from drifting
        // off the page afterwards.
        if ((position - _lerpTo).SqrMagnitude() < 0.25f) {
            SetContentPosition(_lerpTo);
            _lerp = false;
            if (ScrollRect* scroll = _scrollRectComponent.Get())
                scroll->velocity = {0, 0};
        }
        if (_showPageSelection)
            SetPageSelection(GetNearestPage());
    }
    if (autoAdvances_ && !_dragging)
        AutoScrollSlider();
}

void PagedScrollView::SetPagePositions() {
    RectTransform* view = _scrollRectRect.Get();
    RectTransform* container = _container.Get();
    if (!view || !container)
        return;
    // Whole layout units, as the pages are laid out on an integer grid.
    int width = 0;
    int height = 0;
    int offset = 0;
    int pageSize = 0;
    if (_horizontal) {
        pageSize = static_cast<int>(view->GetRect().width);
        width = pageSize * _pageCount;
        offset = pageSize / 2;
    } else {
        pageSize = static_cast<int>(view->GetRect().height);
        height = pageSize * _pageCount;
        offset = pageSize / 2;
    }
    // A swipe as long as a whole page or longer no longer counts as fast; OnEndDrag then picks the
    // nearest page.
    _fastSwipeThresholdMaxLimit = pageSize;
    container->SetSizeDelta({static_cast<float>(width), static_cast<float>(height)});
    container->SetAnchoredPosition({static_cast<float>(width / 2), static_cast<float>(height / 2)});

    _pagePositions.clear();
    const auto& pages = container->Object().Children();
    // Three pages of 300 units give a width of 900 and an offset of 150, so the pages sit at x =
    // −300, 0 and 300. The content must move the opposite way to bring a page into view, hence the
    // stored positions 300, 0 and −300. Vertically the signs are reversed, as later pages lie
    // further down.
    for (int i = 0; i < _pageCount; ++i) {
        Vector2 position = _horizontal ? Vector2{static_cast<float>(i * pageSize - width / 2 + offset), 0}
                                       : Vector2{0, -static_cast<float>(i * pageSize - height / 2 + offset)};
        if (auto* page = pages[static_cast<std::size_t>(i)]->GetComponent<RectTransform>())
            page->SetAnchoredPosition(position);
        _pagePositions.push_back(-position);
    }
}

// The inner max keeps the upper bound at 0 when there are no pages, because std::clamp requires
// low <= high. Paging past either end stays on the end page and does not wrap.
int PagedScrollView::Clamped(int index) const {
    return std::clamp(index, 0, std::max(_pageCount - 1, 0));
}

void PagedScrollView::SetPage(int index) {
    // An empty strip (no banner arrived) has no position to show.
    if (_pagePositions.empty())
        return;
    index = Clamped(index);
    SetContentPosition(_pagePositions[static_cast<std::size_t>(index)]);
    _currentPage = index;
}

// The current page changes at once, before the movement ends, so a second NextScreen during the
// movement goes one page further.
void PagedScrollView::LerpToPage(int index) {
    if (_pagePositions.empty())
        return;
    index = Clamped(index);
    _lerpTo = _pagePositions[static_cast<std::size_t>(index)];
    _lerp = true;
    _currentPage = index;
}

void PagedScrollView::NextScreen() {
    LerpToPage(_currentPage + 1);
}

void PagedScrollView::PreviousScreen() {
    LerpToPage(_currentPage - 1);
}

// Compares squared distances, which order the same as real ones. On a tie the lower index wins,
// and without positions the current page is returned.
int PagedScrollView::GetNearestPage() const {
    const Vector2 current = ContentPosition();
    int nearest = _currentPage;
    float best = std::numeric_limits<float>::max();
    for (std::size_t i = 0; i < _pagePositions.size(); ++i) {
        const float distance = (_pagePositions[i] - current).SqrMagnitude();
        if (distance < best) {
            best = distance;
            nearest = static_cast<int>(i);
        }
    }
    return nearest;
}

void PagedScrollView::InitPageSelection() {
    const bool sprites = !unselectedPage.empty() && !selectedPage.empty();
    SceneObject* icons = pageSelectionIcons.Get();
    // Dots need both sprite names and exactly one icon per page; otherwise the icon holder is
    // hidden.
    _showPageSelection = sprites && icons && static_cast<int>(icons->Children().size()) == _pageCount;
    if (!_showPageSelection) {
        if (sprites)
            Log::Warning("Different count of pages and selection icons - will not show page selection");
        if (icons)
            icons->SetActive(false);
        return;
    }
    // −1 means that no dot is chosen yet, so the first SetPageSelection is not taken for a repeat.
    _previousPageSelectionIndex = -1;
    _pageSelectionImages.clear();
    for (std::size_t i = 0; i < icons->Children().size(); ++i) {
        Image* image = icons->Children()[i]->GetComponent<Image>();
        if (!image)
            Log::Warning("Page selection icon at position " + std::to_string(i) +
                         " is missing Image component");
        // A missing image is stored as an empty reference so that dot i still belongs to page i.
        _pageSelectionImages.emplace_back(image);
    }
}

void PagedScrollView::SetPageSelection(int index) {
    // Update and OnDrag call this repeatedly, so an unchanged page returns before the sprites are
    // looked up again.
    if (index == _previousPageSelectionIndex)
        return;
    auto dot = [this](int i) -> Image* {
        return i >= 0 && static_cast<std::size_t>(i) < _pageSelectionImages.size()
                   ? _pageSelectionImages[static_cast<std::size_t>(i)].Get()
                   : nullptr;
    };
    if (Image* previous = dot(_previousPageSelectionIndex)) {
        previous->sprite = Sprite::Named(unselectedPage);
        previous->SetNativeSize();
    }
    if (Image* chosen = dot(index)) {
        chosen->sprite = Sprite::Named(selectedPage);
        chosen->SetNativeSize();
    }
    _previousPageSelectionIndex = index;
}

// With three pages starting from page 0, the first two intervals move to pages 1 and 2. The third
// is clamped to page 2, but the counter reaches 3 and the same call goes back to page 0. With the
// default values the first advance comes after about 9 seconds, because the timer starts at 1. An
// empty strip is harmless, as LerpToPage returns early.
void PagedScrollView::AutoScrollSlider() {
    if (timeSinceLast > changeTime && currentSlide < _pageCount) {
        LerpToPage(_currentPage + 1);
        ++currentSlide;
        timeSinceLast = 0;
    }
    if (currentSlide == _pageCount) {
        LerpToPage(0);
        currentSlide = 0;
    }
    timeSinceLast += Time::DeltaTime();
}

void PagedScrollView::OnBeginDrag(PointerEventData&) {
    // Stops a running snap so that it does not pull against the finger. Leaving _dragging false
    // makes the first OnDrag record the start time and position.
    _lerp = false;
    _dragging = false;
}

void PagedScrollView::OnDrag(PointerEventData&) {
    if (!_dragging) {
        _dragging = true;
        _timeStamp = static_cast<float>(Time::UnscaledNow());
        _startPosition = ContentPosition();
    } else if (_showPageSelection) {
        SetPageSelection(GetNearestPage());
    }
}

void PagedScrollView::OnEndDrag(PointerEventData&) {
    const Vector2 position = ContentPosition();
    // Positive means towards the next page: content moving left when horizontal, or up when
    // vertical. With the default limits and 300-unit pages, 150 units in 0.2 s turns the page,
    // while 80 or 350 units snap to the nearest one.
    const float difference = _horizontal ? _startPosition.x - position.x : position.y - _startPosition.y;
    const bool fast = static_cast<float>(Time::UnscaledNow()) - _timeStamp < fastSwipeThresholdTime &&
                      std::abs(difference) > static_cast<float>(fastSwipeThresholdDistance) &&
                      std::abs(difference) < static_cast<float>(_fastSwipeThresholdMaxLimit);
    if (fast) {
        if (difference > 0) {
            NextScreen();
            ++currentSlide;
        } else {
            PreviousScreen();
            --currentSlide;
        }
    } else {
        LerpToPage(GetNearestPage());
    }
    _dragging = false;
}

Vector2 PagedScrollView::ContentPosition() const {
    RectTransform* container = _container.Get();
    return container ? container->AnchoredPosition() : Vector2{0, 0};
}

void PagedScrollView::SetContentPosition(Vector2 position) {
    if (RectTransform* container = _container.Get())
        container->SetAnchoredPosition(position);
}

template <class T> void PagedScrollView::Describe(TypeBuilder<T>& b) {
    b.ARCLASS_FIELD(T, startingPage)
        .ARCLASS_FIELD(T, fastSwipeThresholdTime)
        .ARCLASS_FIELD(T, fastSwipeThresholdDistance)
        .ARCLASS_FIELD(T, decelerationRate)
        .ARCLASS_FIELD(T, prevButton)
        .ARCLASS_FIELD(T, nextButton)
        .ARCLASS_FIELD(T, unselectedPage)
        .ARCLASS_FIELD(T, selectedPage)
        .ARCLASS_FIELD(T, pageSelectionIcons)
        .ARCLASS_FIELD(T, changeTime)
        .ARCLASS_OPERATION(T, NextScreen)
        .ARCLASS_OPERATION(T, PreviousScreen)
        .ARCLASS_OPERATION(T, SetPage)
        .ARCLASS_OPERATION(T, LerpToPage);
}

// The template body is in this source file, so each kind that uses Describe needs an instantiation
// here or it will not link.
template void PagedScrollView::Describe(TypeBuilder<ARProductSliderScrolling>&);
template void PagedScrollView::Describe(TypeBuilder<ScrollSnapRect>&);
