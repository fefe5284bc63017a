/*
 * Puts a text under a path by one of two routes, chosen by what the path names now. An existing
 * target that is not a regular file is opened and written directly; otherwise a new file is filled
 * and renamed over the target. Both share one write loop, and the first failure fills *why, which
 * must not be null.
 */
#include "engine/core/write_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace engine {
namespace {

bool writeAll(int fd, std::string_view text, std::string* why) {
    while (!text.empty()) {
        ssize_t n = ::write(fd, text.data(), text.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            *why = n < 0 ? std::strerror(errno) : "nothing could be written";
            return false;
        }
        // A write may take only part: if 4 of 10 bytes went out, the next round sends the other 6.
        text.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

} // namespace

bool writeFileAtomically(const std::filesystem::path& file, std::string_view text, std::string* why) {
    struct stat st {};
    if (::stat(file.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        if (S_ISDIR(st.st_mode)) {
            *why = "it is a folder";
            return false;
        }
        int fd = ::open(file.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
        if (fd < 0) {
            *why = std::strerror(errno);
            return false;
        }
        bool ok = writeAll(fd, text, why);
        // A close error counts only when the writing succeeded, so the earlier reason stays in
        // *why.
        if (::close(fd) != 0 && ok) {
            *why = std::strerror(errno);
            ok = false;
        }
        return ok;
    }
    // A bare "a.txt" has no parent, so its pattern becomes "./.a.txt.XXXXXX"; rename cannot cross
    // file systems.
    std::filesystem::path dir = file.parent_path();
    std::string temp =
        ((dir.empty() ? std::filesystem::path(".") : dir) / ("." + file.filename().string() + ".XXXXXX"))
            .string();
    // Fills in the X's within temp itself, so the rename and unlink below use the real name.
    int fd = ::mkstemp(temp.data());
    if (fd < 0) {
        *why = std::strerror(errno);
        return false;
    }
    // The permissions a new file would have had (mkstemp makes it 0600).
    mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, (::stat(file.c_str(), &st) == 0 ? st.st_mode & 07777 : 0666 & ~mask));
    bool ok = writeAll(fd, text, why);
    // Must come before the rename, or a crash could leave the name on unwritten data.
    if (ok && ::fsync(fd) != 0) {
        *why = std::strerror(errno);
        ok = false;
    }
    if (::close(fd) != 0 && ok) {
        *why = std::strerror(errno);
        ok = false;
    }
    if (ok && ::rename(temp.c_str(), file.c_str()) != 0) {
        *why = std::strerror(errno);
        ok = false;
    }
    if (!ok) ::unlink(temp.c_str());
    return ok;
}

} // namespace engine
