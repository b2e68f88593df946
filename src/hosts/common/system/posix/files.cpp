/*
 * Serves regular files through plain POSIX descriptors; the kernel's offset for the descriptor
 * carries the position from a seek to the reads after it.
 */
#include "common/system/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace hosts::system {

int open_file(const char* name) {
    int fd = ::open(name, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return -1;
    // A directory opens on POSIX but cannot be read as a file; DOS would refuse it.
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

void seek_file(int descriptor, std::uint32_t position) {
    ::lseek(descriptor, static_cast<off_t>(position), SEEK_SET);
}

std::size_t read_file(int descriptor, std::uint8_t* destination, std::size_t count) {
    std::size_t done = 0;
    while (done < count) {
        // A read may return fewer bytes than asked, so each pass goes on from done. A signal that
        // interrupts it is no error: the same read is tried again.
        ssize_t n = ::read(descriptor, destination + done, count - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
    }
    return done;
}

void close_file(int descriptor) { ::close(descriptor); }

}  // namespace hosts::system
