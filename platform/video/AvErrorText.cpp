/*
 * Turns FFmpeg error codes into readable text.
 */
#include "platform/video/AvErrorText.h"

extern "C" {
#include <libavutil/error.h>
}

std::string AvErrorText(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    // Even an unknown code fills in a generic message.
    av_strerror(code, text, sizeof text);
    return text;
}
