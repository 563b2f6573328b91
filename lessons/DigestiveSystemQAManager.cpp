/*
 * Runs the quiz's question cycle. AssignNextOrganName draws an entry from partLists and sets
 * organPartName; after a delay AnnounceOrgan speaks it, removes it from the list, fades its name
 * in and turns the organs' colliders back on. The tapped organ compares itself with organPartName,
 * plays its result through the manager and, after a find, asks for the next organ. Start has to
 * fill the list before the first question, because an empty list means the quiz is done.
 */
#include "lessons/DigestiveSystemQAManager.h"

#include "lessons/FindOrgansAndGlands.h"
#include "lessons/LessonRandom.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/components/AudioBackend.h"
#include "platform/engine/components/AudioSource.h"
#include "platform/engine/components/Material.h"
#include "platform/engine/registry/TypeBuilder.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/Sprite.h"
#include "platform/engine/ui/Text.h"
#include "platform/timeline/PlayableDirector.h"

namespace {
constexpr double kAnnounceDelay = 3; // seconds from a question to its announcement
constexpr double kSignShowTime = 3;  // seconds the right/wrong sign stays
constexpr float kFadeStep = 0.01f;   // alpha per frame
// Lies past 1 so that the summed steps reach full alpha despite rounding; a whole fade takes about
// 110 frames.
constexpr float kFadeEnd = 1.1f;

void SetAlpha(Graphic& graphic, float alpha) {
    Color color = graphic.color;
    color.a = alpha;
    graphic.color = color;
}
} // namespace

void DigestiveSystemQAManager::Awake() {
    ClaimSingleton(instance_, this);
}

void DigestiveSystemQAManager::Start() {
    // The list built below copies the clip pointers, so a clip assigned after Start does not reach
    // it. Its names are what DigestiveSystemQA compares with the organ objects' names.
    audioSource = GetComponent<AudioSource>();
    // "Ractum" is the rectum object's name in the scene; the list order matters: the last
    // entry is asked last.
    partLists = {{"Mouth", mouth},
                 {"SalivaryGland", salivaryGland},
                 {"Oesophagus", oesophagus},
                 {"Stomach", stomach},
                 {"Liver", liver},
                 {"GallBladder", gallBladder},
                 {"Pancreas", pancreas},
                 {"SmallIntestine", smallIntestine},
                 {"LargeIntestine", largeIntestine},
                 {"Ractum", rectum}};
}

void DigestiveSystemQAManager::AssignNextOrganName() {
    // Entries are erased as they are announced, so the list is already empty while the last organ
    // is being looked for, and finding that organ leads here.
    if (partLists.empty()) {
        Log::Info("Done QA.");
        if (PlayableDirector* closing = director.Get())
            closing->Play();
        // With an empty name, OnPointerDown returns before judging a tap.
        organPartName.clear();
    } else {
        // The end of the range is left out, so the last organ of the list is asked only
        // when it is the last one left.
        index = LessonRandom::Range(0, static_cast<int>(partLists.size()) - 1);
        // With ten entries left, index is between 0 and 8. The name counts for taps at once,
        // although it is spoken only three seconds later.
        organPartName = partLists[static_cast<size_t>(index)].organName;
    }
    // Also started at the end of the quiz, when nothing is spoken and the label takes the empty
    // name.
    StartTask(AnnounceOrgan());
}

Task DigestiveSystemQAManager::AnnounceOrgan() {
    co_await WaitSeconds(kAnnounceDelay);
    // Entries are erased only here, so index still points at the drawn organ after the wait, as
    // long as a single announcement is pending.
    if (!partLists.empty() && index < static_cast<int>(partLists.size())) {
        PlayAudioWithClip(partLists[static_cast<size_t>(index)].clip);
        partLists.erase(partLists.begin() + index);
    }
    Text* label = partName.Get();
    if (label) {
        label->SetText(organPartName);
        for (float alpha = 0; alpha <= kFadeEnd; alpha += kFadeStep) {
            // Looked up again each frame, since the label may be destroyed while the task is
            // suspended.
            if (Text* text = partName.Get())
                SetAlpha(*text, alpha);
            co_await NextFrame();
        }
    }
    // Tapping comes back only after the fade: at 60 frames a second, nearly five seconds after the
    // find. For the first question no organ is remembered yet, so the call changes nothing.
    if (FindOrgansAndGlands* organs = organAndGland.Get())
        organs->EnableCollider();
}

