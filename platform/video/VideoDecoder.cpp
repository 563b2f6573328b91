/*
 * Runs a decoding thread that the owner steers through a few flags and empties through two queues.
 * Run opens the file, publishes info_, then loops: wait for work, serve a seek, or decode one step
 * towards the next picture, handling sound packets as they turn up between the picture packets.
 * The owner sets stop_, running_, seekTo_ and soundWanted_ and takes frames and sound, with mutex_
 * guarding what both sides touch. FFmpeg objects live in a Media local to Run, so they are used by
 * that thread alone and need no lock. Decoding and conversion happen outside the lock, so the
 * owner's calls don't wait for them.
 */
#include "platform/video/VideoDecoder.h"

#include "platform/video/AvErrorText.h"

#include <algorithm>
#include <cmath>
#include <utility>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

namespace {

// Owners of the FFmpeg objects of one run.
struct Media {
    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    SwsContext* scale = nullptr;
    AVPacket* packet = nullptr;
    AVFrame* decoded = nullptr;
    int stream = -1;
    AVCodecContext* audio = nullptr;
    SwrContext* resample = nullptr;
    int audioStream = -1;
    int audioChannels = 0;
    int audioRate = 0; // of the samples that come out
    // The FFmpeg free functions accept null, so a Media filled only in part can be destroyed on an
    // early return.
    ~Media() {
        swr_free(&resample);
        avcodec_free_context(&audio);
        sws_freeContext(scale);
        av_frame_free(&decoded);
        av_packet_free(&packet);
        avcodec_free_context(&codec);
        avformat_close_input(&format);
    }
};

// Opens the file's first audio stream for decoding to 16-bit mono or stereo at `rate` (0: its
// own); a file without one, or with one that cannot be decoded, plays silent.
void OpenSound(Media& m, int rate) {
    const AVCodec* codec = nullptr;
    // m.stream is passed as the related stream, so the picture stream must have been chosen
    // before.
    const int index = av_find_best_stream(m.format, AVMEDIA_TYPE_AUDIO, -1, m.stream, &codec, 0);
    if (index < 0 || !codec)
        return;
    // Decoder and resampler stay in locals until both work. On failure m.audio remains null, and
    // that is the test for sound; m.audioRate may already be set by then.
    AVCodecContext* audio = avcodec_alloc_context3(codec);
    if (!audio || avcodec_parameters_to_context(audio, m.format->streams[index]->codecpar) < 0 ||
        avcodec_open2(audio, codec, nullptr) < 0 || audio->sample_rate <= 0 ||
        audio->ch_layout.nb_channels <= 0) {
        avcodec_free_context(&audio);
        return;
    }
    AVChannelLayout out{};
    // More than two channels are mixed down: 6 become 2, while 1 stays 1.
    av_channel_layout_default(&out, std::min(audio->ch_layout.nb_channels, 2));
    SwrContext* resample = nullptr;
    m.audioRate = rate > 0 ? rate : audio->sample_rate;
    if (swr_alloc_set_opts2(&resample, &out, AV_SAMPLE_FMT_S16, m.audioRate, &audio->ch_layout,
                            audio->sample_fmt, audio->sample_rate, 0, nullptr) < 0 ||
        swr_init(resample) < 0) {
        swr_free(&resample);
        avcodec_free_context(&audio);
        return;
    }
    m.audio = audio;
    m.resample = resample;
    m.audioStream = index;
    m.audioChannels = out.nb_channels;
}

} // namespace

VideoDecoder::VideoDecoder(std::string path, bool soundWanted, int soundRate)
    : path_(std::move(path)), soundRate_(soundRate), soundWanted_(soundWanted) {
    // Started in the body, when the other members are initialised, because Run uses them at once.
    thread_ = std::thread([this] { Run(); });
}

// The flag is set under the lock so the thread can't miss it between testing its condition and
// going to sleep. The join waits for the decoding step in progress and must come before the
// members Run uses are destroyed.
VideoDecoder::~VideoDecoder() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

std::optional<VideoDecoder::Info> VideoDecoder::Opened() const {
    std::lock_guard lock(mutex_);
    return info_;
}

// An error after opening leaves info_ set, so Opened and Failure can both have a value.
std::optional<std::string> VideoDecoder::Failure() const {
    std::lock_guard lock(mutex_);
    return failure_;
}

// Pausing takes effect at the wait in Run, so a frame whose decoding is under way may still be
// queued. A seek is served while paused, but the frames after it are decoded only once running
// again.
void VideoDecoder::SetRunning(bool running) {
    {
        std::lock_guard lock(mutex_);
        running_ = running;
    }
    wake_.notify_all();
}

