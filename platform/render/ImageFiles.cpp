/*
 * Moves RGBA8 pixels between a caller's vector and encoded images on disk or in memory. Both
 * readers ask for four channels whatever the source holds, copy the result into the vector and
 * free the decoder's own block. Only the in-memory reader handles WebP; a failed read leaves the
 * vector as it was.
 */
#include "platform/render/ImageFiles.h"

#include <cstring>

#include <webp/decode.h>

#include "platform/engine/Log.h"

// The image codecs are kept private to this file so that another library of ours
// that also carries them cannot clash at link time.
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb/stb_image_write.h>
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#include <stb/stb_image.h>

bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba) {
    // The sign checks come first so that the casts see positive sizes. A 2x2 image needs 16 bytes;
    // extra bytes are ignored.
    if (width <= 0 || height <= 0 ||
        rgba.size() < static_cast<size_t>(width) * static_cast<size_t>(height) * 4 ||
        !stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4)) {
        Log::Error("Screenshot: cannot write " + path);
        return false;
    }
    return true;
}

bool DecodeImage(const uint8_t* data, size_t size, int& width, int& height, std::vector<uint8_t>& rgba) {
    // A RIFF header has a four-byte length between its two tags, hence offset 8 and the 12-byte
    // minimum.
    if (size >= 12 && std::memcmp(data, "RIFF", 4) == 0 && std::memcmp(data + 8, "WEBP", 4) == 0) {
        uint8_t* pixels = WebPDecodeRGBA(data, size, &width, &height);
        if (!pixels)
            return false;
        rgba.assign(pixels, pixels + static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
        // Each decoder's pixels go back through its own free function.
        WebPFree(pixels);
        return true;
    }
    int channels = 0;
    stbi_uc* pixels = stbi_load_from_memory(data, static_cast<int>(size), &width, &height, &channels, 4);
    if (!pixels)
        return false;
    rgba.assign(pixels, pixels + static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    stbi_image_free(pixels);
    return true;
}

bool ReadImage(const std::string& path, int& width, int& height, std::vector<uint8_t>& rgba) {
    int channels = 0;
    stbi_uc* pixels = stbi_load(path.c_str(), &width, &height, &channels, 4);
    if (!pixels)
        return false;
    rgba.assign(pixels, pixels + static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    stbi_image_free(pixels);
    return true;
}
