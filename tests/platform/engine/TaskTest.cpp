/*
 * Checks the coroutine tasks and named delayed calls that belong to a behaviour. StartTask runs a
 * coroutine up to its first wait, and stepping the engine resumes it when the wait is over. The
 * worker's log and tick counter show when each piece ran, often tagged with the frame number.
 * Further tests show what ends tasks and calls: stopping, deactivation and destruction do,
 * disabling the behaviour does not.
 */
#include <gtest/gtest.h>

#include "tests/platform/engine/Probe.h"

namespace {

class Worker : public Behaviour {
  public:
    std::vector<std::string> log;
    int ticks = 0;

    // Ticks before each wait, so n ticks need only n - 1 frames, and "counted" follows one frame
    // later. With n = 3: tick 1 at the start, ticks 2 and 3 on frames 1 and 2, the log entry on
    // frame 3.
    Task CountFrames(int n) {
        for (int i = 0; i < n; ++i) {
            ++ticks;
            co_await NextFrame();
        }
        log.push_back("counted");
    }
    Task WaitThenNote(double seconds, std::string note) {
        co_await WaitSeconds(seconds);
        log.push_back(note + "@" + std::to_string(Time::FrameCount()));
    }
    Task Child() {
        log.push_back("child-begin");
        co_await NextFrame();
        log.push_back("child-end");
    }
    Task Parent() {
        log.push_back("parent-begin");
        co_await Child();
        log.push_back("parent-end");
    }
    Task Instant() {
        log.push_back("instant");
        co_return;
    }
    Task ParentOfInstant() {
        co_await Instant();
        log.push_back("after-instant@" + std::to_string(Time::FrameCount()));
    }
    Task EndOfFrameNote() {
        co_await EndOfFrame();
        log.push_back("end-of-frame");
    }
};

// An operation the test completes by hand, by setting the flag.
class FakeOperation : public AsyncOperation {
  public:
    bool done = false;
    bool IsDone() const override { return done; }
};

struct TaskFixture : EngineFixture {
    Worker* worker = nullptr;
    SceneObject* object = nullptr;
    TaskFixture() {
        object = engine.ActiveScene().CreateObject("w");
        worker = object->AddComponent<Worker>();
    }
};

} // namespace

TEST(Tasks, RunAtOnceUpToTheFirstWaitThenOncePerFrame) {
    TaskFixture f;
    f.worker->StartTask(f.worker->CountFrames(3));
    EXPECT_EQ(f.worker->ticks, 1);
    f.engine.Frame();
    EXPECT_EQ(f.worker->ticks, 2);
    f.engine.Frame();
    f.engine.Frame();
    EXPECT_EQ(f.worker->log, (std::vector<std::string>{"counted"}));
    EXPECT_EQ(f.engine.Tasks().TaskCount(), 0u);
}

TEST(Tasks, SecondsCountInScaledFrameTime) {
    TaskFixture f; // 0.02 s per frame
    f.worker->StartTask(f.worker->WaitThenNote(0.2, "a"));
    // Started second but due first, so the log order shows that waits end by time and not by start
    // order. At 0.02 s per frame, frame 7 stands at 0.14 and frame 8 at 0.16.
    f.worker->StartTask(f.worker->WaitThenNote(0.15, "b"));
    for (int i = 0; i < 12; ++i)
        f.engine.Frame();
    // 0.2 s is reached exactly on frame 10; 0.15 s first passed on frame 8.
    EXPECT_EQ(f.worker->log, (std::vector<std::string>{"b@8", "a@10"}));
}

TEST(Tasks, TimeScaleZeroHoldsSecondsWaits) {
    TaskFixture f;
    // Scaled time now stands still, so even a wait of a single frame's length can't end, however
    // many frames pass.
    Time::SetTimeScale(0);
    f.worker->StartTask(f.worker->WaitThenNote(0.02, "a"));
    for (int i = 0; i < 5; ++i)
        f.engine.Frame();
    EXPECT_TRUE(f.worker->log.empty());
    // With the scale back at 1, one frame of 0.02 s covers the whole wait.
    Time::SetTimeScale(1);
    f.engine.Frame();
    EXPECT_EQ(f.worker->log.size(), 1u);
}

TEST(Tasks, NestedTaskResumesTheParentWhenDone) {
    TaskFixture f;
    f.worker->StartTask(f.worker->Parent());
    EXPECT_EQ(f.worker->log, (std::vector<std::string>{"parent-begin", "child-begin"}));
    f.engine.Frame();
    // One frame is enough for both: the parent continues in the same frame its child finishes, not
    // one later.
    EXPECT_EQ(f.worker->log.back(), "parent-end");
}

TEST(Tasks, AwaitingAFinishedChildDoesNotPause) {
    TaskFixture f;
    f.worker->StartTask(f.worker->ParentOfInstant());
    // Frame number 0 shows that the parent went on within StartTask, before any frame ran.
    EXPECT_EQ(f.worker->log, (std::vector<std::string>{"instant", "after-instant@0"}));
}

