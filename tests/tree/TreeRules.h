#pragma once

#include <filesystem>
#include <string>
#include <vector>

// The dependency rules of the source tree, read from the files themselves:
// - platform/engine includes only itself and the standard library;
// - the behaviour folders include no third-party header (only the standard
//   library and our own files);
// - nothing includes app/ or server/ but those folders and their own tests;
// - every source file is named by the CMakeLists.txt of its folder or of a
//   folder above it, so that none is left out of the build.
// Each broken rule is one line: "file:line: what is wrong".
std::vector<std::string> CheckIncludeRules(const std::filesystem::path& root);
std::vector<std::string> CheckSourcesListed(const std::filesystem::path& root);
