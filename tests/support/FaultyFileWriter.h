#pragma once
#include "engine/platform/FileWriter.h"

#include <cerrno>
#include <cstddef>
#include <string>

namespace testsupport {

// The real file-system calls with one fault injected, the way a failing disk shows it. While
// `healed` is false every flush meets the fault; the calls that do happen reach the real disk,
// so a test sees exactly what such a disk would be left holding.
class FaultyFileWriter : public eng::FileWriter {
public:
    enum class Fault {
        None,
        ReadOnly,         // creating a file fails with EROFS, as on a read-only mount (root ignores mode bits)
        ShortWrite,       // the first write takes half the bytes, the next fails with EIO
        NoSpace,          // every write fails with ENOSPC
        SyncFails,        // fsync of the file fails with EIO
        RenameFails,      // the rename over the old file fails with EIO
        FolderSyncFails,  // fsync of the folder after the rename fails with EIO
        AsideFails,       // moving a file aside to a `.bad-N` name fails with EIO; other renames work
        WritesInDribs,    // no fault: every write takes at most 7 bytes, which a writer must carry on from
    };

    explicit FaultyFileWriter(Fault fault = Fault::None) : fault_(fault) {}

    bool healed = false;
    int faultsMet() const { return faultsMet_; }

    int create(const std::filesystem::path& file) override {
        if (active(Fault::ReadOnly)) return fail(EROFS);
        wroteShort_ = false;
        return real().create(file);
    }
    ssize_t write(int fd, const void* data, size_t size) override {
        if (active(Fault::NoSpace)) return fail(ENOSPC);
        if (active(Fault::ShortWrite)) {
            if (wroteShort_) return fail(EIO);
            wroteShort_ = true;
            return real().write(fd, data, size / 2);
        }
        if (fault_ == Fault::WritesInDribs) return real().write(fd, data, size < 7 ? size : 7);
        return real().write(fd, data, size);
    }
    int sync(int fd) override { return active(Fault::SyncFails) ? fail(EIO) : real().sync(fd); }
    int close(int fd) override { return real().close(fd); }
    int rename(const std::filesystem::path& from, const std::filesystem::path& to) override {
        const bool aside = to.filename().string().find(".bad-") != std::string::npos;
        return active(Fault::RenameFails) || (aside && active(Fault::AsideFails)) ? fail(EIO) : real().rename(from, to);
    }
    int syncFolder(const std::filesystem::path& folder) override {
        return active(Fault::FolderSyncFails) ? fail(EIO) : real().syncFolder(folder);
    }
    int remove(const std::filesystem::path& file) override { return real().remove(file); }

private:
    static eng::FileWriter& real() { return eng::FileWriter::posix(); }
    bool active(Fault f) const { return fault_ == f && !healed; }
    int fail(int error) {
        ++faultsMet_;
        errno = error;
        return -1;
    }

    Fault fault_;
    int faultsMet_ = 0;
    bool wroteShort_ = false;
};

}  // namespace testsupport
