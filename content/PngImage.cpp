/*
 * Holds an RGBA picture in memory, draws simple shapes into it and encodes it as a PNG without
 * needing a compression library. Shapes go pixel by pixel through Set, which clips them to the
 * picture. EncodePng puts a filter byte before each row, wraps the rows in a zlib stream of
 * uncompressed blocks and frames the parts as chunks with checksums.
 */
#include "content/PngImage.h"

#include <algorithm>
#include <array>

namespace {

std::uint32_t Crc32(const std::string& bytes, std::size_t from) {
    // Built on the first call and kept: entry n is the CRC remainder of the single byte n, so the
    // loop below handles a byte per step instead of a bit.
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = from; i < bytes.size(); ++i) {
        crc = table[(crc ^ static_cast<std::uint8_t>(bytes[i])) & 0xff] ^ (crc >> 8);
    }
    return crc ^ 0xFFFFFFFFu;
}

void AppendBigEndian(std::string& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<char>((value >> shift) & 0xff));
}

void AppendChunk(std::string& png, const char* type, const std::string& data) {
    AppendBigEndian(png, static_cast<std::uint32_t>(data.size()));
    // Taken after the length field, because a chunk's CRC covers its type and data but not its
    // length.
    std::size_t start = png.size();
    png.append(type, 4);
    png += data;
    AppendBigEndian(png, Crc32(png, start));
}

// A zlib stream of stored deflate blocks (at most 65535 bytes each).
std::string StoredZlib(const std::string& raw) {
    // The zlib header; its two bytes read as one number must divide by 31, and 0x7801 is 31 * 991.
    std::string out = {0x78, 0x01};
    std::size_t offset = 0;
    // Runs at least once, so empty input still yields the final block a stream needs. 70000 bytes
    // become blocks of 65535 and 4465, the second marked as last.
    do {
        std::size_t length = std::min<std::size_t>(raw.size() - offset, 65535);
        bool last = offset + length == raw.size();
        out.push_back(last ? 1 : 0);
        out.push_back(static_cast<char>(length & 0xff));
        out.push_back(static_cast<char>(length >> 8));
        // A stored block repeats its length with all bits inverted, as a check for the decoder.
        out.push_back(static_cast<char>(~length & 0xff));
        out.push_back(static_cast<char>((~length >> 8) & 0xff));
        out.append(raw, offset, length);
        offset += length;
    } while (offset < raw.size());
    // The Adler-32 checksum of the uncompressed bytes, which ends a zlib stream; b goes into the
    // upper half.
    std::uint32_t a = 1;
    std::uint32_t b = 0;
    for (char c : raw) {
        a = (a + static_cast<std::uint8_t>(c)) % 65521;
        b = (b + a) % 65521;
    }
    AppendBigEndian(out, (b << 16) | a);
    return out;
}

} // namespace

PngImage::PngImage(int width, int height, std::uint32_t rgba)
    : width_(width), height_(height), pixels_(static_cast<std::size_t>(width * height) * 4) {
    FillRect(0, 0, width, height, rgba);
}

// Points outside are ignored, so shapes may hang over the edges.
void PngImage::Set(int x, int y, std::uint32_t rgba) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_)
        return;
    std::size_t at =
        (static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)) * 4;
    // Red is the highest byte: 0xFF8000FF is stored as 255, 128, 0, 255.
    for (int i = 0; i < 4; ++i)
        pixels_[at + static_cast<std::size_t>(i)] = (rgba >> (24 - 8 * i)) & 0xff;
}

// Does no clipping, unlike Set: x and y must lie inside the picture.
std::uint32_t PngImage::Pixel(int x, int y) const {
    std::size_t at =
        (static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)) * 4;
    return (std::uint32_t{pixels_[at]} << 24) | (std::uint32_t{pixels_[at + 1]} << 16) |
           (std::uint32_t{pixels_[at + 2]} << 8) | pixels_[at + 3];
}

void PngImage::FillRect(int x, int y, int width, int height, std::uint32_t rgba) {
    for (int row = y; row < y + height; ++row) {
        for (int column = x; column < x + width; ++column)
            Set(column, row, rgba);
    }
}

void PngImage::FillCircle(float cx, float cy, float radius, std::uint32_t rgba) {
    for (int y = static_cast<int>(cy - radius); y <= static_cast<int>(cy + radius); ++y) {
        for (int x = static_cast<int>(cx - radius); x <= static_cast<int>(cx + radius); ++x) {
            // Tests the pixel's centre. With cx 2 and radius 1 the loop visits columns 1 to 3, but
            // on the middle rows only 1 and 2, with centres 1.5 and 2.5, can be inside.
            float dx = static_cast<float>(x) + 0.5f - cx;
            float dy = static_cast<float>(y) + 0.5f - cy;
            if (dx * dx + dy * dy <= radius * radius)
                Set(x, y, rgba);
        }
    }
}

std::string PngImage::EncodePng() const {
    std::string png = "\x89PNG\r\n\x1a\n";
    std::string header;
    AppendBigEndian(header, static_cast<std::uint32_t>(width_));
    AppendBigEndian(header, static_cast<std::uint32_t>(height_));
    header += {8, 6, 0, 0, 0}; // 8 bits per channel, RGBA, deflate, no filter, no interlace
    AppendChunk(png, "IHDR", header);

    std::string raw;
    // Each row takes one byte more than its pixels, for the filter type.
    raw.reserve(pixels_.size() + static_cast<std::size_t>(height_));
    const std::size_t rowBytes = static_cast<std::size_t>(width_) * 4;
    for (int y = 0; y < height_; ++y) {
        raw.push_back('\0'); // filter type "none"
        raw.append(reinterpret_cast<const char*>(pixels_.data()) + static_cast<std::size_t>(y) * rowBytes,
                   rowBytes);
    }
    AppendChunk(png, "IDAT", StoredZlib(raw));
    AppendChunk(png, "IEND", {});
    return png;
}
