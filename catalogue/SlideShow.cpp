/*
 * Start shows the first slide, then Update counts frame time and shows the next one when the
 * interval has passed; `currentSlide` holds the index to show next, not the one on screen.
 */
#include "catalogue/SlideShow.h"

#include "catalogue/TextureByName.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/registry/TypeBuilder.h"
#include "platform/engine/ui/RawImage.h"

void SlideShow::Start() {
    Show(currentSlide);
    ++currentSlide;
}

void SlideShow::Update() {
    const int count = static_cast<int>(slides.size());
    // By default the timer starts at 1 against an interval of 10, so the first change comes after
    // about 9 seconds.
    if (timeSinceLast > changeTime && currentSlide < count) {
        Show(currentSlide);
        ++currentSlide;
        timeSinceLast = 0;
    }
    // With nine slides, showing index 8 leaves 9 here, which wraps to 0 for the next change.
    if (currentSlide == count)
        currentSlide = 0;
    timeSinceLast += Time::DeltaTime();
}

void SlideShow::Show(int index) {
    RawImage* image = GetComponent<RawImage>();
    if (!image || index < 0 || index >= static_cast<int>(slides.size()))
        return;
    image->texture = TextureByName(slides[static_cast<std::size_t>(index)]);
    image->uvRect = {uvXPos, 0, 1, 1};
}

void SlideShow::Describe(TypeBuilder<SlideShow>& b) {
    b.ARCLASS_FIELD(SlideShow, slides).ARCLASS_FIELD(SlideShow, changeTime).ARCLASS_FIELD(SlideShow, uvXPos);
}
