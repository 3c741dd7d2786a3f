#pragma once
#include "engine/net/UrlOpener.h"

#include <functional>
#include <string>
#include <vector>

namespace eng {

// Desktop: runs `xdg-open URL` detached, without a shell, and does not wait for it.
class DesktopUrlOpener final : public UrlOpener {
public:
    // Starts argv; false when it could not. Tests inject one so that no browser ever opens.
    using Launcher = std::function<bool(const std::vector<std::string>& argv)>;

    explicit DesktopUrlOpener(std::string program = "xdg-open", Launcher launcher = spawnDetached)
        : program_(std::move(program)), launcher_(std::move(launcher)) {}

    // Looks argv[0] up in PATH (a warning when it is missing), then forks twice and execs it in
    // its own session with stdin and stdout on /dev/null; the middle child is reaped at once, so
    // no zombie stays and the caller never waits for the program itself.
    static bool spawnDetached(const std::vector<std::string>& argv);

protected:
    bool launch(const std::string& url) override { return launcher_({program_, url}); }

private:
    std::string program_;
    Launcher launcher_;
};

}  // namespace eng
