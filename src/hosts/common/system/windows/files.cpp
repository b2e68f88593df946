// The data file's reads on Windows: the C runtime's descriptors, opened in binary mode (a text-mode
// descriptor would turn CR LF into LF and stop at the first Ctrl-Z) and not handed to children.
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include "common/system/files.h"
#include "common/system/windows/wide_text.h"

namespace hosts::system {

int open_file(const char* name) {
    const int fd = ::_wopen(system::widen(name).c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT);
    if (fd < 0) return -1;
    struct _stat64 st {};
    if (::_fstat64(fd, &st) != 0 || (st.st_mode & _S_IFMT) != _S_IFREG) {
        ::_close(fd);
        return -1;
    }
    return fd;
}

void seek_file(int descriptor, std::uint32_t position) {
    ::_lseeki64(descriptor, static_cast<__int64>(position), SEEK_SET);
}

std::size_t read_file(int descriptor, std::uint8_t* destination, std::size_t count) {
    std::size_t done = 0;
    while (done < count) {
        const std::size_t chunk = count - done < 0x40000000u ? count - done : 0x40000000u;
        const int n = ::_read(descriptor, destination + done, static_cast<unsigned>(chunk));
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
    }
    return done;
}

void close_file(int descriptor) { ::_close(descriptor); }

}  // namespace hosts::system
