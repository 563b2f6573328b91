#pragma once

#include <string>

// FFmpeg's own words for one of its error codes.
std::string AvErrorText(int code);
