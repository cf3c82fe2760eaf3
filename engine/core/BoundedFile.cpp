#include "engine/core/BoundedFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

namespace rl {

bool BoundedFile::Read(const std::string& path, std::string& text, std::string& error, size_t limit) {
    text.clear();
    std::unique_ptr<FILE, int (*)(FILE*)> f(std::fopen(path.c_str(), "rb"), &std::fclose);
    if (!f) {
        error = std::string("cannot open the file: ") + std::strerror(errno);
        return false;
    }
    char buf[64 * 1024];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f.get())) > 0) {
        if (text.size() + n > limit) {
            text.clear();
            error = "larger than " + std::to_string(limit) + " bytes; not read";
            return false;
        }
        text.append(buf, n);
    }
    if (std::ferror(f.get())) {
        text.clear();
        error = std::string("read error: ") + std::strerror(errno);
        return false;
    }
    return true;
}

}  // namespace rl
