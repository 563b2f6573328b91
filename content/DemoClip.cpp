/*
 * Renders narrated clips of thumbnails that turn like flat cards. Both public functions gather
 * pictures and pass them to WriteTurntables, which reads the narration, then draws each frame into
 * one reused canvas and feeds picture and sound to the encoder in step. The picture count and the
 * frames per picture set the length; the sound is fitted to it.
 */
#include "content/DemoClip.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include "content/DemoModule.h"
#include "platform/video/SoundFileReader.h"
#include "platform/video/VideoEncoder.h"

namespace {

constexpr int kFps = 24;
constexpr int kSampleRate = 22050;

struct Canvas {
    int width;
    int height;
    std::vector<std::uint8_t> rgba;
    Canvas(int w, int h) : width(w), height(h), rgba(static_cast<std::size_t>(w) * h * 4) {}
    // Colours are packed as 0xRRGGBBAA. The alpha byte is ignored and the pixel is stored opaque;
    // points outside the canvas are dropped, so callers need not clip.
    void Put(int x, int y, std::uint32_t colour) {
        if (x < 0 || y < 0 || x >= width || y >= height)
            return;
        std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
        p[0] = colour >> 24;
        p[1] = (colour >> 16) & 0xFF;
        p[2] = (colour >> 8) & 0xFF;
        p[3] = 0xFF;
    }
};

// One frame: the stage gradient (#DDE6F3 to #F6F8FB), the picture turned by `angle` about
// the vertical axis, and a bar (#2F6FED over white) filled to `progress`.
void DrawFrame(Canvas& c, const PngImage& picture, double angle, double progress) {
    for (int y = 0; y < c.height; ++y) {
        const float t = static_cast<float>(y) / (c.height - 1);
        // Adding 0.5 rounds to the nearest value: halfway from 0xDD (221) to 0xF6 (246) is 233.5,
        // which gives 234.
        const auto mix = [t](int a, int b) { return static_cast<std::uint32_t>(a + (b - a) * t + 0.5f); };
        const std::uint32_t colour = mix(0xDD, 0xF6) << 24 | mix(0xE6, 0xF8) << 16 | mix(0xF3, 0xFB) << 8;
        for (int x = 0; x < c.width; ++x)
            c.Put(x, y, colour);
    }
    const int size = c.height * 2 / 3;
    const double squeeze = std::cos(angle);
    // The turn is faked by narrowing the picture with the cosine. At 360 lines the size is 240, so
    // `half` is 120 face on and about 60 at 60 degrees; edge on it is 0 and nothing is drawn.
    const int half = static_cast<int>(std::abs(squeeze) * size / 2);
    const int top = (c.height - size) / 2 - 12;
    for (int y = 0; y < size; ++y) {
        const int sy = y * picture.Height() / size;
        for (int x = -half; x < half; ++x) {
            int sx = (x + half) * picture.Width() / std::max(1, 2 * half);
            if (squeeze < 0)
                sx = picture.Width() - 1 - sx; // the back shows mirrored
            const std::uint32_t colour = picture.Pixel(sx, sy);
            // There is no blending: pixels less than half opaque leave the gradient showing.
            if ((colour & 0xFF) >= 128)
                c.Put(c.width / 2 + x, top + y, colour);
        }
    }
    // On a 480-wide canvas the bar spans 400 pixels. Progress counts the current frame as done, so
    // the last frame shows it full.
    const int filled = static_cast<int>((c.width - 80) * progress);
    for (int y = c.height - 36; y < c.height - 28; ++y)
        for (int x = 40; x < c.width - 40; ++x)
            c.Put(x, y, x - 40 < filled ? 0x2F6FED00u : 0xFFFFFF00u);
}

// The turntables with the narration as their sound, cut or padded with silence to the picture.
bool WriteTurntables(const std::vector<PngImage>& pictures, int width, int height, int framesEach,
                     const std::filesystem::path& narration, const std::filesystem::path& file,
                     std::string& error) {
    std::vector<std::int16_t> voice;
    // The narration is read before the encoder opens, so an unreadable sound leaves the output
    // file untouched.
    if (!SoundFileReader::ReadMono(narration.string(), kSampleRate, voice, error))
        return false;
    VideoEncoder encoder;
    if (!encoder.Open(file.string(), width, height, kFps, error, kSampleRate, 1))
        return false;
    Canvas canvas(width, height);
    const int total = framesEach * static_cast<int>(pictures.size());
    // Added samples are zero, which is silence. For 96 frames this is 96 x 22050 / 24 = 88200
    // samples, exactly 4 s.
    voice.resize(static_cast<std::size_t>(total) * kSampleRate / kFps);
    const std::size_t perFrame = kSampleRate / kFps; // 22050 / 24 is not whole: the rest goes last
    for (int f = 0; f < total; ++f) {
        const int local = f % framesEach;
        DrawFrame(canvas, pictures[static_cast<std::size_t>(f / framesEach)],
                  2 * std::numbers::pi * local / framesEach, static_cast<double>(f + 1) / total);
        const std::size_t from = static_cast<std::size_t>(f) * perFrame;
        // Each frame but the last takes 918 samples; with 96 frames the last takes 88200 - 95 x
        // 918 = 990, so no sample is lost to the division.
        const std::size_t count = f + 1 < total ? perFrame : voice.size() - from;
        if (!encoder.AddFrame(canvas.rgba.data(), error) ||
            !encoder.AddSound(voice.data() + from, count, error))
            return false;
    }
    return encoder.Finish(error);
}

} // namespace

bool WriteDemoClip(const DemoModule& module, const std::filesystem::path& narration,
                   const std::filesystem::path& file, std::string& error) {
    return WriteTurntables({module.drawThumbnail()}, 480, 360, 4 * kFps, narration, file, error);
}

bool WriteHelpClip(const std::vector<DemoModule>& modules, const std::filesystem::path& narration,
                   const std::filesystem::path& file, std::string& error) {
    std::vector<PngImage> pictures;
    // The first three modules supply the pictures, at 2 s each; with fewer modules the clip is
    // shorter.
    for (const DemoModule& module : modules)
        if (pictures.size() < 3)
            pictures.push_back(module.drawThumbnail());
    if (pictures.empty()) {
        error = "no modules";
        return false;
    }
    return WriteTurntables(pictures, 480, 272, 2 * kFps, narration, file, error);
}
