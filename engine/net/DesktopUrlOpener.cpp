#include "engine/net/DesktopUrlOpener.h"

#include "engine/core/Log.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace eng {

namespace {

bool isExecutableFile(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && access(path.c_str(), X_OK) == 0;
}

// The path execv will run, found as execvp would; empty when there is none.
std::string findExecutable(const std::string& program) {
    if (program.empty()) return {};
    if (program.find('/') != std::string::npos) return isExecutableFile(program) ? program : std::string();
    const char* path = std::getenv("PATH");
    std::string dirs = path && *path ? path : "/usr/local/bin:/usr/bin:/bin";
    std::size_t begin = 0;
    while (begin <= dirs.size()) {
        std::size_t end = dirs.find(':', begin);
        if (end == std::string::npos) end = dirs.size();
        std::string dir = dirs.substr(begin, end - begin);
        std::string candidate = (dir.empty() ? std::string(".") : dir) + "/" + program;
        if (isExecutableFile(candidate)) return candidate;
        begin = end + 1;
    }
    return {};
}

// In the child, before exec: only async-signal-safe calls (the game has other threads).
[[noreturn]] void execDetached(const char* path, char* const argv[], int highestFd) {
    setsid();  // its own session: closing the game's terminal does not take the browser with it
    int devNull = open("/dev/null", O_RDWR);
    if (devNull >= 0) {
        dup2(devNull, STDIN_FILENO);
        dup2(devNull, STDOUT_FILENO);
    }
    // The game's files and sockets (the trace, HTTP connections) must not leak into the browser.
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 34))
    if (close_range(3, ~0U, 0) != 0)
#endif
        for (int fd = 3; fd <= highestFd; ++fd) close(fd);
    // Ignored signals and the blocked mask survive exec; give the program the defaults.
    struct sigaction defaults {};
    defaults.sa_handler = SIG_DFL;
    for (int sig = 1; sig < NSIG; ++sig) sigaction(sig, &defaults, nullptr);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    execv(path, argv);
    _exit(127);
}

}  // namespace

int DesktopUrlOpener::spawnDetached(const std::vector<std::string>& argv) {
    if (argv.empty()) return -1;
    std::string path = findExecutable(argv[0]);
    if (path.empty()) {
        Log::warning("UrlOpener: cannot open URLs: \"" + argv[0] +
                     "\" is not installed or not in PATH (on Debian: apt install xdg-utils)");
        return -1;
    }
    // Everything the child needs is built before fork: it must not allocate.
    std::vector<char*> args;
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    long openMax = sysconf(_SC_OPEN_MAX);
    int highestFd = openMax > 0 && openMax < 65536 ? int(openMax) - 1 : 65535;

    pid_t child = fork();
    if (child < 0) {
        Log::error(std::string("UrlOpener: cannot start ") + argv[0] + ": fork failed: " + std::strerror(errno));
        return -1;
    }
    if (child == 0) execDetached(path.c_str(), args.data(), highestFd);
    return int(child);
}

bool DesktopUrlOpener::launch(const std::string& url) {
    int pid = launcher_({program_, url});
    if (pid < 0) return false;
    if (pid > 0) running_.push_back({pid, url, takeLateFailure()});
    return true;
}

void DesktopUrlOpener::poll() {
    for (std::size_t i = 0; i < running_.size();) {
        int status = 0;
        pid_t done = waitpid(running_[i].pid, &status, WNOHANG);
        if (done == 0 || (done < 0 && errno == EINTR)) {
            ++i;
            continue;
        }
        Running finished = std::move(running_[i]);
        running_.erase(running_.begin() + std::ptrdiff_t(i));
        if (done < 0) continue;  // no longer ours (someone else reaped it): nothing to report
        bool failed = !WIFEXITED(status) || WEXITSTATUS(status) != 0;
        if (!failed) continue;
        Log::error("UrlOpener: " + program_ + " could not open \"" + finished.url + "\" (" +
                   (WIFEXITED(status) ? "exit status " + std::to_string(WEXITSTATUS(status))
                                      : std::string("killed by a signal")) +
                   ")");
        if (finished.onFailure) finished.onFailure();
    }
}

// The openers still running are left to finish on their own; init reaps them once the game exits.
DesktopUrlOpener::~DesktopUrlOpener() = default;

}  // namespace eng
