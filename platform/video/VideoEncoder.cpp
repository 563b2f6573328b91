/*
 * Writes an mp4 from RGBA pictures and, if asked for, 16-bit sound. Open must succeed first; it
 * builds the encoders and writes the header. AddFrame and AddSound then convert their input and
 * pass it through State::Send, which encodes it and hands the packets to the muxer. Finish drains
 * both encoders and writes the trailer, without which the mp4 has no index. Picture and sound
 * times are plain counters, so timing follows from how much was added and not from when.
 */
#include "platform/video/VideoEncoder.h"

#include "platform/video/AvErrorText.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <vector>

struct VideoEncoder::State {
    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    AVStream* stream = nullptr;
    SwsContext* scale = nullptr;
    AVFrame* frame = nullptr;
    AVPacket* packet = nullptr;
    // Number of the next picture, which is also its time in units of 1/fps.
    std::int64_t next = 0;
    bool headerWritten = false;
    AVCodecContext* audio = nullptr;
    AVStream* audioStream = nullptr;
    SwrContext* resample = nullptr;
    AVFrame* audioFrame = nullptr;
    std::vector<std::int16_t> pending; // samples short of a whole encoder frame
    // Samples per channel encoded so far, used as the time of the next sound frame in units of
    // 1/sampleRate.
    std::int64_t audioNext = 0;
    ~State() {
        swr_free(&resample);
        av_frame_free(&audioFrame);
        avcodec_free_context(&audio);
        sws_freeContext(scale);
        av_frame_free(&frame);
        av_packet_free(&packet);
        avcodec_free_context(&codec);
        // The output file is closed through the context, so this must come before the context is
        // freed. No trailer is written here; that takes Finish.
        if (format) {
            if (format->pb)
                avio_closep(&format->pb);
            avformat_free_context(format);
        }
    }
    // Sends a frame (or the end, with null) and writes every packet that comes out.
    bool Send(AVFrame* input, std::string& error) { return Send(codec, stream, input, error); }
    // Serves both encoders, with the one packet shared between them.
    bool Send(AVCodecContext* encoder, AVStream* to, AVFrame* input, std::string& error) {
        int code = avcodec_send_frame(encoder, input);
        if (code < 0) {
            error = "cannot encode: " + AvErrorText(code);
            return false;
        }
        while ((code = avcodec_receive_packet(encoder, packet)) >= 0) {
            // The muxer may choose its own time base when the header is written. Picture 3 at 1/25
            // becomes 1536 if the stream then uses 1/12800.
            av_packet_rescale_ts(packet, encoder->time_base, to->time_base);
            packet->stream_index = to->index;
            // Takes over the packet's data and leaves it blank, so it can be reused without an
            // unref. The muxer orders picture and sound packets by time.
            code = av_interleaved_write_frame(format, packet);
            if (code < 0) {
                error = "cannot write: " + AvErrorText(code);
                return false;
            }
        }
        // Both codes are normal ends: the encoder wants more input, or it has been drained after a
        // null frame.
        return code == AVERROR(EAGAIN) || code == AVERROR_EOF;
    }
    // Encodes `frames` frames from the front of `pending`.
    bool EncodeSound(int frames, std::string& error) {
        // The encoder may still hold a reference to the buffer of the last frame; this gives the
        // frame a new one in that case.
        if (av_frame_make_writable(audioFrame) < 0) {
            error = "out of memory";
            return false;
        }
        audioFrame->nb_samples = frames;
        const std::uint8_t* in[1] = {reinterpret_cast<const std::uint8_t*>(pending.data())};
        // Only the sample format changes and not the rate, so the same number of samples must come
        // out as went in.
        if (swr_convert(resample, audioFrame->data, frames, in, frames) != frames) {
            error = "cannot convert the sound";
            return false;
        }
        // Removes single values and not frames: 1024 stereo frames are 2048 entries.
        pending.erase(pending.begin(),
                      pending.begin() + static_cast<std::ptrdiff_t>(frames) * audio->ch_layout.nb_channels);
        audioFrame->pts = audioNext;
        audioNext += frames;
        return Send(audio, audioStream, audioFrame, error);
    }
    bool OpenSound(int sampleRate, int channels, std::string& error) {
        const AVCodec* encoder = avcodec_find_encoder(AV_CODEC_ID_AAC);
        audioStream = avformat_new_stream(format, nullptr);
        audio = encoder ? avcodec_alloc_context3(encoder) : nullptr;
        audioFrame = av_frame_alloc();
        if (!encoder || !audioStream || !audio || !audioFrame) {
            error = encoder ? "out of memory" : "no AAC encoder";
            return false;
        }
        av_channel_layout_default(&audio->ch_layout, channels);
        audio->sample_rate = sampleRate;
        // FFmpeg's AAC encoder takes planar float, hence the conversion from interleaved 16-bit
        // set up below.
        audio->sample_fmt = AV_SAMPLE_FMT_FLTP;
        audio->bit_rate = 64'000 * channels;
        audio->time_base = {1, sampleRate};
        audio->thread_count = 1;
        audio->flags |= AV_CODEC_FLAG_BITEXACT;
        // Containers such as mp4 keep the codec setup in their header, and the encoder has to know
        // this before it opens.
        if (format->oformat->flags & AVFMT_GLOBALHEADER)
            audio->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        int code = avcodec_open2(audio, encoder, nullptr);
        if (code < 0) {
            error = "cannot open the sound encoder: " + AvErrorText(code);
            return false;
        }
        // Copied after opening, because the encoder fills in its setup data only then.
        avcodec_parameters_from_context(audioStream->codecpar, audio);
        audioStream->time_base = audio->time_base;
        if (swr_alloc_set_opts2(&resample, &audio->ch_layout, AV_SAMPLE_FMT_FLTP, sampleRate,
                                &audio->ch_layout, AV_SAMPLE_FMT_S16, sampleRate, 0, nullptr) < 0 ||
            swr_init(resample) < 0) {
            error = "cannot convert the sound";
            return false;
        }
        audioFrame->format = AV_SAMPLE_FMT_FLTP;
        av_channel_layout_copy(&audioFrame->ch_layout, &audio->ch_layout);
        audioFrame->sample_rate = sampleRate;
        // The frame size is known once the encoder is open. Format, layout and size must be set
        // before the buffer is allocated from them.
        audioFrame->nb_samples = audio->frame_size;
        if (av_frame_get_buffer(audioFrame, 0) < 0) {
            error = "out of memory";
            return false;
        }
        return true;
    }
};

