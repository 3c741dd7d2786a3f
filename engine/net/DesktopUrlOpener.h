#pragma once
#include "engine/net/UrlOpener.h"

#include <functional>
#include <string>
#include <vector>

namespace eng {

// Desktop: runs `xdg-open URL` in its own session, without a shell, and never waits for it: poll()
// reaps it without blocking and reports a non-zero exit to the caller of open().
class DesktopUrlOpener final : public UrlOpener {
public:
    // Starts argv: the process id to watch, 0 when started with nothing to watch, -1 when it could
    // not start. Tests inject one so that no browser ever opens.
    using Launcher = std::function<int(const std::vector<std::string>& argv)>;

    explicit DesktopUrlOpener(std::string program = "xdg-open", Launcher launcher = spawnDetached)
        : program_(std::move(program)), launcher_(std::move(launcher)) {}

    // Looks argv[0] up in PATH (a warning when it is missing), then forks once and execs it in its
    // own session with stdin and stdout on /dev/null. Returns the child's id, or -1.
    static int spawnDetached(const std::vector<std::string>& argv);

    ~DesktopUrlOpener() override;
    // Reaps the openers that have exited (WNOHANG); each non-zero exit is one error line and the
    // late-failure callback of its open().
    void poll() override;
    std::size_t running() const { return running_.size(); }

protected:
    bool launch(const std::string& url) override;

private:
    struct Running {
        int pid;
        std::string url;
        LateFailure onFailure;
    };
    std::string program_;
    Launcher launcher_;
    std::vector<Running> running_;
};

}  // namespace eng