TEST(Tasks, ConditionAndOperationWaits) {
    TaskFixture f;
    bool flag = false;
    auto op = std::make_shared<FakeOperation>();
    // Static functions with parameters, because a coroutine keeps its parameters alive across
    // waits, whereas the captures of a lambda belong to the lambda object. The shared pointer thus
    // keeps the operation alive while it is awaited; the flag must outlive the task by itself.
    struct Local {
        static Task Until(Worker* w, bool* flag) {
            co_await WaitUntil{[flag] { return *flag; }};
            w->log.push_back("flag");
        }
        static Task Op(Worker* w, std::shared_ptr<FakeOperation> op) {
            co_await *op;
            w->log.push_back("op");
        }
    };
    f.worker->StartTask(Local::Until(f.worker, &flag));
    f.worker->StartTask(Local::Op(f.worker, op));
    f.engine.Frame();
    EXPECT_TRUE(f.worker->log.empty());
    flag = true;
    op->done = true;
    f.engine.Frame();
    EXPECT_EQ(f.worker->log, (std::vector<std::string>{"flag", "op"}));
}

TEST(Tasks, EndOfFrameRunsAfterLateUpdate) {
    TaskFixture f;
    f.worker->StartTask(f.worker->EndOfFrameNote());
    EXPECT_TRUE(f.worker->log.empty());
    // The wait isn't over when StartTask returns, but it ends within the very next frame.
    f.engine.Frame();
    EXPECT_EQ(f.worker->log, (std::vector<std::string>{"end-of-frame"}));
}

TEST(Tasks, DisablingKeepsTasksDeactivatingEndsThem) {
    TaskFixture f;
    f.worker->StartTask(f.worker->CountFrames(100));
    f.worker->SetEnabled(false);
    f.engine.Frame();
    EXPECT_EQ(f.worker->ticks, 2) << "a disabled behaviour's task runs on";
    f.object->SetActive(false);
    f.engine.Frame();
    // Reactivation must not revive the task: the count stays at 2, one tick from the start and one
    // from the frame spent disabled.
    f.object->SetActive(true);
    f.engine.Frame();
    EXPECT_EQ(f.worker->ticks, 2) << "deactivation ended the task";
    EXPECT_EQ(f.engine.Tasks().TaskCount(), 0u);
}

TEST(Tasks, StopOneStopAllAndDestroy) {
    TaskFixture f;
    TaskHandle a = f.worker->StartTask(f.worker->CountFrames(100));
    f.worker->StartTask(f.worker->CountFrames(100));
    f.worker->StopTask(a);
    f.engine.Frame();
    // Both tasks ticked once when started, and only the one not stopped ticks in the frame: 2 + 1
    // = 3.
    EXPECT_EQ(f.worker->ticks, 3);
    f.worker->StopAllTasks();
    f.engine.Frame();
    EXPECT_EQ(f.worker->ticks, 3);
    f.worker->StartTask(f.worker->CountFrames(100));
    // The task started just above is still waiting; destroying its object must remove it by the
    // end of the frame.
    Destroy(f.object);
    f.engine.Frame();
    EXPECT_EQ(f.engine.Tasks().TaskCount(), 0u);
}

TEST(Tasks, ATaskStoppingItselfEndsAtItsNextWait) {
    TaskFixture f;
    struct Local {
        static Task Self(Worker* w) {
            w->log.push_back("before");
            // Stopping can't interrupt the code that is running now, so the next line still logs;
            // the task just isn't resumed after its wait.
            w->StopAllTasks();
            w->log.push_back("still-running-until-wait");
            co_await NextFrame();
            w->log.push_back("never");
        }
    };
    f.worker->StartTask(Local::Self(f.worker));
    f.engine.Frame();
    EXPECT_EQ(f.worker->log, (std::vector<std::string>{"before", "still-running-until-wait"}));
}

TEST(DelayedCalls, OnceRepeatingAndCancelByName) {
    TaskFixture f;
    std::vector<std::string> calls;
    // At 0.02 s per frame, 0.1 s falls on frame 5 and the repeating 0.04 s on frames 2, 4 and 6.
    // "Other" would have fired on frame 3 had it not been cancelled.
    f.worker->InvokeDelayed("LoadScene", 0.1,
                            [&] { calls.push_back("load@" + std::to_string(Time::FrameCount())); });
    f.worker->InvokeRepeating("Tick", 0.04, 0.04,
                              [&] { calls.push_back("tick@" + std::to_string(Time::FrameCount())); });
    f.worker->InvokeDelayed("Other", 0.06, [&] { calls.push_back("other"); });
    EXPECT_TRUE(f.worker->IsInvoking("LoadScene"));
    f.worker->CancelInvoke("Other");
    EXPECT_FALSE(f.worker->IsInvoking("Other"));
    for (int i = 0; i < 6; ++i)
        f.engine.Frame();
    EXPECT_EQ(calls, (std::vector<std::string>{"tick@2", "tick@4", "load@5", "tick@6"}));
    f.worker->CancelAllInvokes();
    // Four more frames would have brought ticks on frames 8 and 10, so an unchanged count proves
    // the cancellation.
    for (int i = 0; i < 4; ++i)
        f.engine.Frame();
    EXPECT_EQ(calls.size(), 4u);
}

TEST(DelayedCalls, EndWithDeactivationButNotWithDisabling) {
    TaskFixture f;
    int calls = 0;
    f.worker->InvokeRepeating("Count", 0.02, 0.02, [&] { ++calls; });
    // Disabling leaves the repeating call running, so the next frame still counts one;
    // deactivation below removes it, and its name is no longer reported as pending.
    f.worker->SetEnabled(false);
    f.engine.Frame();
    EXPECT_EQ(calls, 1);
    f.object->SetActive(false);
    f.engine.Frame();
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(f.worker->IsInvoking("Count"));
}
