/*
 * Builds a tree of scene objects and takes their behaviours through wake, enable, start, update
 * and destroy hooks. Activity changes go through SyncBehaviour, which compares the state a
 * behaviour should have with the one it has and calls the hooks that close the gap. A newly
 * enabled behaviour that has not started is queued for RunStarts, and the update steps pass it
 * over until then. Destroy marks and queues; ProcessDestroys frees later. Hooks may create, wake
 * or destroy objects, so loops that call them go by index, re-read the list or swap the queue out
 * first.
 */
#include "platform/engine/Scene.h"

#include <algorithm>

#include "platform/engine/Behaviour.h"
#include "platform/engine/TaskScheduler.h"
#include "platform/engine/Time.h"

Scene::Scene(TaskScheduler& tasks, const TimeState& time, std::string name, int buildIndex)
    : tasks_(tasks), time_(time), name_(std::move(name)), buildIndex_(buildIndex) {}

Scene::~Scene() {
    DiscardAll();
}

// SyncBehaviour does nothing while tearingDown_ is set, so what an OnDestroy hook creates here
// does not wake. New roots made that way are removed too, as the loop runs until roots_ is empty.
void Scene::DiscardAll() {
    tearingDown_ = true;
    while (!roots_.empty())
        DestroyNow(*roots_.back());
    tearingDown_ = false;
}

SceneObject* Scene::CreateObject(std::string name, SceneObject* parent) {
    auto object = std::make_unique<SceneObject>(*this, std::move(name));
    SceneObject* raw = object.get();
    raw->parent_ = parent;
    if (parent) {
        parent->children_.push_back(std::move(object));
    } else {
        roots_.push_back(std::move(object));
    }
    // Needs parent_ set first, as the flag starts false and is derived from the parent's.
    raw->RefreshActiveInHierarchy();
    return raw;
}

// For "/A/B/C" the leading slash is dropped, "A" is matched against the roots and "B/C" is left to
// that root's Find. When several roots are called "A", the next one is tried if the rest is not
// found under the first.
SceneObject* Scene::Find(std::string_view path) const {
    while (!path.empty() && path.front() == '/')
        path.remove_prefix(1);
    size_t slash = path.find('/');
    std::string_view first = path.substr(0, slash);
    for (auto& root : roots_) {
        if (root->Name() != first || !root->IsAlive())
            continue;
        if (slash == std::string_view::npos)
            return root.get();
        if (SceneObject* found = root->Find(path.substr(slash + 1)))
            return found;
    }
    return nullptr;
}

void Scene::AttachRoot(std::unique_ptr<SceneObject> object) {
    roots_.push_back(std::move(object));
}

// The object must be in its parent's list, or in roots_ when it has no parent; the search relies
// on finding it. Ownership passes to the caller, so dropping the result destroys the object.
std::unique_ptr<SceneObject> Scene::DetachFromParent(SceneObject& object) {
    auto& siblings = object.parent_ ? object.parent_->children_ : roots_;
    auto it = std::find_if(siblings.begin(), siblings.end(), [&](auto& p) { return p.get() == &object; });
    std::unique_ptr<SceneObject> owned = std::move(*it);
    siblings.erase(it);
    object.parent_ = nullptr;
    return owned;
}

void Scene::Register(Behaviour& behaviour) {
    // The remembered index lets teardown blank the entry without searching for it.
    behaviour.slot_ = behaviours_.size();
    behaviours_.push_back(&behaviour);
}

void Scene::SyncBehaviour(Behaviour& b) {
    if (tearingDown_ || !b.IsAlive())
        return;
    // The object is noted rather than the behaviour: WakeNoted later syncs everything on it in one
    // go.
    if (wakeSuspensions_ > 0) {
        NoteWake(b.Object());
        return;
    }
    SceneObject& object = b.Object();
    // Each state flag is set before its hook runs, so a hook that leads back into this method does
    // not trigger itself a second time.
    if (object.activeInHierarchy_ && !b.awakened_) {
        b.awakened_ = true;
        b.Awake();
    }
    // Worked out after Awake, because Awake may have disabled the behaviour, deactivated the
    // object or asked for its destruction.
    const bool wanted = b.awakened_ && b.enabled_ && object.activeInHierarchy_ && b.IsAlive();
    if (wanted && !b.activeAndEnabled_) {
        b.activeAndEnabled_ = true;
        // Being enabled, disabled and enabled again before RunStarts leaves one queue entry, not
        // two.
        if (!b.started_ && !b.startQueued_) {
            b.startQueued_ = true;
            startQueue_.push_back(&b);
        }
        b.OnEnable();
    } else if (!wanted && b.activeAndEnabled_) {
        b.activeAndEnabled_ = false;
        b.OnDisable();
    }
}

