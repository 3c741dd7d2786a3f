#include "engine/platform/Files.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#include <utility>

namespace eng {
namespace {

std::string describe(std::string_view what, const std::filesystem::path& path, int err) {
    return std::string(what) + " " + path.string() + ": " + std::strerror(err);
}

// Closes on scope exit, so every early return below releases the descriptor.
struct Fd {
    int fd;
    ~Fd() {
        if (fd >= 0) ::close(fd);
    }
    int release() { return std::exchange(fd, -1); }
};

bool writeAll(int fd, std::string_view data) {
    while (!data.empty()) {
        ssize_t n = ::write(fd, data.data(), data.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

std::string syncFolderOf(const std::filesystem::path& file) {
    std::filesystem::path folder = file.parent_path();
    if (folder.empty()) folder = ".";
    Fd dir{::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
    if (dir.fd < 0) return describe("cannot open folder", folder, errno);
    // EINVAL: the file system cannot sync folders; the rename is then as durable as it can be.
    if (::fsync(dir.fd) != 0 && errno != EINVAL) return describe("cannot sync folder", folder, errno);
    return {};
}

}  // namespace

FileRead readFile(const std::filesystem::path& file) {
    FileRead result;
    Fd in{::open(file.c_str(), O_RDONLY | O_CLOEXEC)};
    if (in.fd < 0) {
        result.missing = errno == ENOENT;
        result.error = describe("cannot open", file, errno);
        return result;
    }
    char buffer[65536];
    for (;;) {
        ssize_t n = ::read(in.fd, buffer, sizeof buffer);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            result.error = describe("cannot read", file, errno);
            result.text.clear();
            return result;
        }
        result.text.append(buffer, static_cast<size_t>(n));
    }
    result.ok = true;
    return result;
}

std::string writeFileAtomically(const std::filesystem::path& file, std::string_view contents) {
    std::filesystem::path temporary = file;
    temporary += ".tmp";
    Fd out{::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666)};
    if (out.fd < 0) return describe("cannot create", temporary, errno);

    std::string error;
    if (!writeAll(out.fd, contents))
        error = describe("cannot write", temporary, errno);
    else if (::fsync(out.fd) != 0)
        error = describe("cannot sync", temporary, errno);
    else if (::close(out.release()) != 0)
        error = describe("cannot close", temporary, errno);
    else if (::rename(temporary.c_str(), file.c_str()) != 0)
        error = describe("cannot rename " + temporary.string() + " over", file, errno);
    else
        return syncFolderOf(file);

    ::unlink(temporary.c_str());
    return error;
}

std::optional<nlohmann::json> parseJson(std::string_view text, std::string& error) {
    try {
        return nlohmann::json::parse(text);
    } catch (const nlohmann::json::parse_error& e) {
        error = e.what();
        return std::nullopt;
    }
}

}  // namespace eng