void VideoDecoder::Seek(std::int64_t index) {
    {
        std::lock_guard lock(mutex_);
        // Clamped to 0 because a negative seekTo_ means that no seek is pending. A second call
        // before the thread gets to the first simply replaces it.
        seekTo_ = std::max<std::int64_t>(index, 0);
        queue_.clear();
        sound_.clear();
        endOfStream_ = false;
    }
    wake_.notify_all();
}

// Leaves index and seconds untouched when the queue is empty.
bool VideoDecoder::Front(std::int64_t& index, double& seconds) const {
    std::lock_guard lock(mutex_);
    if (queue_.empty())
        return false;
    index = queue_.front().index;
    seconds = queue_.front().seconds;
    return true;
}

// Returns a default Frame with empty rgba when nothing is queued. Otherwise it wakes the thread,
// which may have been waiting for room: with kQueued at 3, a full queue drops to 2 and decoding
// can go on.
VideoDecoder::Frame VideoDecoder::Pop() {
    Frame frame;
    {
        std::lock_guard lock(mutex_);
        if (queue_.empty())
            return frame;
        frame = std::move(queue_.front());
        queue_.pop_front();
    }
    wake_.notify_all();
    return frame;
}

// No wake-up is needed, as the wait in Run doesn't depend on this flag.
void VideoDecoder::SetSoundWanted(bool wanted) {
    std::lock_guard lock(mutex_);
    soundWanted_ = wanted;
    if (!wanted)
        sound_.clear();
}

// Sound has no limit of its own; what holds it back is that Run stops reading while the picture
// queue is full.
std::deque<VideoDecoder::Sound> VideoDecoder::TakeSound() {
    std::lock_guard lock(mutex_);
    return std::exchange(sound_, {});
}

// A pending seek counts as unfinished, since more frames may follow it. A failure doesn't set
// endOfStream_, so it has to be checked through Failure.
bool VideoDecoder::Finished() const {
    std::lock_guard lock(mutex_);
    return endOfStream_ && queue_.empty() && seekTo_ < 0;
}