void DigestiveSystemQAManager::PlayAudioWithClip(std::shared_ptr<AudioClip> clip) {
    AudioSource* source = audioSource.Get();
    if (!source)
        return;
    // Every sound shares this one source, so a new clip replaces the one still playing.
    source->clip = std::move(clip);
    source->Play();
}

Task DigestiveSystemQAManager::SetDefaultRightWrongImgColor() {
    // Copied before the wait, so that nothing after it touches the manager, which may be gone by
    // then.
    Ref<Image> sign = statusImg;
    co_await WaitSeconds(kSignShowTime);
    if (Image* image = sign.Get())
        SetAlpha(*image, 0);
}

Task DigestiveSystemQAManager::FadeInImage(Ref<Image> image) {
    // A fade still running when its sign is hidden, 3 s on (below about 37 frames a second), stops
    // there rather than writing the sign back over the hiding, so the sign never stays for good.
    const double hiddenAt = Time::Now() + kSignShowTime;
    for (float alpha = 0; alpha < kFadeEnd && Time::Now() < hiddenAt; alpha += kFadeStep) {
        if (Image* shown = image.Get())
            SetAlpha(*shown, alpha);
        co_await NextFrame();
    }
}

void DigestiveSystemQAManager::Describe(TypeBuilder<DigestiveSystemQAManager>& b) {
    using Self = DigestiveSystemQAManager;
    // Saves a clip as its name and loads it back by that name; an empty name stands for no clip.
    // The accessors capture the member pointer by value because they are kept after this function
    // returns.
    auto clip = [&b](const char* key, std::shared_ptr<AudioClip> Self::*member) {
        b.Property<std::string>(
            key, [member](const Self& s) { return s.*member ? (s.*member)->name : std::string(); },
            [member](Self& s, std::string name) {
                s.*member = name.empty() ? nullptr : AudioBackend::Current().LoadClip(name);
            });
    };
    auto material = [&b](const char* key, std::shared_ptr<Material> Self::*member) {
        b.Property<std::string>(
            key, [member](const Self& s) { return s.*member ? (s.*member)->name : std::string(); },
            [member](Self& s, std::string name) {
                s.*member = name.empty() ? nullptr : Material::Named(name);
            });
    };
    auto sprite = [&b](const char* key, std::shared_ptr<const Sprite> Self::*member) {
        b.Property<std::string>(
            key, [member](const Self& s) { return s.*member ? (s.*member)->name : std::string(); },
            [member](Self& s, std::string name) {
                s.*member = name.empty() ? nullptr : Sprite::Named(name);
            });
    };
    b.ARCLASS_FIELD(Self, director).ARCLASS_FIELD(Self, organAndGland);
    material("rightSelectionMat", &Self::rightSelectionMat);
    material("wrongSelectionMat", &Self::wrongSelectionMat);
    clip("correctBuzzer", &Self::correctBuzzer);
    clip("correctMsg", &Self::correctMsg);
    clip("incorrectBuzzer", &Self::incorrectBuzzer);
    clip("incorrectMsg", &Self::incorrectMsg);
    clip("mouth", &Self::mouth);
    clip("salivaryGland", &Self::salivaryGland);
    clip("oesophagus", &Self::oesophagus);
    clip("stomach", &Self::stomach);
    clip("liver", &Self::liver);
    clip("gallBladder", &Self::gallBladder);
    clip("pancreas", &Self::pancreas);
    clip("smallIntestine", &Self::smallIntestine);
    clip("largeIntestine", &Self::largeIntestine);
    clip("rectum", &Self::rectum);
    sprite("right", &Self::right);
    sprite("wrong", &Self::wrong);
    // AssignNextOrganName is registered as an operation because Start only fills the list; the
    // first question has to be triggered from outside.
    b.ARCLASS_FIELD(Self, statusImg)
        .ARCLASS_FIELD(Self, partName)
        .ARCLASS_OPERATION(Self, AssignNextOrganName);
}
