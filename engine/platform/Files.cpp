#include "engine/platform/Files.h"

#include "engine/platform/FileWriter.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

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
};

bool writeAll(FileWriter& writer, int fd, std::string_view data) {
    while (!data.empty()) {
        ssize_t n = writer.write(fd, data.data(), data.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = EIO;  // a write that makes no progress would otherwise loop for ever
            return false;
        }
        data.remove_prefix(static_cast<size_t>(n));
    }
    return true;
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

std::string writeFileAtomically(const std::filesystem::path& file, std::string_view contents, FileWriter& writer) {
    std::filesystem::path temporary = file;
    temporary += ".tmp";
    int fd = writer.create(temporary);
    if (fd < 0) return describe("cannot create", temporary, errno);

    std::string error;
    if (!writeAll(writer, fd, contents))
        error = describe("cannot write", temporary, errno);
    else if (writer.sync(fd) != 0)
        error = describe("cannot sync", temporary, errno);
    int closed = writer.close(fd);
    if (error.empty() && closed != 0) error = describe("cannot close", temporary, errno);
    if (error.empty() && writer.rename(temporary, file) != 0)
        error = describe("cannot rename " + temporary.string() + " over", file, errno);
    if (!error.empty()) {
        // A torn or empty temporary must not be left for anyone to take for the file.
        writer.remove(temporary);
        return error;
    }
    std::filesystem::path folder = file.parent_path();
    if (folder.empty()) folder = ".";
    // EINVAL: the file system cannot sync folders; the rename is then as durable as it can be.
    if (writer.syncFolder(folder) != 0 && errno != EINVAL) return describe("cannot sync folder", folder, errno);
    return {};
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
