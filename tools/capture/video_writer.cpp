// libavformat muxes, libavcodec encodes, libswresample brings the music to the audio encoder's
// sample format and rate (Opus takes 48 kHz only).
#include "capture/video_writer.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <filesystem>
#include <tuple>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/audio_fifo.h>
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
}

namespace capture {

namespace {

constexpr std::array<container, 3> containers = {{
    {".mp4", "mp4", "libx264", "H.264", "aac", "AAC"},
    {".webm", "webm", "libvpx-vp9", "VP9", "libopus", "Opus"},
    {".mkv", "matroska", "libvpx-vp9", "VP9", "libopus", "Opus"},
}};

std::string av_error(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

// The audio encoder's rate: the music's own when the encoder takes it, else the highest it takes.
int audio_rate_for(const AVCodec* codec, int music_rate) {
    if (codec->supported_samplerates == nullptr) return music_rate;
    int highest = 0;
    for (const int* r = codec->supported_samplerates; *r != 0; ++r) {
        if (*r == music_rate) return music_rate;
        highest = std::max(highest, *r);
    }
    return highest;
}

}  // namespace

const container* container_for(const std::string& path) {
    const std::string extension = lower(std::filesystem::path(path).extension().string());
    for (const container& c : containers)
        if (extension == c.extension) return &c;
    return nullptr;
}

struct video_writer::state {
    std::string path;
    AVFormatContext* output = nullptr;
    AVCodecContext* video = nullptr;
    AVCodecContext* audio = nullptr;
    AVStream* video_stream = nullptr;
    AVStream* audio_stream = nullptr;
    SwrContext* resampler = nullptr;
    AVAudioFifo* fifo = nullptr;
    AVFrame* picture = nullptr;
    AVFrame* sound = nullptr;
    AVPacket* packet = nullptr;
    std::vector<std::uint8_t> converted_bytes;  // one resampled block
    std::array<std::uint8_t*, 2> converted{};   // its planes
    bool file_created = false;
    bool finished = false;
    std::int64_t next_picture = 0;
    std::int64_t audio_delay = 0;  // added to the sound's packet times, in its time base
    std::int64_t next_sample = 0;
    std::uint64_t music_frames = 0;

    ~state() {
        if (file_created && !finished) close_and_remove();
        av_frame_free(&picture);
        av_frame_free(&sound);
        av_packet_free(&packet);
        av_audio_fifo_free(fifo);
        swr_free(&resampler);
        avcodec_free_context(&video);
        avcodec_free_context(&audio);
        avformat_free_context(output);
    }

    void close_and_remove() {
        if (output != nullptr && output->pb != nullptr) avio_closep(&output->pb);
        std::error_code ignored;
        std::filesystem::remove(path, ignored);
        file_created = false;
    }

    bool write_error(int code, std::string& error) const {
        error = "cannot write " + path + ": " + av_error(code);
        return false;
    }

    // Hands the encoder a frame (nullptr to flush) and muxes every packet it has ready.
    bool encode(AVCodecContext* codec, AVStream* stream, const AVFrame* frame, std::string& error) {
        int code = avcodec_send_frame(codec, frame);
        if (code < 0) return write_error(code, error);
        while ((code = avcodec_receive_packet(codec, packet)) >= 0) {
            if (codec == audio) {
                packet->pts += audio_delay;
                packet->dts += audio_delay;
            }
            av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
            packet->stream_index = stream->index;
            code = av_interleaved_write_frame(output, packet);
            if (code < 0) return write_error(code, error);
        }
        if (code != AVERROR(EAGAIN) && code != AVERROR_EOF) return write_error(code, error);
        if (output->pb->error < 0) return write_error(output->pb->error, error);
        return true;
    }

    // Encodes whole encoder frames from the queue; with `all`, the last short one too.
    bool drain_fifo(bool all, std::string& error) {
        const int size = audio->frame_size > 0 ? audio->frame_size : 1024;
        while (av_audio_fifo_size(fifo) >= size || (all && av_audio_fifo_size(fifo) > 0)) {
            const int n = std::min(size, av_audio_fifo_size(fifo));
            av_frame_unref(sound);
            sound->nb_samples = n;
            sound->format = audio->sample_fmt;
            sound->sample_rate = audio->sample_rate;
            av_channel_layout_copy(&sound->ch_layout, &audio->ch_layout);
            int code = av_frame_get_buffer(sound, 0);
            if (code < 0) return write_error(code, error);
            if (av_audio_fifo_read(fifo, reinterpret_cast<void**>(sound->data), n) != n)
                return write_error(AVERROR(ENOMEM), error);
            sound->pts = next_sample;
            next_sample += n;
            if (!encode(audio, audio_stream, sound, error)) return false;
        }
        return true;
    }

