/*
 * Builds paged scroll views and a slide show in code and checks their paging through positions,
 * page numbers and sprite names. Movement comes from direct page calls, from drags the test plays
 * by hand or from simulated time passing frame by frame, so no real waiting is involved. A frame
 * has to run after building before the page data is read. The last test covers a nested scroll
 * view that passes drags on to its parent.
 */
#include <gtest/gtest.h>

#include "catalogue/ARProductSliderScrolling.h"
#include "catalogue/ScrollRectQTR.h"
#include "catalogue/ScrollSnapRect.h"
#include "catalogue/SlideShow.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/PointerEventData.h"
#include "platform/engine/ui/ScrollRect.h"
#include "tests/catalogue/CatalogueFixture.h"

namespace {

struct PagingTest : CatalogueFixture, ::testing::Test {
    // Makes one scroller with the given number of pages. A negative dots leaves the page icons
    // unset; otherwise that many icons are made, whatever the page count, so a mismatch can be
    // tested.
    template <class Scroller = ARProductSliderScrolling>
    Scroller* Build(int pages, bool horizontal = true, bool vertical = false, int dots = -1) {
        // Holds back the waking of new components until Build returns, so the scroller starts with
        // its pages, directions and icons in place, although the icons are assigned after it was
        // added.
        Scene::WakeSuspension hold(SceneNow());
        SceneObject* canvas = Make("Canvas", nullptr);
        canvas->AddComponent<Canvas>();
        SceneObject* view = Make("View", canvas);
        // The fraction is deliberate: the pages are laid out with a width of 300, not 300.7.
        view->GetComponent<RectTransform>()->SetSizeDelta({300.7f, 200});
        ScrollRect* scroll = view->AddComponent<ScrollRect>();
        scroll->horizontal = horizontal;
        scroll->vertical = vertical;
        scroll->movementType = ScrollRect::MovementType::Unrestricted; // the pages alone move it
        SceneObject* content = Make("Content", view);
        scroll->content = content->GetComponent<RectTransform>();
        for (int i = 0; i < pages; ++i)
            Make("Page" + std::to_string(i), content);
        auto* scroller = view->AddComponent<Scroller>();
        if (dots >= 0) {
            scroller->unselectedPage = "Dot";
            scroller->selectedPage = "DotOn";
            SceneObject* icons = Make("Dots", canvas);
            for (int i = 0; i < dots; ++i)
                MakeWith<Image>("Dot" + std::to_string(i), icons);
            scroller->pageSelectionIcons = icons;
        }
        return scroller;
    }
    Vector2 ContentAt(PagedScrollView* s) { return s->_container->AnchoredPosition(); }
};

} // namespace

TEST_F(PagingTest, ThreePagesOfWidth300) {
    auto* s = Build(3);
    Frames(1);
    RectTransform* content = s->_container.Get();
    EXPECT_EQ(content->SizeDelta(), (Vector2{900, 0}));
    // The container moves opposite to the pages: page i sits at 300 * i - 300, so the container
    // stands at 300 - 300 * i to show it, which gives 300, 0 and -300.
    EXPECT_EQ(content->AnchoredPosition(), (Vector2{300, 0})); // page 0 shown
    std::vector<float> pages;
    for (auto& page : content->Object().Children())
        pages.push_back(page->GetComponent<RectTransform>()->AnchoredPosition().x);
    EXPECT_EQ(pages, (std::vector<float>{-300, 0, 300}));
    ASSERT_EQ(s->_pagePositions.size(), 3u);
    EXPECT_EQ(s->_pagePositions[0], (Vector2{300, 0}));
    EXPECT_EQ(s->_pagePositions[2], (Vector2{-300, 0}));
    // The upper limit for a fast swipe is the width of one page.
    EXPECT_EQ(s->_fastSwipeThresholdMaxLimit, 300);

    s->SetPage(2);
    s->NextScreen();
    EXPECT_EQ(s->_currentPage, 2); // clamped at the last page
    s->SetPage(0);
    s->NextScreen();
    // NextScreen glides instead of jumping, and one second is enough for the glide to end and
    // _lerp to be cleared.
    Seconds(1);
    EXPECT_EQ(ContentAt(s), (Vector2{0, 0}));
    EXPECT_FALSE(s->_lerp);
}

TEST_F(PagingTest, ASwipeIsFastOnlyWhenShortQuickAndWithinAPage) {
    struct Case {
        float distance;
        double seconds;
        int page;
    };
    auto* s = Build(3);
    Frames(1);
    PointerEventData data;
    // All swipes start at page 1, position 0. Moving 120 in 0.2 s is fast and turns the page,
    // while 120 in 0.5 s is slow and settles on the nearest page, still 1. Moving 90 is too short
    // to be fast. Moving 310 is longer than a page, so the nearest page decides, and -310 is
    // closest to page 2 at -300.
    for (const Case& c : std::vector<Case>{{120, 0.2, 2}, {120, 0.5, 1}, {90, 0.1, 1}, {310, 0.1, 2}}) {
        SCOPED_TRACE(std::to_string(c.distance) + " in " + std::to_string(c.seconds));
        s->SetPage(1);
        s->OnBeginDrag(data);
        s->OnDrag(data);
        // The event carries no movement, so the test shifts the container itself; moving it left
        // leads towards higher pages.
        s->_container->SetAnchoredPosition(ContentAt(s) - Vector2{c.distance, 0});
        // The time that passes between the begin and the end of the drag is what the scroller
        // takes as the length of the swipe.
        Seconds(c.seconds);
        s->OnEndDrag(data);
        EXPECT_EQ(s->_currentPage, c.page);
    }
}

