/*
 * Samples pass from Queue into an SDL converter, and the device thread pulls them out in Fill,
 * which overwrites the silent chunk looping on the channel. Shared holds everything both threads
 * touch, and its mutex guards the state that changes after Open. Positions are counted in frames
 * at the caller's rate, although Fill counts device bytes. Once Done has marked the channel as
 * halted, the stream no longer touches it, since the mixer may give it to another sound.
 */
#include "platform/audio/SdlMixerAudioStream.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <vector>

struct SdlMixerAudioStream::Shared {
    std::mutex mutex;
    SDL_AudioStream* convert = nullptr;
    std::vector<std::uint8_t> silence;
    Mix_Chunk chunk{};
    int channel = -1;
    int channels = 1;
    int sampleRate = 0;
    int deviceRate = 0;
    int deviceFrameBytes = 0;
    // A new stream stays silent until SetPaused(false), so samples can be queued ahead.
    bool paused = true;
    bool halted = false;           // the mixer let go of the channel (halted, or the device closed)
    std::uint64_t queued = 0;      // frames queued since the last clear
    std::uint64_t playedBytes = 0; // device bytes filled from the queue since the last clear

    ~Shared() { SDL_FreeAudioStream(convert); }

    std::uint64_t Played() const {
        // Whole device frames are scaled back to the source rate, multiplying before dividing to
        // keep precision: 192000 bytes at 4 per frame are 48000 frames, which at 48000 Hz for a
        // 44100 Hz source make 44100.
        return playedBytes / static_cast<std::uint64_t>(deviceFrameBytes) *
               static_cast<std::uint64_t>(sampleRate) / static_cast<std::uint64_t>(deviceRate);
    }

    // On the device thread, for every buffer the channel mixes.
    static void Fill(int, void* stream, int length, void* self) {
        auto* s = static_cast<Shared*>(self);
        std::lock_guard lock(s->mutex);
        int got = 0;
        // An error from the converter is negative and counts as no data. Whatever is not filled
        // becomes silence and is left out of playedBytes, so pauses and gaps do not advance the
        // position.
        if (!s->paused && s->convert)
            got = std::max(0, SDL_AudioStreamGet(s->convert, stream, length));
        std::memset(static_cast<std::uint8_t*>(stream) + got, 0, static_cast<std::size_t>(length - got));
        s->playedBytes += static_cast<std::uint64_t>(got);
    }
    static void Done(int, void* self) {
        auto* s = static_cast<Shared*>(self);
        std::lock_guard lock(s->mutex);
        s->halted = true;
    }
};

std::unique_ptr<SdlMixerAudioStream> SdlMixerAudioStream::Open(int sampleRate, int channels, int deviceRate,
                                                               std::uint16_t deviceFormat,
                                                               int deviceChannels) {
    if (sampleRate <= 0 || channels < 1 || channels > 2 || deviceRate <= 0)
        return nullptr;
    auto shared = std::make_unique<Shared>();
    shared->convert = SDL_NewAudioStream(AUDIO_S16SYS, static_cast<Uint8>(channels), sampleRate, deviceFormat,
                                         static_cast<Uint8>(deviceChannels), deviceRate);
    if (!shared->convert)
        return nullptr;
    shared->channels = channels;
    shared->sampleRate = sampleRate;
    shared->deviceRate = deviceRate;
    shared->deviceFrameBytes = SDL_AUDIO_BITSIZE(deviceFormat) / 8 * deviceChannels;
    shared->silence.assign(static_cast<std::size_t>(shared->deviceFrameBytes) * 1024, 0);
    // Zero marks the buffer as not the mixer's to free; it belongs to the silence vector.
    shared->chunk.allocated = 0;
    shared->chunk.abuf = shared->silence.data();
    shared->chunk.alen = static_cast<Uint32>(shared->silence.size());
    shared->chunk.volume = MIX_MAX_VOLUME;
    shared->channel = Mix_PlayChannel(-1, &shared->chunk, -1);
    if (shared->channel < 0)
        return nullptr;
    if (!Mix_RegisterEffect(shared->channel, &Shared::Fill, &Shared::Done, shared.get())) {
        // The channel already loops a chunk that lives inside shared, so it must stop before
        // shared is destroyed on return.
        Mix_HaltChannel(shared->channel);
        return nullptr;
    }
    return std::unique_ptr<SdlMixerAudioStream>(new SdlMixerAudioStream(std::move(shared)));
}

SdlMixerAudioStream::SdlMixerAudioStream(std::unique_ptr<Shared> shared) : shared_(std::move(shared)) {}

SdlMixerAudioStream::~SdlMixerAudioStream() {
    bool halted = false;
    {
        // The lock ends with this block because halting calls Done, which takes the same mutex on
        // this thread and would deadlock.
        std::lock_guard lock(shared_->mutex);
        halted = shared_->halted;
    }
    // Halting runs Done on this thread, under the device lock: no Fill comes after it.
    if (!halted)
        Mix_HaltChannel(shared_->channel);
}

void SdlMixerAudioStream::Queue(const std::int16_t* samples, std::size_t frames) {
    std::lock_guard lock(shared_->mutex);
    if (shared_->halted || frames == 0)
        return;
    const std::size_t bytes = frames * static_cast<std::size_t>(shared_->channels) * sizeof(std::int16_t);
    // Frames count only once the converter has accepted them; 480 stereo frames are 1920 bytes.
    if (SDL_AudioStreamPut(shared_->convert, samples, static_cast<int>(bytes)) == 0)
        shared_->queued += frames;
}

void SdlMixerAudioStream::Clear() {
    std::lock_guard lock(shared_->mutex);
    // Converter and both counters are reset under one lock, so no reader sees an old position
    // against an emptied queue.
    SDL_AudioStreamClear(shared_->convert);
    shared_->queued = 0;
    shared_->playedBytes = 0;
}

void SdlMixerAudioStream::SetPaused(bool paused) {
    std::lock_guard lock(shared_->mutex);
    shared_->paused = paused;
}

void SdlMixerAudioStream::SetVolume(float volume) {
    bool halted = false;
    {
        // The flag is copied out so that the mixer is not called while holding the mutex Fill
        // waits for.
        std::lock_guard lock(shared_->mutex);
        halted = shared_->halted;
    }
    if (!halted)
        Mix_Volume(shared_->channel, static_cast<int>(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

std::uint64_t SdlMixerAudioStream::PlayedFrames() const {
    std::lock_guard lock(shared_->mutex);
    // The cap keeps the position from passing what was queued.
    return std::min(shared_->queued, shared_->Played());
}

std::uint64_t SdlMixerAudioStream::QueuedFrames() const {
    std::lock_guard lock(shared_->mutex);
    // The same cap keeps this unsigned subtraction from wrapping: 1000 queued and 400 played leave
    // 600.
    return shared_->queued - std::min(shared_->queued, shared_->Played());
}
