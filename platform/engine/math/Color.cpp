/*
 * Parses hex colour text into bytes and converts them through FromColor32; a wrong length, prefix
 * or digit gives nothing.
 */
#include "platform/engine/math/Color.h"

namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

} // namespace

std::optional<Color> Color::FromHex(std::string_view text) {
    if ((text.size() != 7 && text.size() != 9) || text[0] != '#') {
        return std::nullopt;
    }
    // Alpha starts opaque because the seven-character form fills only three bytes.
    std::uint8_t bytes[4] = {0, 0, 0, 255};
    for (std::size_t i = 0; i * 2 + 1 < text.size(); ++i) {
        int high = HexDigit(text[1 + i * 2]);
        int low = HexDigit(text[2 + i * 2]);
        if (high < 0 || low < 0) {
            return std::nullopt;
        }
        // Two digits make one byte: "80" gives 8 * 16 + 0 = 128.
        bytes[i] = static_cast<std::uint8_t>(high * 16 + low);
    }
    return FromColor32({bytes[0], bytes[1], bytes[2], bytes[3]});
}