TEST_F(PagingTest, BothDirectionsWarnAndPageHorizontally) {
    auto* s = Build(2, true, true);
    Frames(1);
    EXPECT_TRUE(s->_horizontal);
    EXPECT_TRUE(
        logs.Contains("Confusing setting of horizontal/vertical direction. Default set to horizontal."));
}

// Two icons for three pages: the icons are hidden and a message is logged, instead of some pages
// having no icon.
TEST_F(PagingTest, PageDotsNeedOneIconPerPage) {
    auto* s = Build(3, true, false, 2);
    Frames(1);
    EXPECT_FALSE(s->_showPageSelection);
    EXPECT_FALSE(s->pageSelectionIcons->ActiveSelf());
    EXPECT_TRUE(logs.Contains("Different count of pages and selection icons - will not show page selection"));
}

TEST_F(PagingTest, DotsFollowThePage) {
    auto* s = Build(3, true, false, 3);
    Frames(1);
    ASSERT_TRUE(s->_showPageSelection);
    s->LerpToPage(2);
    Seconds(1);
    std::vector<std::string> sprites;
    for (auto& image : s->_pageSelectionImages)
        sprites.push_back(image->sprite ? image->sprite->name : "");
    // Only the icon of the current page has the selected sprite, so the one of page 0 must have
    // been set back.
    EXPECT_EQ(sprites, (std::vector<std::string>{"Dot", "Dot", "DotOn"}));
}

TEST_F(PagingTest, TheBannerStripAdvancesAfterNineSecondsThenEveryTenAndWrapsAround) {
    auto* s = Build<ScrollSnapRect>(2);
    Frames(1);
    std::vector<std::pair<double, int>> changes;
    int page = s->_currentPage;
    // Enough frames to get past the third change at 29 seconds.
    for (int frame = 0; frame < 2000; ++frame) {
        Frames(1);
        if (s->_currentPage != page) {
            page = s->_currentPage;
            // A change falls on some frame near the full second, so the time is rounded before it
            // is compared.
            changes.emplace_back(std::round(Time::Now()), page);
        }
    }
    ASSERT_GE(changes.size(), 3u);
    EXPECT_EQ(changes[0], (std::pair<double, int>{9, 1}));
    EXPECT_EQ(changes[1], (std::pair<double, int>{19, 0})); // past the last page: back to the first
    EXPECT_EQ(changes[2], (std::pair<double, int>{29, 1}));
}

TEST_F(PagingTest, SlideShowOfThreeSlides) {
    SlideShow* show = nullptr;
    {
        Scene::WakeSuspension hold(SceneNow());
        SceneObject* o = Make("Show", nullptr);
        o->AddComponent<RawImage>();
        show = o->AddComponent<SlideShow>();
        // Set while waking is held back, so the component already has its slides when it starts.
        show->slides = {"A", "B", "C"};
    }
    RawImage* image = show->GetComponent<RawImage>();
    std::vector<std::pair<double, std::string>> shown;
    std::string last;
    for (int frame = 0; frame < 1600; ++frame) {
        Frames(1);
        const std::string now = image->texture ? image->texture->name : "";
        // Records only changes of the texture, so each entry is the moment a slide first appeared.
        // The first slide's time is left unchecked, and the fourth entry shows the wrap from C
        // back to A.
        if (now != last) {
            last = now;
            shown.emplace_back(std::round(Time::Now()), now);
        }
    }
    ASSERT_GE(shown.size(), 4u);
    EXPECT_EQ(shown[0].second, "A");
    EXPECT_EQ(shown[1], (std::pair<double, std::string>{9, "B"}));
    EXPECT_EQ(shown[2], (std::pair<double, std::string>{19, "C"}));
    EXPECT_EQ(shown[3], (std::pair<double, std::string>{29, "A"}));
}

namespace {

// Takes part in all three drag events, so the order of the calls shows whether a whole drag was
// passed on.
struct DragProbe : Behaviour, IBeginDragHandler, IDragHandler, IEndDragHandler {
    std::vector<std::string> calls;
    void OnBeginDrag(PointerEventData&) override { calls.push_back("begin"); }
    void OnDrag(PointerEventData&) override { calls.push_back("drag"); }
    void OnEndDrag(PointerEventData&) override { calls.push_back("end"); }
};

} // namespace

TEST_F(PagingTest, ADragAlongTheLockedAxisGoesToTheScrollViewsAround) {
    SceneObject* outer = Make("Outer", nullptr);
    DragProbe* probe = outer->AddComponent<DragProbe>();
    ScrollRectQTR* inner = MakeWith<ScrollRectQTR>("Inner", outer);
    inner->horizontal = false;
    inner->vertical = true;
    Frames(1);
    PointerEventData sideways;
    // The movement is mainly horizontal, 20 against 3, and the inner view scrolls only vertically,
    // so the drag belongs to the outer object.
    sideways.delta = {20, 3};
    inner->OnBeginDrag(sideways);
    inner->OnDrag(sideways);
    inner->OnEndDrag(sideways);
    EXPECT_EQ(probe->calls, (std::vector<std::string>{"begin", "drag", "end"}));
    // The routing ends with the drag; if the flag stayed set, the next drag could go to the parent
    // as well.
    EXPECT_FALSE(inner->routeToParent);

    PointerEventData upwards;
    // Here 30 against 2 runs along the inner view's own axis, so it keeps the drag and the probe
    // still has its three earlier calls.
    upwards.delta = {2, 30};
    inner->OnBeginDrag(upwards);
    EXPECT_FALSE(inner->routeToParent);
    EXPECT_EQ(probe->calls.size(), 3u);
}
