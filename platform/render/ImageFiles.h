#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Writes RGBA8 pixels (rows from the top) as a PNG file; false (logged) on failure.
bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba);
// Reads a PNG or JPEG file into RGBA8; false when it cannot be read.
bool ReadImage(const std::string& path, int& width, int& height, std::vector<uint8_t>& rgba);
// Decodes an image held in memory (a texture downloaded at run time or inside a model).
bool DecodeImage(const uint8_t* data, size_t size, int& width, int& height, std::vector<uint8_t>& rgba);
