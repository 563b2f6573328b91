#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"

// The program's own scene files on a fixed-step clock, with every type and scene registered, an
// in-memory store, and a transport that answers every request with one text: the fuzz input goes
// through the behaviours that read answers exactly as a server's would. One per fuzz program.
class ShippedScene {
  public:
    ShippedScene();
    ~ShippedScene();

    static ShippedScene& Instance();

    // Loads a scene by name (MainMenu, GamePlayNormalMode) and runs its first frames, its start-up
    // requests answered with `answer`.
    void Open(const std::string& scene, std::string_view answer);
    // Runs `frames` frames of 0.1 s; every request sent before or meanwhile gets `answer` with 200.
    void Run(std::string_view answer, int frames);
    Scene& Active();
    // The active scene's object at `path`, or null.
    SceneObject* Find(const std::string& path);
    template <class T> T* Get(const std::string& path) {
        SceneObject* object = Find(path);
        return object ? object->GetComponent<T>() : nullptr;
    }

  private:
    struct Parts;
    std::unique_ptr<Parts> parts_;
};