    // Resamples `frames` input frames (nullptr to flush the resampler) into the queue.
    bool queue_audio(const std::int16_t* interleaved, int frames, std::string& error) {
        const int room = std::max(swr_get_out_samples(resampler, frames), 1);
        const int bytes = av_samples_get_buffer_size(nullptr, 2, room, audio->sample_fmt, 1);
        if (bytes < 0) return write_error(bytes, error);
        if (static_cast<std::size_t>(bytes) > converted_bytes.size()) converted_bytes.resize(static_cast<std::size_t>(bytes));
        av_samples_fill_arrays(converted.data(), nullptr, converted_bytes.data(), 2, room, audio->sample_fmt, 1);
        const auto* in = reinterpret_cast<const std::uint8_t*>(interleaved);
        const int got = swr_convert(resampler, converted.data(), room, interleaved ? &in : nullptr, frames);
        if (got < 0) return write_error(got, error);
        if (av_audio_fifo_write(fifo, reinterpret_cast<void**>(converted.data()), got) != got)
            return write_error(AVERROR(ENOMEM), error);
        return true;
    }

    bool out_of_memory(std::string& error) const {
        error = "cannot write " + path + ": out of memory";
        return false;
    }

    bool global_header() const { return (output->oformat->flags & AVFMT_GLOBALHEADER) != 0; }

    // The picture's encoder, its stream and the frame it is handed. The colours are BT.709 in limited
    // range, and the file says so, so that players show the colours of the PNG frames.
    bool open_video_stream(const AVCodec* codec, const container& format, video_size size, frame_rate rate,
                           std::string& error) {
        video = avcodec_alloc_context3(codec);
        video->width = size.width;
        video->height = size.height;
        video->sample_aspect_ratio = {1, 1};
        video->pix_fmt = AV_PIX_FMT_YUV420P;
        video->time_base = {rate.den, rate.num};
        video->framerate = {rate.num, rate.den};
        video->color_range = AVCOL_RANGE_MPEG;
        video->colorspace = AVCOL_SPC_BT709;
        video->color_primaries = AVCOL_PRI_BT709;
        video->color_trc = AVCOL_TRC_BT709;
        if (global_header()) video->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        video->thread_count = 0;  // as many as the machine gives
        AVDictionary* options = nullptr;
        if (codec->id == AV_CODEC_ID_H264) {
            // Large flat blocks of colour and mostly repeated frames: the fastest preset keeps them as
            // sharp as the slower ones do. Its arithmetic coder and weighted prediction (for the
            // fades) take back a third of the file for a few per cent of the time.
            av_dict_set(&options, "preset", "ultrafast", 0);
            av_dict_set(&options, "x264-params", "cabac=1:weightp=1", 0);
            av_dict_set(&options, "crf", "16", 0);
        } else {
            video->bit_rate = 0;
            av_dict_set(&options, "crf", "24", 0);
            av_dict_set(&options, "deadline", "realtime", 0);
            av_dict_set(&options, "cpu-used", "8", 0);
            av_dict_set(&options, "row-mt", "1", 0);
        }
        const int code = avcodec_open2(video, codec, &options);
        av_dict_free(&options);
        if (code < 0) {
            error = "cannot write " + path + ": the " + format.video_encoder + " encoder refused: " + av_error(code);
            return false;
        }
        video_stream = avformat_new_stream(output, nullptr);
        if (video_stream == nullptr || avcodec_parameters_from_context(video_stream->codecpar, video) < 0)
            return out_of_memory(error);
        video_stream->time_base = video->time_base;
        video_stream->avg_frame_rate = video->framerate;

        picture = av_frame_alloc();
        if (picture == nullptr) return out_of_memory(error);
        picture->format = video->pix_fmt;
        picture->width = size.width;
        picture->height = size.height;
        picture->color_range = video->color_range;
        picture->colorspace = video->colorspace;
        picture->color_primaries = video->color_primaries;
        picture->color_trc = video->color_trc;
        if (av_frame_get_buffer(picture, 0) < 0) return out_of_memory(error);
        return true;
    }

    // The sound's encoder and stream, and the resampler and queue that bring the music (16-bit stereo
    // at `music_rate`) to the encoder's format, rate and frame size.
    bool open_sound_stream(const AVCodec* codec, const container& format, std::int32_t music_rate,
                           std::string& error) {
        audio = avcodec_alloc_context3(codec);
        audio->sample_rate = audio_rate_for(codec, music_rate);
        audio->sample_fmt = codec->sample_fmts ? codec->sample_fmts[0] : AV_SAMPLE_FMT_FLTP;
        av_channel_layout_default(&audio->ch_layout, 2);
        audio->bit_rate = codec->id == AV_CODEC_ID_AAC ? 192000 : 160000;
        audio->time_base = {1, audio->sample_rate};
        if (global_header()) audio->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        int code = avcodec_open2(audio, codec, nullptr);
        if (code < 0) {
            error = "cannot write " + path + ": the " + format.audio_encoder + " encoder refused: " + av_error(code);
            return false;
        }
        // The audio encoder's first packet starts before time 0 by its priming samples, which the
        // decoder drops. MP4 says so in an edit list; Matroska subtracts its CodecDelay from every
        // block's time, so there the packets are stored from 0 on. Either way the first sound
        // heard is at 0, with the first picture.
        if (std::string(format.muxer) != "mp4") audio_delay = audio->initial_padding;
        audio_stream = avformat_new_stream(output, nullptr);
        if (audio_stream == nullptr || avcodec_parameters_from_context(audio_stream->codecpar, audio) < 0)
            return out_of_memory(error);
        audio_stream->time_base = audio->time_base;

        AVChannelLayout stereo{};
        av_channel_layout_default(&stereo, 2);
        code = swr_alloc_set_opts2(&resampler, &audio->ch_layout, audio->sample_fmt, audio->sample_rate, &stereo,
                                   AV_SAMPLE_FMT_S16, music_rate, 0, nullptr);
        if (code < 0 || (code = swr_init(resampler)) < 0) {
            error = "cannot write " + path + ": the resampler refused: " + av_error(code);
            return false;
        }
        fifo = av_audio_fifo_alloc(audio->sample_fmt, 2, std::max(audio->frame_size, 1024));
        sound = av_frame_alloc();
        if (fifo == nullptr || sound == nullptr) return out_of_memory(error);
        return true;
    }

