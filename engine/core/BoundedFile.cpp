/*
 * Reads a file into memory under a size limit, first in one piece when the size is known, then in
 * blocks until the end. Every failure returns false with a message and leaves the text empty.
 */
#include "engine/core/BoundedFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include <sys/stat.h>

namespace rl {

bool BoundedFile::Read(const std::string& path, std::string& text, std::string& error, size_t limit) {
    text.clear();
    std::unique_ptr<FILE, int (*)(FILE*)> f(std::fopen(path.c_str(), "rb"), &std::fclose);
    if (!f) {
        error = std::string("cannot open the file: ") + std::strerror(errno);
        return false;
    }
    // A regular file is read in one piece at its size; anything past it (a growing file) as below.
    struct stat st{};
    // Pipes, devices and files that report size 0 go straight to the block loop.
    if (fstat(fileno(f.get()), &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) {
        if (size_t(st.st_size) > limit) {
            error = "larger than " + std::to_string(limit) + " bytes; not read";
            return false;
        }
        text.resize(size_t(st.st_size));
        // Shrinks to what was really read, in case the file became shorter.
        text.resize(std::fread(text.data(), 1, text.size(), f.get()));
    }
    char buf[64 * 1024];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f.get())) > 0) {
        // Checked before appending, so text never grows past the limit.
        if (text.size() + n > limit) {
            text.clear();
            error = "larger than " + std::to_string(limit) + " bytes; not read";
            return false;
        }
        text.append(buf, n);
    }
    // fread returns 0 both at the end and on an error; only ferror tells them apart.
    if (std::ferror(f.get())) {
        text.clear();
        error = std::string("read error: ") + std::strerror(errno);
        return false;
    }
    return true;
}

}  // namespace rl
