/*
 * Clips come from memory or the clip folder into clips_, and each play puts a clip's chunk on a
 * free mixer channel. voices_ remembers, per source address, which channel and chunk were started,
 * and later calls act on a channel only after Sounding confirms it still plays that chunk. When
 * the device fails to open, open_ stays false: clips are still handed out, but without samples,
 * and starting them does nothing.
 */
#include "platform/audio/SdlMixerAudioBackend.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <filesystem>

#include "platform/audio/SdlMixerAudioStream.h"
#include "platform/engine/Log.h"
#include "platform/engine/components/AudioSource.h"

namespace {
// Clip names come from scene and bundle data: a name may not leave the clip folder.
bool IsPlainName(std::string_view name) {
    // A leading dot is refused, which covers "." and ".."; the character list below has no slash,
    // so "a/b" fails as well.
    if (name.empty() || name.size() > 200 || name.front() == '.')
        return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
               c == '_' || c == '.' || c == ' ';
    });
}
} // namespace

SdlMixerAudioBackend::SdlMixerAudioBackend(std::string clipFolder) : folder_(std::move(clipFolder)) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::Info(std::string("Audio: no output device (") + SDL_GetError() + "); sounds are silent");
        return;
    }
    Mix_Init(MIX_INIT_OGG);
    // A failure here undoes the two earlier initialisations itself, because the destructor returns
    // early while open_ is false.
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        Log::Info(std::string("Audio: no output device (") + Mix_GetError() + "); sounds are silent");
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    // The device may settle on other values than those requested, so clip lengths and streams are
    // worked out from what it reports.
    Uint16 format = 0;
    Mix_QuerySpec(&frequency_, &format, &channels_);
    bytesPerSample_ = SDL_AUDIO_BITSIZE(format) / 8;
    format_ = format;
    Mix_AllocateChannels(kChannels);
    open_ = true;
}

SdlMixerAudioBackend::~SdlMixerAudioBackend() {
    if (!open_)
        return;
    // Channels stop first, so that no channel is reading a chunk when clips_ lets go of it.
    Mix_HaltChannel(-1);
    clips_.clear(); // frees the chunks before the device closes
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// Takes ownership of the chunk. A null chunk gives a clip with a name, no samples and length 0,
// which StartVoice declines to play.
std::shared_ptr<AudioClip> SdlMixerAudioBackend::MakeClip(const std::string& name, void* chunk) {
    auto clip = std::make_shared<AudioClip>();
    clip->name = name;
    if (chunk) {
        auto* c = static_cast<Mix_Chunk*>(chunk);
        // The loaded chunk is already in the device's format, so its bytes convert straight to
        // seconds: 176400 bytes at 2 channels of 2 bytes are 44100 frames, 1 second at 44100 Hz.
        double frameBytes = static_cast<double>(channels_ * bytesPerSample_);
        clip->length = frequency_ > 0 ? static_cast<float>(c->alen / frameBytes / frequency_) : 0;
        clip->samples =
            std::shared_ptr<void>(chunk, [](void* p) { Mix_FreeChunk(static_cast<Mix_Chunk*>(p)); });
    }
    return clip;
}

std::shared_ptr<AudioClip> SdlMixerAudioBackend::AddClip(const std::string& name,
                                                         const std::vector<uint8_t>& bytes) {
    Mix_Chunk* chunk = nullptr;
    if (open_ && !bytes.empty()) {
        // The final 1 makes the mixer close the memory reader. Decoding fills a buffer of the
        // chunk's own, so the bytes need to live only until the call returns.
        chunk = Mix_LoadWAV_RW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1);
        if (!chunk)
            Log::Warning("Audio clip " + name + " cannot be decoded: " + Mix_GetError());
    }
    auto clip = MakeClip(name, chunk);
    // Replaces a clip already registered under this name; an undecodable one is stored too, as a
    // silent clip.
    clips_[name] = clip;
    return clip;
}

std::shared_ptr<AudioClip> SdlMixerAudioBackend::LoadClip(std::string_view name) {
    // Registered clips are looked up before the name check, so a bundle path with slashes is found
    // here although IsPlainName would refuse it.
    if (auto it = clips_.find(name); it != clips_.end())
        return it->second;
    std::string found;
    if (IsPlainName(name)) {
        // For "click" this tries click, click.ogg and click.wav in that order; the empty suffix
        // serves names that already carry their extension.
        for (const char* suffix : {"", ".ogg", ".wav"}) {
            std::string path = folder_ + "/" + std::string(name) + suffix;
            std::error_code ec;
            if (std::filesystem::is_regular_file(path, ec)) {
                found = path;
                break;
            }
        }
    }
    if (found.empty()) {
        // The warning comes once per name, but the silent clip is not cached, so a later call
        // searches the folder again.
        if (missing_.emplace(name).second)
            Log::Warning("Audio clip not found: " + std::string(name));
        return MakeClip(std::string(name), nullptr);
    }
    Mix_Chunk* chunk = open_ ? Mix_LoadWAV(found.c_str()) : nullptr;
    if (open_ && !chunk)
        Log::Warning("Audio clip " + std::string(name) + " cannot be decoded: " + Mix_GetError());
    auto clip = MakeClip(std::string(name), chunk);
    // A file that could not be decoded is cached as well, so it is neither read nor warned about
    // again.
    clips_.emplace(std::string(name), clip);
    return clip;
}

