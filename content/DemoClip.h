#pragma once

#include <filesystem>
#include <string>
#include <vector>

struct DemoModule;

// A module's short demo video: its thumbnail turning on the stage, with a bar that fills
// as the clip runs, and the spoken `narration` (a sound file, content/narrations/) as its
// sound. 4 seconds of 480 x 360 at 24 frames a second; the same bytes on every run.
bool WriteDemoClip(const DemoModule& module, const std::filesystem::path& narration,
                   const std::filesystem::path& file, std::string& error);

// The main menu's help clip: the modules' pictures turning one after another, 16:9, narrated.
bool WriteHelpClip(const std::vector<DemoModule>& modules, const std::filesystem::path& narration,
                   const std::filesystem::path& file, std::string& error);