VideoEncoder::VideoEncoder() = default;
// Defined here because destroying the state needs the complete State type.
VideoEncoder::~VideoEncoder() = default;

// Starts from a fresh State and drops an earlier one. A sampleRate above 0 asks for sound, and
// then channels must be 1 or 2.
bool VideoEncoder::Open(const std::string& path, int width, int height, int fps, std::string& error,
                        int sampleRate, int channels) {
    state_ = std::make_unique<State>();
    State& s = *state_;
    av_log_set_level(AV_LOG_ERROR); // the encoders report their settings otherwise
    int code = avformat_alloc_output_context2(&s.format, nullptr, "mp4", path.c_str());
    if (code < 0 || !s.format) {
        error = "cannot create " + path + ": " + AvErrorText(code);
        return false;
    }
    const AVCodec* codec = avcodec_find_encoder_by_name("libx264");
    // MPEG-4 stands in when this FFmpeg build has no libx264.
    if (!codec)
        codec = avcodec_find_encoder(AV_CODEC_ID_MPEG4);
    if (!codec) {
        error = "no video encoder";
        return false;
    }
    s.stream = avformat_new_stream(s.format, nullptr);
    s.codec = avcodec_alloc_context3(codec);
    if (!s.stream || !s.codec) {
        error = "out of memory";
        return false;
    }
    s.codec->width = width;
    s.codec->height = height;
    s.codec->time_base = {1, fps};
    s.codec->framerate = {fps, 1};
    s.codec->pix_fmt = AV_PIX_FMT_YUV420P;
    // At most two seconds between keyframes, 50 pictures at 25 fps, which limits how far a player
    // must decode after a seek.
    s.codec->gop_size = fps * 2;
    // Without B-frames, packets leave the encoder in display order.
    s.codec->max_b_frames = 0;
    // One thread and exact arithmetic, so the file is the same on every machine and run.
    s.codec->thread_count = 1;
    s.codec->flags |= AV_CODEC_FLAG_BITEXACT;
    if (s.format->oformat->flags & AVFMT_GLOBALHEADER)
        s.codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    AVDictionary* options = nullptr;
    // Preset and crf are options of the H.264 encoder; the fallback gets a fixed bit rate instead.
    if (codec->id == AV_CODEC_ID_H264) {
        av_dict_set(&options, "preset", "veryfast", 0);
        av_dict_set(&options, "crf", "26", 0);
    } else {
        s.codec->bit_rate = 1'000'000;
    }
    code = avcodec_open2(s.codec, codec, &options);
    av_dict_free(&options);
    if (code < 0) {
        error = "cannot open the encoder: " + AvErrorText(code);
        return false;
    }
    avcodec_parameters_from_context(s.stream->codecpar, s.codec);
    s.stream->time_base = s.codec->time_base;
    s.stream->avg_frame_rate = {fps, 1};
    s.format->flags |= AVFMT_FLAG_BITEXACT;
    if (sampleRate > 0 && (channels < 1 || channels > 2)) {
        error = "sound needs 1 or 2 channels";
        return false;
    }
    if (sampleRate > 0 && !s.OpenSound(sampleRate, channels, error))
        return false;
    // The file is created only after the encoders have opened, so a refused setting doesn't
    // overwrite an existing one. Both streams must exist before the header is written.
    if ((code = avio_open(&s.format->pb, path.c_str(), AVIO_FLAG_WRITE)) < 0) {
        error = "cannot write " + path + ": " + AvErrorText(code);
        return false;
    }
    AVDictionary* muxOptions = nullptr;
    av_dict_set(&muxOptions, "fflags", "+bitexact", 0);
    code = avformat_write_header(s.format, &muxOptions);
    av_dict_free(&muxOptions);
    if (code < 0) {
        error = "cannot write the header: " + AvErrorText(code);
        return false;
    }
    s.headerWritten = true;
    s.frame = av_frame_alloc();
    s.packet = av_packet_alloc();
    if (!s.frame || !s.packet) {
        error = "out of memory";
        return false;
    }
    s.frame->format = s.codec->pix_fmt;
    s.frame->width = width;
    s.frame->height = height;
    if (av_frame_get_buffer(s.frame, 0) < 0) {
        error = "out of memory";
        return false;
    }
    // Same size on both sides: only the colours are converted.
    s.scale = sws_getContext(width, height, AV_PIX_FMT_RGBA, width, height, AV_PIX_FMT_YUV420P,
                             SWS_BILINEAR | SWS_BITEXACT, nullptr, nullptr, nullptr);
    if (!s.scale) {
        error = "cannot convert pictures";
        return false;
    }
    return true;
}

