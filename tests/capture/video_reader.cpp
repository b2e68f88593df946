// Demuxing and decoding with libavformat and libavcodec, RGB by libswscale with the file's own
// colour tags, the sound by libswresample: none of it shares code with the capture's writer.
#include "video_reader.h"

#include <algorithm>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

namespace scenes {

namespace {

// Owns every FFmpeg object of one read, so read_video can return at any point without cleaning up.
// The free functions accept null, so a reader whose decoders or converters were never made is
// destroyed in the same way.
struct reader {
    AVFormatContext* input = nullptr;
    AVCodecContext* video = nullptr;
    AVCodecContext* audio = nullptr;
    SwsContext* scaler = nullptr;
    SwrContext* resampler = nullptr;
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    ~reader() {
        av_frame_free(&frame);
        av_packet_free(&packet);
        sws_freeContext(scaler);
        swr_free(&resampler);
        avcodec_free_context(&video);
        avcodec_free_context(&audio);
        avformat_close_input(&input);
    }
};

// Gives null both when FFmpeg has no decoder for the stream and when opening it fails, as
// avcodec_free_context also resets the pointer. The caller owns the context.
AVCodecContext* open_decoder(const AVStream* stream) {
    const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
    if (codec == nullptr) return nullptr;
    AVCodecContext* c = avcodec_alloc_context3(codec);
    avcodec_parameters_to_context(c, stream->codecpar);
    // Tells the decoder the unit of the packet timestamps, which it needs to move a frame's time
    // when it drops padding samples at the start of the sound.
    c->pkt_timebase = stream->time_base;
    if (avcodec_open2(c, codec, nullptr) < 0) avcodec_free_context(&c);
    return c;
}

// Turns a decoded frame into 0xRRGGBB pixels, row by row without padding, at the frame's own size.
void to_rgb(reader& r, const AVFrame* f, std::vector<std::uint32_t>& out) {
    // The context is reused while size and pixel format stay the same. Source and target sizes are
    // equal, so only the colour conversion and the spreading of the half-resolution colour change
    // anything.
    r.scaler = sws_getCachedContext(r.scaler, f->width, f->height, static_cast<AVPixelFormat>(f->format), f->width,
                                    f->height, AV_PIX_FMT_RGB24, SWS_POINT | SWS_ACCURATE_RND | SWS_FULL_CHR_H_INT,
                                    nullptr, nullptr, nullptr);
    // The matrix and range come from the frame's own tags. A picture without the BT.709 tag is
    // converted with the default matrix, so a missing tag also shows as wrong colours.
    const int space = f->colorspace == AVCOL_SPC_BT709 ? SWS_CS_ITU709 : SWS_CS_DEFAULT;
    const int full = f->color_range == AVCOL_RANGE_JPEG ? 1 : 0;
    // Set on each call, since the cached context may be a new one with default settings. The
    // output is full range, brightness is unchanged, and 1 << 16 is 1.0 in 16.16 fixed point for
    // contrast and saturation.
    sws_setColorspaceDetails(r.scaler, sws_getCoefficients(space), full, sws_getCoefficients(SWS_CS_DEFAULT), 1, 0,
                             1 << 16, 1 << 16);
    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(f->width) * f->height * 3);
    std::uint8_t* planes[1] = {rgb.data()};
    const int strides[1] = {f->width * 3};
    sws_scale(r.scaler, f->data, f->linesize, 0, f->height, planes, strides);
    out.resize(static_cast<std::size_t>(f->width) * f->height);
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = std::uint32_t{rgb[3 * i]} << 16 | std::uint32_t{rgb[3 * i + 1]} << 8 | rgb[3 * i + 2];
}

}  // namespace

