#pragma once

namespace eng {

// Work that runs inside the platform and is polled once per frame (a scene load, an HTTP request).
// A routine can co_await a std::shared_ptr to one; it resumes in the first frame that finds it done.
class AsyncOperation {
public:
    virtual ~AsyncOperation() = default;
    virtual bool isDone() const = 0;
    virtual float progress() const { return isDone() ? 1.0f : 0.0f; }
};

}  // namespace eng
