/*
 * Decodes a whole sound file in one blocking call. ReadMono opens the file, sets up decoder and
 * resampler, then feeds packets one by one and lets Reading::Drain append the converted samples to
 * the caller's vector. At the end the decoder is drained before the resampler, since the decoder's
 * last frames still pass through it. Reading owns the FFmpeg objects, so an early return releases
 * them. After a failure the vector may hold the samples converted so far.
 */
#include "platform/video/SoundFileReader.h"

#include "platform/video/AvErrorText.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswresample/swresample.h>
}

namespace {

struct Reading {
    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    SwrContext* resample = nullptr;
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    ~Reading() {
        av_frame_free(&frame);
        av_packet_free(&packet);
        swr_free(&resample);
        avcodec_free_context(&codec);
        avformat_close_input(&format);
    }
    // Converts every frame the decoder has ready and appends it.
    bool Drain(std::vector<std::int16_t>& samples) {
        while (avcodec_receive_frame(codec, frame) >= 0) {
            // An upper bound that counts samples still buffered in the resampler, so the vector
            // grows by this much first and is cut to the real count below.
            const int room = swr_get_out_samples(resample, frame->nb_samples);
            const std::size_t at = samples.size();
            samples.resize(at + static_cast<std::size_t>(room));
            std::uint8_t* out[1] = {reinterpret_cast<std::uint8_t*>(samples.data() + at)};
            const int got =
                swr_convert(resample, out, room, const_cast<const std::uint8_t**>(frame->extended_data),
                            frame->nb_samples);
            av_frame_unref(frame);
            if (got < 0)
                return false;
            samples.resize(at + static_cast<std::size_t>(got));
        }
        return true;
    }
};

} // namespace

bool SoundFileReader::ReadMono(const std::string& path, int sampleRate, std::vector<std::int16_t>& samples,
                               std::string& error) {
    av_log_set_level(AV_LOG_ERROR);
    Reading r;
    samples.clear();
    if (!r.packet || !r.frame) {
        error = "out of memory";
        return false;
    }
    AVDictionary* options = nullptr;
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    int code = avformat_open_input(&r.format, path.c_str(), nullptr, &options);
    av_dict_free(&options);
    // The second call runs only if the first succeeded, so code belongs to the step that failed.
    if (code < 0 || (code = avformat_find_stream_info(r.format, nullptr)) < 0) {
        error = "cannot read " + path + ": " + AvErrorText(code);
        return false;
    }
    const AVCodec* decoder = nullptr;
    const int stream = av_find_best_stream(r.format, AVMEDIA_TYPE_AUDIO, -1, -1, &decoder, 0);
    if (stream < 0 || !decoder) {
        error = path + " has no sound";
        return false;
    }
    r.codec = avcodec_alloc_context3(decoder);
    AVChannelLayout mono = AV_CHANNEL_LAYOUT_MONO;
    // Order matters: the decoder needs the stream's parameters before it opens, and the resampler
    // takes its input layout, format and rate from the opened decoder.
    if (!r.codec || avcodec_parameters_to_context(r.codec, r.format->streams[stream]->codecpar) < 0 ||
        avcodec_open2(r.codec, decoder, nullptr) < 0 ||
        swr_alloc_set_opts2(&r.resample, &mono, AV_SAMPLE_FMT_S16, sampleRate, &r.codec->ch_layout,
                            r.codec->sample_fmt, r.codec->sample_rate, 0, nullptr) < 0 ||
        swr_init(r.resample) < 0) {
        error = "cannot decode the sound of " + path;
        return false;
    }
    while ((code = av_read_frame(r.format, r.packet)) >= 0) {
        // Noted before the packet is released, because av_packet_unref resets stream_index.
        const bool ours = r.packet->stream_index == stream;
        if (ours && avcodec_send_packet(r.codec, r.packet) < 0) {
            av_packet_unref(r.packet);
            error = "cannot decode the sound of " + path;
            return false;
        }
        av_packet_unref(r.packet);
        if (ours && !r.Drain(samples)) {
            error = "cannot convert the sound of " + path;
            return false;
        }
    }
    // A null packet marks the end of input, so the decoder gives up the frames it held back.
    avcodec_send_packet(r.codec, nullptr);
    if (!r.Drain(samples)) {
        error = "cannot convert the sound of " + path;
        return false;
    }
    // What the resampler still holds.
    const std::size_t at = samples.size();
    samples.resize(at + 4096);
    std::uint8_t* out[1] = {reinterpret_cast<std::uint8_t*>(samples.data() + at)};
    // Null input flushes the resampler; a negative result counts as zero samples.
    const int got = swr_convert(r.resample, out, 4096, nullptr, 0);
    samples.resize(at + static_cast<std::size_t>(got > 0 ? got : 0));
    return true;
}
