#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/AsyncOperation.h"

class Scene;

// Fills a new, empty scene. Returns false (after logging why) when it cannot;
// the scene is then left empty rather than half built.
using SceneBuilder = std::function<bool(Scene&)>;

class SceneLoadOperation : public AsyncOperation {
  public:
    bool IsDone() const override { return done_; }
    bool Succeeded() const { return succeeded_; }

  private:
    friend class SceneManager;
    bool done_ = false;
    bool succeeded_ = false;
};

// Scenes by name and build index. A load is asynchronous: it completes at the
// start of the next frame, replacing the current scene. Two loads asked for in
// the same frame both run in order, so the one that completes last decides.
class SceneManager {
  public:
    void Register(std::string name, int buildIndex, SceneBuilder builder);
    bool IsRegistered(std::string_view name) const;

    static std::shared_ptr<SceneLoadOperation> LoadSceneAsync(std::string_view name);
    static std::shared_ptr<SceneLoadOperation> LoadSceneAsync(int buildIndex);
    static const std::string& ActiveSceneName();
    static Scene& ActiveScene();

    // Engine side.
    std::shared_ptr<SceneLoadOperation> Request(std::string_view name);
    std::shared_ptr<SceneLoadOperation> Request(int buildIndex);
    bool HasPending() const { return !pending_.empty(); }
    // Builds the pending scenes in order; each replaces the one before.
    void ProcessPending(class Engine& engine);

  private:
    struct Entry {
        std::string name;
        int buildIndex;
        SceneBuilder builder;
    };
    struct Pending {
        const Entry* entry;
        std::shared_ptr<SceneLoadOperation> operation;
    };
    std::vector<Entry> entries_;
    std::vector<Pending> pending_;
};

class Application {
  public:
    static void Quit();
    static bool IsQuitting();
};
