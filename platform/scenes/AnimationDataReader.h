#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

struct AnimatorController;
struct CurveClip;

// Reads the "animationClips" and the "animatorControllers" of a scene or prefab
// file (docs/scene-format.md) into clips and controllers that the file's
// animators then share. Everything is checked here: a controller names only
// clips, states and parameters that exist, with conditions that fit them.
class AnimationDataReader {
  public:
    using Json = nlohmann::ordered_json;
    using Clips = std::map<std::string, std::shared_ptr<const CurveClip>, std::less<>>;

    // False with `where` ("clip 'Name'", "controller 'Name'", or an index when
    // the name is missing) and `error` saying what is wrong.
    bool ReadClips(const Json& list, std::string& where, std::string& error);
    // After ReadClips: states name the clips read.
    bool ReadControllers(const Json& list, std::string& where, std::string& error);

    // The file's controller of that name; null when it declares none.
    std::shared_ptr<const AnimatorController> Controller(std::string_view name) const;

  private:
    using ReadOne = bool (AnimationDataReader::*)(const Json&, std::string&);
    // Each element of `list` read by `read`, `where` naming the one being read.
    bool ReadList(const Json& list, const char* kind, const char* notAList, ReadOne read, std::string& where,
                  std::string& error);
    bool ReadClip(const Json& j, std::string& error);
    bool ReadController(const Json& j, std::string& error);

    Clips clips_;
    std::map<std::string, std::shared_ptr<const AnimatorController>, std::less<>> controllers_;
};
