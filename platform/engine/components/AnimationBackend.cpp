/*
 * Keeps one shared backend pointer that falls back to a do-nothing instance, so Current() can
 * return a reference.
 */
#include "platform/engine/components/AnimationBackend.h"

namespace {
AnimationBackend g_none;
AnimationBackend* g_current = &g_none;
} // namespace

AnimationBackend& AnimationBackend::Current() {
    return *g_current;
}

void AnimationBackend::Install(AnimationBackend* backend) {
    g_current = backend ? backend : &g_none;
}
