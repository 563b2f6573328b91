#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Reads the first audio stream of a local file (Ogg Vorbis, WAV, ...) whole, as mono 16-bit
// samples at a rate of the caller's choosing. The content tool uses it for the narrations it
// puts into the demo clips. FFmpeg stays inside the .cpp file.
class SoundFileReader {
  public:
    static bool ReadMono(const std::string& path, int sampleRate, std::vector<std::int16_t>& samples,
                         std::string& error);
};