    // Creates the file and writes its header; from here on a failure removes it.
    bool create_file(const container& format, std::string& error) {
        int code = avio_open(&output->pb, path.c_str(), AVIO_FLAG_WRITE);
        if (code < 0) {
            error = "cannot create " + path + ": " + av_error(code);
            return false;
        }
        file_created = true;
        AVDictionary* options = nullptr;
        // The index at the front: a browser starts playing before the whole file has come.
        if (std::string(format.muxer) == "mp4") av_dict_set(&options, "movflags", "+faststart", 0);
        code = avformat_write_header(output, &options);
        av_dict_free(&options);
        if (code < 0) return write_error(code, error);
        return true;
    }
};

video_writer::video_writer() = default;
video_writer::~video_writer() = default;

bool video_writer::open(const std::string& path, const container& format, video_size size, frame_rate rate,
                        std::int32_t audio_rate, std::string& error) {
    // The libraries' own chatter would break the one-line messages; their errors come back as codes.
    av_log_set_level(AV_LOG_QUIET);
    s_ = std::make_unique<state>();
    state& s = *s_;
    s.path = path;
    const AVCodec* video_codec = avcodec_find_encoder_by_name(format.video_encoder);
    const AVCodec* audio_codec = avcodec_find_encoder_by_name(format.audio_encoder);
    for (const auto& [codec, name, what] : {std::tuple{video_codec, format.video_encoder, format.video_codec},
                                            std::tuple{audio_codec, format.audio_encoder, format.audio_codec}}) {
        if (codec == nullptr) {
            error = std::string("cannot write ") + path + ": this FFmpeg has no " + name + " encoder for the " + what +
                    " that " + format.extension + " needs";
            return false;
        }
    }
    const int code = avformat_alloc_output_context2(&s.output, nullptr, format.muxer, path.c_str());
    if (code < 0) {
        error = "cannot write " + path + ": this FFmpeg has no " + format.muxer + " muxer: " + av_error(code);
        return false;
    }
    s.packet = av_packet_alloc();
    if (s.packet == nullptr) return s.out_of_memory(error);
    return s.open_video_stream(video_codec, format, size, rate, error) &&
           s.open_sound_stream(audio_codec, format, audio_rate, error) && s.create_file(format, error);
}

yuv_planes video_writer::picture() {
    AVFrame* f = s_->picture;
    av_frame_make_writable(f);
    return {f->data[0], f->linesize[0], f->data[1], f->data[2], f->linesize[1]};
}

bool video_writer::write_picture(std::string& error) {
    s_->picture->pts = s_->next_picture++;
    return s_->encode(s_->video, s_->video_stream, s_->picture, error);
}

bool video_writer::write_audio(const std::int16_t* interleaved, std::size_t frames, std::string& error) {
    s_->music_frames += frames;
    return s_->queue_audio(interleaved, static_cast<int>(frames), error) && s_->drain_fifo(false, error);
}

bool video_writer::finish(std::string& error) {
    state& s = *s_;
    const bool ok = s.queue_audio(nullptr, 0, error) && s.drain_fifo(true, error) &&
                    s.encode(s.video, s.video_stream, nullptr, error) && s.encode(s.audio, s.audio_stream, nullptr, error);
    if (!ok) {
        s.close_and_remove();
        return false;
    }
    int code = av_write_trailer(s.output);
    if (code >= 0) code = s.output->pb->error;
    const int closed = avio_closep(&s.output->pb);
    if (code >= 0) code = closed;
    if (code < 0) {
        s.write_error(code, error);
        s.close_and_remove();
        return false;
    }
    s.finished = true;
    return true;
}

void video_writer::abandon() {
    if (s_ && s_->file_created) s_->close_and_remove();
}

std::uint64_t video_writer::pictures_written() const { return s_ ? static_cast<std::uint64_t>(s_->next_picture) : 0; }
std::uint64_t video_writer::audio_frames_written() const { return s_ ? s_->music_frames : 0; }

}  // namespace capture
