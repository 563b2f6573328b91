#include "platform/video/VideoEncoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

namespace {
std::string ErrorText(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}
} // namespace

struct VideoEncoder::State {
    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    AVStream* stream = nullptr;
    SwsContext* scale = nullptr;
    AVFrame* frame = nullptr;
    AVPacket* packet = nullptr;
    std::int64_t next = 0;
    bool headerWritten = false;
    ~State() {
        sws_freeContext(scale);
        av_frame_free(&frame);
        av_packet_free(&packet);
        avcodec_free_context(&codec);
        if (format) {
            if (format->pb)
                avio_closep(&format->pb);
            avformat_free_context(format);
        }
    }
    // Sends a frame (or the end, with null) and writes every packet that comes out.
    bool Send(AVFrame* input, std::string& error) {
        int code = avcodec_send_frame(codec, input);
        if (code < 0) {
            error = "cannot encode: " + ErrorText(code);
            return false;
        }
        while ((code = avcodec_receive_packet(codec, packet)) >= 0) {
            av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
            packet->stream_index = stream->index;
            code = av_interleaved_write_frame(format, packet);
            if (code < 0) {
                error = "cannot write: " + ErrorText(code);
                return false;
            }
        }
        return code == AVERROR(EAGAIN) || code == AVERROR_EOF;
    }
};

VideoEncoder::VideoEncoder() = default;
VideoEncoder::~VideoEncoder() = default;

bool VideoEncoder::Open(const std::string& path, int width, int height, int fps, std::string& error) {
    state_ = std::make_unique<State>();
    State& s = *state_;
    av_log_set_level(AV_LOG_ERROR); // the encoders report their settings otherwise
    int code = avformat_alloc_output_context2(&s.format, nullptr, "mp4", path.c_str());
    if (code < 0 || !s.format) {
        error = "cannot create " + path + ": " + ErrorText(code);
        return false;
    }
    const AVCodec* codec = avcodec_find_encoder_by_name("libx264");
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
    s.codec->gop_size = fps * 2;
    s.codec->max_b_frames = 0;
    // One thread and exact arithmetic, so the file is the same on every machine and run.
    s.codec->thread_count = 1;
    s.codec->flags |= AV_CODEC_FLAG_BITEXACT;
    if (s.format->oformat->flags & AVFMT_GLOBALHEADER)
        s.codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    AVDictionary* options = nullptr;
    if (codec->id == AV_CODEC_ID_H264) {
        av_dict_set(&options, "preset", "veryfast", 0);
        av_dict_set(&options, "crf", "26", 0);
    } else {
        s.codec->bit_rate = 1'000'000;
    }
    code = avcodec_open2(s.codec, codec, &options);
    av_dict_free(&options);
    if (code < 0) {
        error = "cannot open the encoder: " + ErrorText(code);
        return false;
    }
    avcodec_parameters_from_context(s.stream->codecpar, s.codec);
    s.stream->time_base = s.codec->time_base;
    s.stream->avg_frame_rate = {fps, 1};
    s.format->flags |= AVFMT_FLAG_BITEXACT;
    if ((code = avio_open(&s.format->pb, path.c_str(), AVIO_FLAG_WRITE)) < 0) {
        error = "cannot write " + path + ": " + ErrorText(code);
        return false;
    }
    AVDictionary* muxOptions = nullptr;
    av_dict_set(&muxOptions, "fflags", "+bitexact", 0);
    code = avformat_write_header(s.format, &muxOptions);
    av_dict_free(&muxOptions);
    if (code < 0) {
        error = "cannot write the header: " + ErrorText(code);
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
    s.scale = sws_getContext(width, height, AV_PIX_FMT_RGBA, width, height, AV_PIX_FMT_YUV420P,
                             SWS_BILINEAR | SWS_BITEXACT, nullptr, nullptr, nullptr);
    if (!s.scale) {
        error = "cannot convert pictures";
        return false;
    }
    return true;
}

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

bool VideoEncoder::Finish(std::string& error) {
    if (!state_ || !state_->headerWritten) {
        error = "not open";
        return false;
    }
    State& s = *state_;
    if (!s.Send(nullptr, error))
        return false;
    const int code = av_write_trailer(s.format);
    if (code < 0) {
        error = "cannot finish: " + ErrorText(code);
        return false;
    }
    state_.reset();
    return true;
}
