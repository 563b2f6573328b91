#pragma once

#include <memory>

// Something that finishes later: a scene load, a web request, a bundle download.
// A task can wait for one with `co_await`; the engine polls IsDone() once per frame.
class AsyncOperation : public std::enable_shared_from_this<AsyncOperation> {
  public:
    virtual ~AsyncOperation() = default;
    virtual bool IsDone() const = 0;
    // 0 to 1; operations that cannot tell report 0 until done.
    virtual float Progress() const { return IsDone() ? 1.0f : 0.0f; }

  protected:
    AsyncOperation() = default;
    AsyncOperation(const AsyncOperation&) = default;
    AsyncOperation& operator=(const AsyncOperation&) = default;
};