void Scene::SyncSubtree(SceneObject& object) {
    if (!object.activeInHierarchy_)
        return;
    // Index loops: a hook may add components or children while we walk.
    for (size_t i = 0; i < object.components_.size(); ++i) {
        if (Behaviour* b = object.components_[i]->behaviour_)
            SyncBehaviour(*b);
        // An Awake or OnEnable may have deactivated this object; its remaining components and its
        // children must then stay asleep.
        if (!object.activeInHierarchy_)
            return;
    }
    for (size_t i = 0; i < object.children_.size(); ++i)
        SyncSubtree(*object.children_[i]);
}

// Callers refresh the activity flags of the whole subtree first, so SyncBehaviour sees each
// behaviour as unwanted and calls OnDisable where it was enabled. Tasks end after that hook, which
// also covers those the hook itself started.
void Scene::ObjectDeactivated(SceneObject& object) {
    for (size_t i = 0; i < object.components_.size(); ++i) {
        if (Behaviour* b = object.components_[i]->behaviour_) {
            SyncBehaviour(*b);
            tasks_.EndAllOf(*b);
        }
    }
    for (size_t i = 0; i < object.children_.size(); ++i)
        ObjectDeactivated(*object.children_[i]);
}

Scene::WakeSuspension::WakeSuspension(Scene& scene) : scene_(scene) {
    ++scene_.wakeSuspensions_;
}

Scene::WakeSuspension::~WakeSuspension() {
    // Suspensions nest: with two alive, ending the inner one takes the count from 2 to 1 and wakes
    // nothing.
    if (--scene_.wakeSuspensions_ > 0)
        return;
    scene_.WakeNoted();
}

void Scene::NoteWake(SceneObject& object) {
    if (object.wakePending_)
        return;
    object.wakePending_ = true;
    wakeQueue_.emplace_back(&object);
}

// Wakes only what was built while waking was suspended, in hierarchy order: a
// noted object with a noted ancestor wakes with that ancestor's subtree, so a
// parent's behaviours wake before its children's whatever order they were added
// in. The walk up stops at the first noted ancestor: most objects of a copy have
// one in their parent.
void Scene::WakeNoted() {
    std::vector<Ref<SceneObject>> queue;
    // Hooks below may note more objects; those go into the emptied member queue, not into the list
    // being walked.
    queue.swap(wakeQueue_);
    std::vector<Ref<SceneObject>> tops;
    for (const Ref<SceneObject>& object : queue) {
        if (!object)
            continue;
        bool covered = false;
        // With A, its child B and B's child C all noted, B is covered by A and C by B, so only A
        // becomes a top.
        for (SceneObject* p = object->parent_; p && !covered; p = p->parent_)
            covered = p->wakePending_;
        if (!covered)
            tops.push_back(object);
    }
    // A separate pass, since the ancestor test above needs all flags intact. They are cleared
    // before any hook runs so that an object can be noted again.
    for (const Ref<SceneObject>& object : queue) {
        if (object)
            object->wakePending_ = false;
    }
    for (const Ref<SceneObject>& top : tops) {
        if (top)
            SyncSubtree(*top);
    }
    // The next build notes as many objects again: keep the room.
    queue.clear();
    if (wakeQueue_.empty())
        wakeQueue_.swap(queue);
}

void Scene::RunStarts() {
    // A Start may enable further behaviours, which queue themselves; the loop repeats until none
    // are left, so they start in this same call.
    while (!startQueue_.empty()) {
        std::vector<Behaviour*> queue;
        queue.swap(startQueue_);
        for (Behaviour* b : queue) {
            // Cleared even when Start is skipped, so a behaviour disabled before its turn is
            // queued again the next time it is enabled.
            b->startQueued_ = false;
            if (b->activeAndEnabled_ && !b->started_ && b->IsAlive()) {
                b->started_ = true;
                b->Start();
            }
        }
    }
}

template <class Hook> void Scene::EachEnabled(bool startedOnly, Hook hook) {
    // The count is fixed up front, so behaviours appended by a hook are left out. Indexing
    // survives the reallocation that such an append can cause, and null entries are slots of
    // destroyed behaviours.
    const size_t count = behaviours_.size();
    for (size_t i = 0; i < count; ++i) {
        Behaviour* b = behaviours_[i];
        if (b && b->activeAndEnabled_ && (b->started_ || !startedOnly))
            hook(*b);
    }
}

void Scene::RunFixedUpdate() {
    EachEnabled(true, [](Behaviour& b) { b.FixedUpdate(); });
}

void Scene::RunUpdate() {
    EachEnabled(true, [](Behaviour& b) { b.Update(); });
}

void Scene::RunLateUpdate() {
    EachEnabled(true, [](Behaviour& b) { b.LateUpdate(); });
}

void Scene::RunApplicationPause(bool paused) {
    // Every enabled behaviour hears of it, started or not.
    EachEnabled(false, [paused](Behaviour& b) { b.OnApplicationPause(paused); });
}

