/*
 * Reads a whole file into memory, or gives one line saying why it could not. The file is opened
 * first and then examined through its descriptor, so the type and size checks concern the same
 * file the bytes come from. The size found by fstat only sets the first buffer; the loop reads on
 * until end of file and watches the limit itself.
 */
#include "engine/core/input_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>

#include "engine/core/report.h"

namespace engine {

InputFile readInputFile(const std::filesystem::path& path, std::size_t maxBytes, std::string_view what) {
    auto fail = [&](std::string_view why) {
        return InputFile{{},
                         "cannot read " + std::string(what) + " \"" + quoteInput(path.string()) +
                             "\": " + std::string(why)};
    };
    // Non-blocking, so that opening a FIFO with no writer returns at once; fstat then turns it away.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return fail(std::strerror(errno));
    // Closes the descriptor on every return below, the failing ones included.
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat st {};
    if (::fstat(fd, &st) != 0) return fail(std::strerror(errno));
    if (S_ISDIR(st.st_mode)) return fail("it is a folder");
    if (!S_ISREG(st.st_mode)) return fail("it is not a regular file");
    auto tooLarge = [&] { return fail("it is larger than " + std::to_string(maxBytes) + " bytes"); };
    if (static_cast<std::uintmax_t>(st.st_size) > maxBytes) return tooLarge();
    std::string text;
    text.resize(static_cast<std::size_t>(st.st_size));
    std::size_t used = 0;
    for (;;) {
        // One byte past the limit tells a file that grew while it was read.
        if (used == text.size()) {
            if (text.size() > maxBytes) return tooLarge();
            // A file reported as 0 bytes starts with 4096. Growing before the read also keeps the
            // requested length above zero, since a zero-length read returns 0 and would pass for
            // end of file.
            text.resize(std::min(maxBytes + 1, std::max<std::size_t>(text.size() * 2, 4096)));
        }
        ssize_t n = ::read(fd, text.data() + used, text.size() - used);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return fail(std::strerror(errno));
        if (n == 0) break;
        used += static_cast<std::size_t>(n);
    }
    if (used > maxBytes) return tooLarge();
    text.resize(used);
    return InputFile{std::move(text), {}};
}

} // namespace engine
