#pragma once
#include <cstddef>
#include <filesystem>
#include <sys/types.h>

namespace eng {

// The file-system calls a durable file replacement makes, behind one seam so tests can make any
// of them fail the way a full, read-only or failing disk does. Each call is the POSIX one: -1 (or
// a negative count) with errno set on failure.
class FileWriter {
public:
    virtual ~FileWriter() = default;

    virtual int create(const std::filesystem::path& file) = 0;  // a descriptor, truncated, for writing
    virtual ssize_t write(int fd, const void* data, size_t size) = 0;
    virtual int sync(int fd) = 0;
    virtual int close(int fd) = 0;
    virtual int rename(const std::filesystem::path& from, const std::filesystem::path& to) = 0;
    virtual int syncFolder(const std::filesystem::path& folder) = 0;
    virtual int remove(const std::filesystem::path& file) = 0;

    static FileWriter& posix();  // the real calls
};

}  // namespace eng
