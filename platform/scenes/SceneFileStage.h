#pragma once

#include <string>
#include <string_view>

#include "platform/scenes/SceneFile.h"

// What the stages of reading and building a scene file share (SceneFileParser,
// SceneFileCheck, SceneFileBuilder): the file's description types and the way a
// problem is located. Internal to platform/scenes.
namespace scene_file {

using ObjectSpec = SceneFile::ObjectSpec;
using ComponentSpec = SceneFile::ComponentSpec;
using BindingSpec = SceneFile::BindingSpec;

// A located problem: the object path and the message.
struct Problem {
    std::string path;
    std::string message;
};

// "<source>: <object path>: <message>", as SceneFile::Read promises.
inline std::string Located(const std::string& source, const Problem& problem) {
    return source + ": " + problem.path + ": " + problem.message;
}

// A reference path as the indexes hold it: without trailing slashes.
inline std::string Trimmed(std::string_view path) {
    while (!path.empty() && path.front() == '/')
        path.remove_prefix(1);
    while (!path.empty() && path.back() == '/')
        path.remove_suffix(1);
    return std::string(path);
}

} // namespace scene_file