void VideoDecoder::Run() {
    // Used as "return fail(...)", which also leaves Run and so ends the thread.
    auto fail = [this](std::string reason) {
        std::lock_guard lock(mutex_);
        failure_ = std::move(reason);
    };
    av_log_set_level(AV_LOG_ERROR); // failures come back as values and are logged by the player
    Media m;
    // Only plain files: a crafted file must not make the demuxer open other protocols.
    AVDictionary* options = nullptr;
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    int code = avformat_open_input(&m.format, path_.c_str(), nullptr, &options);
    av_dict_free(&options);
    if (code < 0)
        return fail("cannot open: " + AvErrorText(code));
    if ((code = avformat_find_stream_info(m.format, nullptr)) < 0)
        return fail("no stream information: " + AvErrorText(code));
    const AVCodec* codec = nullptr;
    m.stream = av_find_best_stream(m.format, AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
    if (m.stream < 0 || !codec)
        return fail("no video stream");
    AVStream* stream = m.format->streams[m.stream];
    m.codec = avcodec_alloc_context3(codec);
    if (!m.codec || avcodec_parameters_to_context(m.codec, stream->codecpar) < 0)
        return fail("cannot set up the decoder");
    m.codec->thread_count = 2;
    if ((code = avcodec_open2(m.codec, codec, nullptr)) < 0)
        return fail("cannot open the decoder: " + AvErrorText(code));
    if (m.codec->width <= 0 || m.codec->height <= 0)
        return fail("the video has no picture size");

    // Falls back from the average rate to r_frame_rate, then to 25, so the later divisions by the
    // frame rate never meet zero.
    AVRational rate = stream->avg_frame_rate.num > 0 ? stream->avg_frame_rate : stream->r_frame_rate;
    if (rate.num <= 0 || rate.den <= 0)
        rate = {25, 1};
    Info info;
    info.frameRate = av_q2d(rate);
    if (stream->nb_frames > 0) {
        info.frameCount = static_cast<std::uint64_t>(stream->nb_frames);
    } else {
        // Without a frame count from the container it is estimated from the duration, in stream
        // ticks or else in AV_TIME_BASE units: 10 s at 25 frames a second gives 250. With no
        // duration either, the count is 0, which here means unknown.
        const double seconds = stream->duration != AV_NOPTS_VALUE
                                   ? stream->duration * av_q2d(stream->time_base)
                               : m.format->duration > 0 ? m.format->duration / double(AV_TIME_BASE)
                                                        : 0;
        info.frameCount = static_cast<std::uint64_t>(std::llround(seconds * info.frameRate));
    }
    // Shrinks to fit and never enlarges, keeping the shape; sizes are rounded down to even
    // numbers, at least 2. 2560x1440 gets a factor of 0.5 and becomes 1280x720; 853x480 keeps 1.0
    // and becomes 852x480.
    const double fit =
        std::min({1.0, double(kMaxWidth) / m.codec->width, double(kMaxHeight) / m.codec->height});
    info.width = std::max(2, static_cast<int>(m.codec->width * fit) & ~1);
    info.height = std::max(2, static_cast<int>(m.codec->height * fit) & ~1);
    m.packet = av_packet_alloc();
    m.decoded = av_frame_alloc();
    if (!m.packet || !m.decoded)
        return fail("out of memory");
    OpenSound(m, soundRate_);
    if (m.audio) {
        info.audioRate = m.audioRate;
        info.audioChannels = m.audioChannels;
    }
    {
        std::lock_guard lock(mutex_);
        // Published once, after the sound is set up, so whoever sees a value sees the final sizes
        // and sound format.
        info_ = info;
    }
    const double timeBase = av_q2d(stream->time_base);
    // Times are counted from the picture stream's own start, which makes its first frame index 0.
    // Sound uses the same origin to stay in step with the picture.
    const std::int64_t start = stream->start_time != AV_NOPTS_VALUE ? stream->start_time : 0;
    const double startSeconds = start * timeBase;
    double seekSeconds = 0; // after a seek: sound before the target is dropped
    double soundEnd = 0;    // where the last sound ended, for frames without a time
    // Decodes what the audio decoder has ready (all of it at the end, after `packet` null).
    auto decodeSound = [&](AVPacket* packet) {
        // A packet the decoder refuses is skipped without failing the video. The null packet goes
        // on regardless, so the resampler's rest still comes out.
        if (avcodec_send_packet(m.audio, packet) < 0 && packet)
            return;
        AVFrame* frame = av_frame_alloc();
        while (frame && avcodec_receive_frame(m.audio, frame) >= 0) {
            Sound sound;
            const std::int64_t pts = frame->best_effort_timestamp;
            sound.seconds = pts != AV_NOPTS_VALUE
                                ? pts * av_q2d(m.format->streams[m.audioStream]->time_base) - startSeconds
                                : soundEnd;
            // Sizes count single values, so samples per channel are multiplied by the channels:
            // 1024 stereo samples take 2048 values.
            sound.samples.resize(
                static_cast<std::size_t>(swr_get_out_samples(m.resample, frame->nb_samples)) *
                m.audioChannels);
            std::uint8_t* out[1] = {reinterpret_cast<std::uint8_t*>(sound.samples.data())};
            const int got =
                swr_convert(m.resample, out, static_cast<int>(sound.samples.size() / m.audioChannels),
                            const_cast<const std::uint8_t**>(frame->extended_data), frame->nb_samples);
            av_frame_unref(frame);
            if (got <= 0)
                continue;
            sound.samples.resize(static_cast<std::size_t>(got) * m.audioChannels);
            soundEnd = sound.seconds + static_cast<double>(got) / m.audioRate;
            // Drops only blocks that end at or before the target. After a seek to 2.0 s, one from
            // 1.97 to 1.99 goes, while one from 1.99 to 2.01 is kept whole.
            if (soundEnd <= seekSeconds)
                continue;
            std::lock_guard lock(mutex_);
            // Checked again under the lock, because the owner may have seeked or turned sound off
            // while this block was being decoded.
            if (soundWanted_ && seekTo_ < 0)
                sound_.push_back(std::move(sound));
        }
        av_frame_free(&frame);
        if (packet)
            return;
        // The end: what the resampler still holds.
        Sound rest;
        rest.seconds = soundEnd;
        rest.samples.resize(static_cast<std::size_t>(swr_get_out_samples(m.resample, 0)) * m.audioChannels);
        std::uint8_t* out[1] = {reinterpret_cast<std::uint8_t*>(rest.samples.data())};
        const int got =
            rest.samples.empty()
                ? 0
                : swr_convert(m.resample, out, static_cast<int>(rest.samples.size() / m.audioChannels),
                              nullptr, 0);
        if (got <= 0)
            return;
        rest.samples.resize(static_cast<std::size_t>(got) * m.audioChannels);
        soundEnd += static_cast<double>(got) / m.audioRate;
        std::lock_guard lock(mutex_);
        if (soundWanted_ && seekTo_ < 0)
            sound_.push_back(std::move(rest));
    };
    std::int64_t dropBelow = 0; // after a seek: frames before the target are decoded, not shown
    std::int64_t nextIndex = 0;
    bool draining = false;

    for (;;) {
        std::int64_t seek = -1;
        {
            std::unique_lock lock(mutex_);
            // A stop or a seek gets through even when paused, at the end or with a full queue;
            // plain decoding needs all three to allow it.
            wake_.wait(lock, [this] {
                return stop_ || seekTo_ >= 0 || (running_ && !endOfStream_ && queue_.size() < kQueued);
            });
            if (stop_)
                return;
            // Takes the request and leaves -1 behind, so each seek is served once.
            std::swap(seek, seekTo_);
        }
        if (seek >= 0) {
            // Turns a frame number into stream ticks: frame 50 at 25 frames a second is 2 s, which
            // in a time base of 1/12800 is 25600 ticks after start.
            const std::int64_t target = start + static_cast<std::int64_t>(seek / info.frameRate / timeBase);
            // Lands on a keyframe at or before the target, as decoding can't begin in between.
            // dropBelow then discards the frames leading up to it.
            av_seek_frame(m.format, m.stream, target, AVSEEK_FLAG_BACKWARD);
            // Clears frames from the old position and also ends a drain, so the decoder accepts
            // packets again after the end was reached.
            avcodec_flush_buffers(m.codec);
            if (m.audio) {
                avcodec_flush_buffers(m.audio);
                seekSeconds = seek / info.frameRate;
            }
            dropBelow = seek;
            nextIndex = 0;
            draining = false;
            continue;
        }
        // Asks for a finished frame first and reads a packet only when the decoder has none. One
        // pass handles at most one packet, so a stop or seek is noticed soon.
        code = avcodec_receive_frame(m.codec, m.decoded);
        if (code == AVERROR(EAGAIN)) {
            if (draining)
                continue;
            code = av_read_frame(m.format, m.packet);
            if (code == AVERROR_EOF) {
                draining = true;
                // The end of the file isn't the end of the frames: the null packet makes the
                // decoder hand out those it still holds, and only then does it report AVERROR_EOF.
                avcodec_send_packet(m.codec, nullptr);
                if (m.audio)
                    decodeSound(nullptr);
            } else if (code < 0) {
                return fail("cannot read: " + AvErrorText(code));
            } else {
                if (m.packet->stream_index == m.audioStream && m.audio) {
                    bool wanted = false;
                    {
                        // The flag is copied so the lock isn't held during decoding, which locks
                        // the mutex itself to queue its result.
                        std::lock_guard lock(mutex_);
                        wanted = soundWanted_;
                    }
                    if (wanted)
                        decodeSound(m.packet);
                }
                if (m.packet->stream_index == m.stream &&
                    (code = avcodec_send_packet(m.codec, m.packet)) < 0 && code != AVERROR(EAGAIN)) {
                    av_packet_unref(m.packet);
                    return fail("cannot decode: " + AvErrorText(code));
                }
                av_packet_unref(m.packet);
            }
            continue;
        }
        if (code == AVERROR_EOF) {
            std::lock_guard lock(mutex_);
            // Keeps the thread in the wait above until a seek or the destructor.
            endOfStream_ = true;
            continue;
        }
        if (code < 0)
            return fail("cannot decode: " + AvErrorText(code));

        const std::int64_t pts = m.decoded->best_effort_timestamp;
        // The index comes from the frame's time, so it stays right after a seek: 25600 ticks past
        // start at 1/12800 and 25 frames a second give 50. A frame without a time takes the number
        // after the previous one.
        const std::int64_t index =
            pts != AV_NOPTS_VALUE ? std::llround((pts - start) * timeBase * info.frameRate) : nextIndex;
        nextIndex = index + 1;
        if (index < dropBelow) {
            av_frame_unref(m.decoded);
            continue;
        }
        // Reuses the scaler while the input size and format stay the same and builds a new one if
        // they change within the stream. The output size is fixed by info.
        m.scale = sws_getCachedContext(m.scale, m.decoded->width, m.decoded->height,
                                       static_cast<AVPixelFormat>(m.decoded->format), info.width, info.height,
                                       AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr, nullptr, nullptr);
        if (!m.scale)
            return fail("cannot convert the picture");
        Frame frame;
        frame.index = index;
        // Taken from the index and not from the timestamp, so frame times lie on an even grid:
        // index 75 at 25 frames a second is 3.0 s.
        frame.seconds = index / info.frameRate;
        frame.width = info.width;
        frame.height = info.height;
        frame.rgba.resize(static_cast<std::size_t>(info.width) * info.height * 4);
        std::uint8_t* planes[4] = {frame.rgba.data(), nullptr, nullptr, nullptr};
        // Rows are packed without padding, 4 bytes a pixel: 1280 pixels make 5120 bytes.
        int strides[4] = {info.width * 4, 0, 0, 0};
        sws_scale(m.scale, m.decoded->data, m.decoded->linesize, 0, m.decoded->height, planes, strides);
        av_frame_unref(m.decoded);
        std::lock_guard lock(mutex_);
        // A seek that came in during the conversion has already cleared the queue; this frame
        // belongs to the old position and must not follow it.
        if (seekTo_ < 0)
            queue_.push_back(std::move(frame));
    }
}
