/*
 * Provides the silent default backend and the pointer behind Current(). Its clips carry just a
 * name and length 0, which audio sources treat as unknown.
 */
#include "platform/engine/components/AudioBackend.h"

namespace {
AudioBackend g_silentAudio;
AudioBackend* g_currentAudio = &g_silentAudio;
} // namespace

std::shared_ptr<AudioClip> AudioBackend::LoadClip(std::string_view name) {
    auto clip = std::make_shared<AudioClip>();
    clip->name = std::string(name);
    return clip;
}

// The bytes go unread here.
std::shared_ptr<AudioClip> AudioBackend::AddClip(const std::string& name, const std::vector<uint8_t>&) {
    return LoadClip(name);
}

AudioBackend& AudioBackend::Current() {
    return *g_currentAudio;
}

void AudioBackend::Install(AudioBackend* backend) {
    g_currentAudio = backend ? backend : &g_silentAudio;
}
