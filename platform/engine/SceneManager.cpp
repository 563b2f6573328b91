/*
 * Keeps a list of scenes with the functions that build them, and turns load requests into scene
 * changes. Request only queues an entry with its operation; ProcessPending later replaces the
 * scene, runs the builder and marks the operation done. Queued requests point into entries_, so
 * registration has to come before them.
 */
#include "platform/engine/SceneManager.h"

#include <algorithm>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"

void SceneManager::Register(std::string name, int buildIndex, SceneBuilder builder) {
    entries_.push_back(Entry{std::move(name), buildIndex, std::move(builder)});
}

bool SceneManager::IsRegistered(std::string_view name) const {
    return std::any_of(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.name == name; });
}

std::shared_ptr<SceneLoadOperation> SceneManager::Request(std::string_view name) {
    auto operation = std::make_shared<SceneLoadOperation>();
    auto it = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.name == name; });
    if (it == entries_.end()) {
        Log::Error("Scene '" + std::string(name) + "' couldn't be loaded because it is not registered");
        // Done but not succeeded, so code waiting on the operation goes on instead of waiting
        // forever.
        operation->done_ = true;
        return operation;
    }
    pending_.push_back(Pending{&*it, operation});
    return operation;
}

std::shared_ptr<SceneLoadOperation> SceneManager::Request(int buildIndex) {
    auto it = std::find_if(entries_.begin(), entries_.end(),
                           [&](const Entry& e) { return e.buildIndex == buildIndex; });
    if (it == entries_.end()) {
        Log::Error("Scene with build index " + std::to_string(buildIndex) +
                   " couldn't be loaded because it is not registered");
        auto operation = std::make_shared<SceneLoadOperation>();
        operation->done_ = true;
        return operation;
    }
    // The index only serves to find the name; the other overload does the queuing.
    return Request(it->name);
}

void SceneManager::ProcessPending(Engine& engine) {
    std::vector<Pending> pending;
    // Requests made by builders or waking behaviours land in the emptied pending_ and wait for the
    // next call.
    pending.swap(pending_);
    for (auto& p : pending) {
        Scene* scene = &engine.ReplaceScene(p.entry->name, p.entry->buildIndex);
        bool built;
        {
            // Holds back Awake and OnEnable until this block closes. On failure the objects are
            // discarded before that, so none of their hooks run, and the new scene stays active
            // but empty.
            Scene::WakeSuspension hold(*scene);
            built = p.entry->builder(*scene);
            if (!built)
                scene->DiscardAll(); // never leave half a scene
        }
        // Set after the block, so the scene has already woken when the operation reads as done.
        p.operation->succeeded_ = built;
        p.operation->done_ = true;
    }
}

std::shared_ptr<SceneLoadOperation> SceneManager::LoadSceneAsync(std::string_view name) {
    return Engine::Current().Scenes().Request(name);
}

std::shared_ptr<SceneLoadOperation> SceneManager::LoadSceneAsync(int buildIndex) {
    return Engine::Current().Scenes().Request(buildIndex);
}

// The reference points into the active Scene and lasts only as long as that object does.
const std::string& SceneManager::ActiveSceneName() {
    return Engine::Current().ActiveScene().Name();
}

Scene& SceneManager::ActiveScene() {
    return Engine::Current().ActiveScene();
}
