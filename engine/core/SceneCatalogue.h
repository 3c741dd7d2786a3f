#pragma once
#include "engine/core/AsyncOperation.h"

#include <functional>
#include <string>
#include <vector>

namespace eng {

class Engine;

// The scenes of the build by exact name, each with its build index and the builder that makes
// its objects. Index 0 is the first scene a run opens.
class SceneCatalogue {
public:
    using Builder = std::function<void(Engine&)>;
    struct Entry {
        std::string name;
        int buildIndex;
        Builder build;
    };

    void add(std::string name, int buildIndex, Builder build);
    const Entry* find(const std::string& name) const;
    const Entry* byIndex(int buildIndex) const;
    const std::vector<Entry>& entries() const { return entries_; }

private:
    std::vector<Entry> entries_;
};

// An asynchronous scene load: progress rises over several frames to 0.9, then the scene is
// activated and the operation is done (progress 1).
class SceneLoadOperation : public AsyncOperation {
public:
    bool isDone() const override { return done_; }
    float progress() const override { return progress_; }

private:
    friend class Engine;
    std::string scene;
    float progress_ = 0;
    bool done_ = false;
};

}  // namespace eng
