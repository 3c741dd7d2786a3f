/*
 * Passes each file call straight to POSIX, leaving the return value and errno for the caller to
 * interpret. posix() hands out one stateless object shared by the whole process, so callers never
 * own or delete it.
 */
#include "engine/platform/FileWriter.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace eng {
namespace {

class PosixFileWriter : public FileWriter {
public:
    int create(const std::filesystem::path& file) override {
        return ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    }
    ssize_t write(int fd, const void* data, size_t size) override { return ::write(fd, data, size); }
    int sync(int fd) override { return ::fsync(fd); }
    int close(int fd) override { return ::close(fd); }
    int rename(const std::filesystem::path& from, const std::filesystem::path& to) override {
        return ::rename(from.c_str(), to.c_str());
    }
    int syncFolder(const std::filesystem::path& folder) override {
        int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) return -1;
        int result = ::fsync(fd);
        // close may change errno, and writeFileAtomically reads it to tell EINVAL from other
        // failures, so the value left by fsync is put back.
        int saved = errno;
        ::close(fd);
        errno = saved;
        return result;
    }
    int remove(const std::filesystem::path& file) override { return ::unlink(file.c_str()); }
};

}  // namespace

FileWriter& FileWriter::posix() {
    static PosixFileWriter writer;
    return writer;
}

}  // namespace eng