// A delayed request leaves the object alive and uncounted until it falls due: at time 10 with
// delay 2 it is filed for 12. An immediate one, which includes a negative delay, makes IsAlive
// false, so repeated calls are ignored and counted once.
void Scene::Destroy(SceneObject* object, double delay) {
    if (!object || !object->IsAlive())
        return;
    if (delay > 0) {
        timedDestroys_.push_back({time_.time + delay, object, nullptr});
        return;
    }
    object->destroyPending_ = true;
    ++destroyRequests_;
    destroyObjects_.emplace_back(object);
}

void Scene::Destroy(Component* component, double delay) {
    if (!component || !component->IsAlive())
        return;
    if (delay > 0) {
        timedDestroys_.push_back({time_.time + delay, nullptr, component});
        return;
    }
    component->destroyPending_ = true;
    ++destroyRequests_;
    destroyComponents_.emplace_back(component);
}

void Scene::ProcessDestroys() {
    const double now = time_.time;
    for (size_t i = 0; i < timedDestroys_.size();) {
        TimedDestroy& t = timedDestroys_[i];
        // The target went away before its time, so the entry is dropped.
        if (!t.object && !t.component) {
            timedDestroys_.erase(timedDestroys_.begin() + static_cast<long>(i));
        } else if (now + 1e-6 >= t.at) {
            // Copied because the erase invalidates t. The index stays put, as the next entry moves
            // into this place.
            TimedDestroy due = t;
            timedDestroys_.erase(timedDestroys_.begin() + static_cast<long>(i));
            if (due.object)
                Destroy(due.object.Get());
            else
                Destroy(due.component.Get());
        } else {
            ++i;
        }
    }
    // OnDestroy hooks may destroy more; run until nothing is left.
    while (!destroyObjects_.empty() || !destroyComponents_.empty()) {
        // Moving the list out lets hooks queue more destroys without disturbing this loop; they
        // are picked up by the next round.
        auto components = std::move(destroyComponents_);
        destroyComponents_.clear();
        for (const Ref<Component>& component : components) {
            if (component)
                DestroyNow(*component);
        }
        auto objects = std::move(destroyObjects_);
        destroyObjects_.clear();
        for (const Ref<SceneObject>& object : objects) {
            if (object)
                DestroyNow(*object);
        }
    }
    // Blanked slots are squeezed out once there are more than 64 and they exceed a quarter of the
    // list: 70 free of 200 compacts, 70 of 400 does not. Order is kept, and each slot_ is
    // rewritten to match its new place.
    if (freeSlots_ > 64 && freeSlots_ * 4 > behaviours_.size()) {
        size_t out = 0;
        for (Behaviour* b : behaviours_) {
            if (!b)
                continue;
            b->slot_ = out;
            behaviours_[out++] = b;
        }
        behaviours_.resize(out);
        freeSlots_ = 0;
    }
}

// Runs the closing hooks without freeing the component. OnDisable comes before OnDestroy, and a
// behaviour that never woke gets neither.
void Scene::TearDownComponent(Component& component) {
    if (!component.life_->alive)
        return;
    if (Behaviour* b = component.behaviour_) {
        if (b->activeAndEnabled_) {
            b->activeAndEnabled_ = false;
            b->OnDisable();
        }
        tasks_.EndAllOf(*b);
        if (b->awakened_)
            b->OnDestroy();
        tasks_.EndAllOf(*b); // OnDestroy may have started more
        if (b->startQueued_) {
            // The queue holds raw pointers, so the entry has to go before the component is freed.
            startQueue_.erase(std::remove(startQueue_.begin(), startQueue_.end(), b), startQueue_.end());
            b->startQueued_ = false;
        }
        if (b->slot_ < behaviours_.size() && behaviours_[b->slot_] == b) {
            // Blanked, not erased: erasing would shift the later entries and make their slot_
            // values wrong.
            behaviours_[b->slot_] = nullptr;
            ++freeSlots_;
        }
    }
    component.life_->alive = false;
}

void Scene::DestroyNow(Component& component) {
    SceneObject& owner = component.Object();
    TearDownComponent(component);
    // Searched only after teardown, since hooks may have changed the component list.
    auto& list = owner.components_;
    list.erase(std::remove_if(list.begin(), list.end(), [&](auto& c) { return c.get() == &component; }),
               list.end());
}

void Scene::DestroyNow(SceneObject& object) {
    // Children first so that a child's OnDestroy still finds its parent.
    while (!object.children_.empty())
        DestroyNow(*object.children_.back());
    for (size_t i = 0; i < object.components_.size(); ++i)
        TearDownComponent(*object.components_[i]);
    object.life_->alive = false;
    // Taken out of its parent's list before it is freed, so that list does not hold the object
    // while its destructor runs.
    std::unique_ptr<SceneObject> owned = DetachFromParent(object);
    owned.reset();
}

void Destroy(SceneObject* object, double delay) {
    if (object)
        object->GetScene().Destroy(object, delay);
}

void Destroy(Component* component, double delay) {
    if (component)
        component->Object().GetScene().Destroy(component, delay);
}