// The mixer reuses finished channels, so the number alone proves nothing: the chunk must match
// too. Mix_Playing also counts paused channels, which is what lets UnPause and Stop reach them.
bool SdlMixerAudioBackend::Sounding(const Voice& voice) const {
    return open_ && voice.channel >= 0 && Mix_Playing(voice.channel) &&
           Mix_GetChunk(voice.channel) == static_cast<const Mix_Chunk*>(voice.chunk);
}

int SdlMixerAudioBackend::StartVoice(const AudioClip& clip, bool loop) const {
    if (!open_ || !clip.samples)
        return -1;
    // The first -1 asks for any free channel; the last argument counts repeats, -1 being endless.
    // The result is -1 when all channels are busy.
    return Mix_PlayChannel(-1, static_cast<Mix_Chunk*>(clip.samples.get()), loop ? -1 : 0);
}

void SdlMixerAudioBackend::ApplyVolume(const AudioSource& source, const Voice& voice) const {
    if (!Sounding(voice))
        return;
    // The product is clamped before scaling to the mixer's 0 to 128: volume 0.5 with scale 0.5
    // gives 32, and 1 with scale 1.5 stays at 128.
    float v = source.mute ? 0 : std::clamp(source.volume * voice.volumeScale, 0.0f, 1.0f);
    Mix_Volume(voice.channel, static_cast<int>(v * MIX_MAX_VOLUME));
}

// Replaces the source's main clip and leaves its one-shots running.
void SdlMixerAudioBackend::Play(const AudioSource& source, const AudioClip& clip) {
    SourceVoices& voices = voices_[&source];
    if (Sounding(voices.main))
        Mix_HaltChannel(voices.main.channel);
    voices.main = {StartVoice(clip, source.loop), clip.samples.get(), 1};
    // Assigning this may drop the last reference to the previous chunk, hence the halt before it.
    voices.mainSamples = clip.samples;
    ApplyVolume(source, voices.main);
}

void SdlMixerAudioBackend::PlayOneShot(const AudioSource& source, const AudioClip& clip, float volumeScale) {
    SourceVoices& voices = voices_[&source];
    // Finished one-shots are pruned here, which keeps the list from growing with every shot.
    std::erase_if(voices.oneShots, [&](const Voice& v) { return !Sounding(v); });
    Voice voice{StartVoice(clip, false), clip.samples.get(), volumeScale};
    if (voice.channel < 0)
        return;
    voices.oneShots.push_back(voice);
    ApplyVolume(source, voice);
}

void SdlMixerAudioBackend::Pause(const AudioSource& source) {
    auto it = voices_.find(&source);
    if (it == voices_.end())
        return;
    if (Sounding(it->second.main))
        Mix_Pause(it->second.main.channel);
    for (const Voice& v : it->second.oneShots) {
        if (Sounding(v))
            Mix_Pause(v.channel);
    }
}

void SdlMixerAudioBackend::UnPause(const AudioSource& source) {
    auto it = voices_.find(&source);
    if (it == voices_.end())
        return;
    if (Sounding(it->second.main))
        Mix_Resume(it->second.main.channel);
    for (const Voice& v : it->second.oneShots) {
        if (Sounding(v))
            Mix_Resume(v.channel);
    }
}

void SdlMixerAudioBackend::Stop(const AudioSource& source) {
    auto it = voices_.find(&source);
    if (it == voices_.end())
        return;
    if (Sounding(it->second.main))
        Mix_HaltChannel(it->second.main.channel);
    for (const Voice& v : it->second.oneShots) {
        if (Sounding(v))
            Mix_HaltChannel(v.channel);
    }
    // Dropping the record also drops mainSamples, so Refresh has nothing left to restart as a
    // loop.
    voices_.erase(it);
}

void SdlMixerAudioBackend::Refresh(const AudioSource& source) {
    auto it = voices_.find(&source);
    if (it == voices_.end())
        return;
    SourceVoices& voices = it->second;
    // The mixer cannot change the loop flag of a sounding channel: a clip that
    // was set to loop after it started is restarted when it runs out.
    if (source.loop && voices.mainSamples && !Sounding(voices.main) && source.isPlaying()) {
        // StartVoice reads only the samples, so a bare clip around the retained chunk is enough,
        // even if the source's clip has since changed.
        AudioClip again;
        again.samples = voices.mainSamples;
        voices.main = {StartVoice(again, true), voices.mainSamples.get(), 1};
    }
    ApplyVolume(source, voices.main);
    for (const Voice& v : voices.oneShots)
        ApplyVolume(source, v);
}

int SdlMixerAudioBackend::SoundingChannels(const AudioSource& source) const {
    auto it = voices_.find(&source);
    if (it == voices_.end())
        return 0;
    int n = Sounding(it->second.main) ? 1 : 0;
    for (const Voice& v : it->second.oneShots)
        n += Sounding(v) ? 1 : 0;
    return n;
}

std::unique_ptr<AudioStream> SdlMixerAudioBackend::OpenStream(int sampleRate, int channels) {
    if (!open_)
        return nullptr;
    // The stream converts to the device's actual format itself, so it is given the queried values
    // rather than the requested ones.
    std::unique_ptr<AudioStream> stream =
        SdlMixerAudioStream::Open(sampleRate, channels, frequency_, format_, channels_);
    if (!stream)
        Log::Warning("Audio: no stream of " + std::to_string(sampleRate) + " Hz, " +
                     std::to_string(channels) + " channels (" + Mix_GetError() + "); the video plays silent");
    return stream;
}