// Expects width * height * 4 bytes in rows without padding. The pixels are converted during the
// call, so the caller may reuse the buffer afterwards.
bool VideoEncoder::AddFrame(const std::uint8_t* rgba, std::string& error) {
    if (!state_ || !state_->headerWritten) {
        error = "not open";
        return false;
    }
    State& s = *state_;
    if (av_frame_make_writable(s.frame) < 0) {
        error = "out of memory";
        return false;
    }
    const std::uint8_t* planes[1] = {rgba};
    const int strides[1] = {s.codec->width * 4};
    sws_scale(s.scale, planes, strides, 0, s.codec->height, s.frame->data, s.frame->linesize);
    s.frame->pts = s.next++;
    return s.Send(s.frame, error);
}

// Here frames counts samples per channel, so samples must hold frames * channels values. They are
// copied, and whatever doesn't fill an encoder frame waits for the next call.
bool VideoEncoder::AddSound(const std::int16_t* samples, std::size_t frames, std::string& error) {
    if (!state_ || !state_->headerWritten || !state_->audio) {
        error = "not open for sound";
        return false;
    }
    State& s = *state_;
    const int channels = s.audio->ch_layout.nb_channels;
    s.pending.insert(s.pending.end(), samples, samples + frames * static_cast<std::size_t>(channels));
    // With a frame size of 1024 in stereo, adding 1500 frames puts 3000 values in pending; one
    // pass takes 2048, and 952 stay.
    while (s.pending.size() >= static_cast<std::size_t>(s.audio->frame_size) * channels)
        if (!s.EncodeSound(s.audio->frame_size, error))
            return false;
    return true;
}

bool VideoEncoder::Finish(std::string& error) {
    if (!state_ || !state_->headerWritten) {
        error = "not open";
        return false;
    }
    State& s = *state_;
    if (!s.Send(nullptr, error))
        return false;
    if (s.audio) {
        // The last frame may be shorter than the others: 952 stereo values left over make 476. It
        // has to go in before the null frame, after which the encoder takes no more input.
        const int rest = static_cast<int>(s.pending.size()) / s.audio->ch_layout.nb_channels;
        if ((rest > 0 && !s.EncodeSound(rest, error)) || !s.Send(s.audio, s.audioStream, nullptr, error))
            return false;
    }
    const int code = av_write_trailer(s.format);
    if (code < 0) {
        error = "cannot finish: " + AvErrorText(code);
        return false;
    }
    // Closes the file and frees the encoders; later calls then report that nothing is open.
    state_.reset();
    return true;
}