// Decodes the whole file but keeps just the wanted pictures, as a long video in RGB would take too
// much memory. pictures[i] belongs to index wanted[i], in any order and with repeats allowed; it
// stays empty if the video is shorter. Failures to open the file or its decoders are told in
// error.
decoded_video read_video(const std::string& path, const std::vector<std::size_t>& wanted) {
    decoded_video d;
    reader r;
    if (avformat_open_input(&r.input, path.c_str(), nullptr, nullptr) < 0 ||
        avformat_find_stream_info(r.input, nullptr) < 0) {
        d.error = "cannot open " + path;
        return d;
    }
    d.format = r.input->iformat->name;
    const int vi = av_find_best_stream(r.input, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    const int ai = av_find_best_stream(r.input, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    if (vi < 0 || ai < 0 || r.input->nb_streams != 2) {
        d.error = "expected one video and one audio stream";
        return d;
    }
    const AVStream* vs = r.input->streams[vi];
    const AVStream* as = r.input->streams[ai];
    d.video.codec = avcodec_get_name(vs->codecpar->codec_id);
    d.video.width = vs->codecpar->width;
    d.video.height = vs->codecpar->height;
    d.video.rate_num = vs->avg_frame_rate.num;
    d.video.rate_den = vs->avg_frame_rate.den;
    d.video.limited_range = vs->codecpar->color_range == AVCOL_RANGE_MPEG;
    d.video.bt709 = vs->codecpar->color_space == AVCOL_SPC_BT709;
    d.audio.codec = avcodec_get_name(as->codecpar->codec_id);
    d.audio.sample_rate = as->codecpar->sample_rate;
    d.audio.channels = as->codecpar->ch_layout.nb_channels;

    r.video = open_decoder(vs);
    r.audio = open_decoder(as);
    if (r.video == nullptr || r.audio == nullptr) {
        d.error = "no decoder";
        return d;
    }
    d.pictures.resize(wanted.size());
    bool first_sound = true;
    // Empties the decoder of all frames it has ready. One packet may give none or several; a
    // negative result means that it wants more input or has ended.
    const auto take = [&](AVCodecContext* c, bool is_video) {
        while (avcodec_receive_frame(c, r.frame) >= 0) {
            const AVStream* s = is_video ? vs : as;
            const double t = r.frame->best_effort_timestamp == AV_NOPTS_VALUE
                                 ? 0.0
                                 : static_cast<double>(r.frame->best_effort_timestamp) * av_q2d(s->time_base);
            if (is_video) {
                // Taken before the push, so the first picture is number 0. Decoders give pictures
                // in display order, so this is the index that wanted refers to.
                const std::size_t n = d.picture_times.size();
                d.picture_times.push_back(t);
                // A single picture without the tag clears the flag for the rest of the read.
                d.pictures_limited_range &= r.frame->color_range == AVCOL_RANGE_MPEG;
                d.pictures_bt709 &= r.frame->colorspace == AVCOL_SPC_BT709;
                for (std::size_t i = 0; i < wanted.size(); ++i)
                    if (wanted[i] == n) to_rgb(r, r.frame, d.pictures[i]);
            } else {
                // The resampler is set up from the first decoded frame, which states the real
                // sample format, rate and layout. All sound comes out as interleaved stereo floats
                // at 44100 Hz, so Opus at 48000 Hz can be compared directly with a 44100 Hz WAV.
                if (first_sound) {
                    d.sound_start = t;
                    AVChannelLayout stereo{};
                    av_channel_layout_default(&stereo, 2);
                    swr_alloc_set_opts2(&r.resampler, &stereo, AV_SAMPLE_FMT_FLT, 44100, &r.frame->ch_layout,
                                        static_cast<AVSampleFormat>(r.frame->format), r.frame->sample_rate, 0, nullptr);
                    swr_init(r.resampler);
                    first_sound = false;
                }
                // An upper bound that includes samples the resampler still holds. The buffer grows
                // by that much, two floats per sample, and is then cut to what was really written.
                const int room = swr_get_out_samples(r.resampler, r.frame->nb_samples);
                const std::size_t at = d.sound.size();
                d.sound.resize(at + 2 * static_cast<std::size_t>(room));
                // Taken after the resize, which may have moved the buffer.
                auto* out = reinterpret_cast<std::uint8_t*>(d.sound.data() + at);
                const int got = swr_convert(r.resampler, &out, room, const_cast<const std::uint8_t**>(r.frame->extended_data),
                                            r.frame->nb_samples);
                d.sound.resize(at + 2 * static_cast<std::size_t>(std::max(got, 0)));
            }
            av_frame_unref(r.frame);
        }
    };
    while (av_read_frame(r.input, r.packet) >= 0) {
        if (r.packet->stream_index == vi) {
            avcodec_send_packet(r.video, r.packet);
            take(r.video, true);
        } else if (r.packet->stream_index == ai) {
            avcodec_send_packet(r.audio, r.packet);
            take(r.audio, false);
        }
        av_packet_unref(r.packet);
    }
    // A null packet marks the end of the stream and releases the pictures held back for
    // reordering. Without it the last ones would be missing from picture_times.
    avcodec_send_packet(r.video, nullptr);
    take(r.video, true);
    avcodec_send_packet(r.audio, nullptr);
    take(r.audio, false);
    // The resampler keeps some samples for its filter; a null input gets them out, so the sound's
    // length is not short at the end. There is no resampler if no sound was decoded.
    if (r.resampler != nullptr) {
        const std::size_t at = d.sound.size();
        d.sound.resize(at + 2 * 4096);
        auto* out = reinterpret_cast<std::uint8_t*>(d.sound.data() + at);
        const int got = swr_convert(r.resampler, &out, 4096, nullptr, 0);
        d.sound.resize(at + 2 * static_cast<std::size_t>(std::max(got, 0)));
    }
    return d;
}

}  // namespace scenes
