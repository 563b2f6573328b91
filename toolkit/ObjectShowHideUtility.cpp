/*
 * Swaps two object groups in two steps: one group leaves at once and the other arrives `waitTime`
 * seconds later. ObjectShow takes `showObjects` away and brings `hideObjects` back, and ObjectHide
 * does the reverse. Both can be called directly or, when `myFadeEvent` is `use`, through the
 * static fade events that OnEnable subscribes to.
 */
#include "toolkit/ObjectShowHideUtility.h"

#include "platform/engine/SceneObject.h"
#include "platform/engine/registry/TypeBuilder.h"
#include "toolkit/EventManagerUtility.h"
#include "toolkit/ImageFader.h"

void ObjectShowHideUtility::OnEnable() {
    if (myFadeEvent != UseFadeEvent::use)
        return;
    EventManagerUtility::FadeInClick.Add(this, [this] { ObjectShow(); });
    EventManagerUtility::FadeOutClick.Add(this, [this] { ObjectHide(); });
}

// Removes without checking `myFadeEvent`, so the handlers go even if the setting changed since
// OnEnable.
void ObjectShowHideUtility::OnDisable() {
    EventManagerUtility::FadeInClick.Remove(this);
    EventManagerUtility::FadeOutClick.Remove(this);
}

// Each swap cancels the other's pending second half, so the last swap asked for decides
// the groups even when the two follow each other within waitTime.
void ObjectShowHideUtility::ObjectShow() {
    CancelInvoke("ObjectHideCall");
    for (auto& object : showObjects) {
        if (object)
            object->SetActive(false);
    }
    // The name is the key that ObjectHide passes to CancelInvoke, so both strings must change
    // together. The list is read when the call runs, not when it is queued.
    InvokeDelayed("ObjectShowCall", waitTime, [this] {
        for (auto& object : hideObjects) {
            if (!object)
                continue;
            if (auto* fader = object->GetComponent<ImageFader>()) {
                fader->FadeInCall();
            } else {
                object->SetActive(true);
            }
        }
    });
}

void ObjectShowHideUtility::ObjectHide() {
    CancelInvoke("ObjectShowCall");
    for (auto& object : hideObjects) {
        if (!object)
            continue;
        // A fader takes over the exit, so the object isn't deactivated here.
        if (auto* fader = object->GetComponent<ImageFader>()) {
            fader->FadeOutCall();
        } else {
            object->SetActive(false);
        }
    }
    InvokeDelayed("ObjectHideCall", waitTime, [this] {
        for (auto& object : showObjects) {
            if (object)
                object->SetActive(true);
        }
    });
}

void ObjectShowHideUtility::Describe(TypeBuilder<ObjectShowHideUtility>& b) {
    b.ARCLASS_FIELD(ObjectShowHideUtility, myFadeEvent, kUseFadeEventNames)
        .ARCLASS_FIELD(ObjectShowHideUtility, showObjects)
        .ARCLASS_FIELD(ObjectShowHideUtility, hideObjects)
        .ARCLASS_FIELD(ObjectShowHideUtility, waitTime)
        .ARCLASS_OPERATION(ObjectShowHideUtility, ObjectShow)
        .ARCLASS_OPERATION(ObjectShowHideUtility, ObjectHide);
}
