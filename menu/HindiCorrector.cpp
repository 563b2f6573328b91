/*
 * Copies well-formed UTF-8 through unchanged and puts a marker in place of each byte that starts
 * no valid sequence. GetCorrectedHindiText walks the input, and SequenceLength tells it at each
 * position how many bytes to take. Empty text stays empty.
 */
#include "menu/HindiCorrector.h"

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD"; // U+FFFD

// The length of the well-formed UTF-8 sequence at text[i], or 0.
size_t SequenceLength(std::string_view text, size_t i) {
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    // The high bits of the lead byte give the length: 0xE0 >> 4 is 0xE, so the letter E0 A4 95
    // takes 3 bytes. A continuation byte such as 0xA4 matches no case and gives 0.
    size_t length = lead < 0x80           ? 1
                    : (lead >> 5) == 0x6  ? 2
                    : (lead >> 4) == 0xE  ? 3
                    : (lead >> 3) == 0x1E ? 4
                                          : 0;
    // Tested before any further byte is read, so a sequence cut off at the end of the text is not
    // read past it.
    if (length == 0 || i + length > text.size())
        return 0;
    for (size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80)
            return 0;
    }
    // Overlong forms, surrogates and values past U+10FFFF are not text.
    if (length == 2 && lead < 0xC2)
        return 0;
    if (length == 3 && lead == 0xE0 && byte(i + 1) < 0xA0)
        return 0;
    if (length == 3 && lead == 0xED && byte(i + 1) >= 0xA0)
        return 0;
    if (length == 4 && lead == 0xF0 && byte(i + 1) < 0x90)
        return 0;
    if (length == 4 && (lead > 0xF4 || (lead == 0xF4 && byte(i + 1) >= 0x90)))
        return 0;
    return length;
}

} // namespace

std::string HindiCorrector::GetCorrectedHindiText(std::string_view text) {
    std::string corrected;
    corrected.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        if (size_t length = SequenceLength(text, i)) {
            corrected.append(text.substr(i, length));
            i += length;
        } else {
            corrected.append(kReplacement);
            // Skipping a single byte keeps a valid character that follows a bad one: E0 41 becomes
            // a marker and then A, while a cut-off E0 A4 becomes two markers.
            ++i;
        }
    }
    return corrected;
}
