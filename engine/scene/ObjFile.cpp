#include "engine/scene/ObjFile.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <tuple>
#include <unordered_map>

#include "engine/core/BoundedFile.h"
#include "engine/core/Log.h"
#include "engine/scene/Resources.h"

namespace rl {

namespace {

std::map<std::string, std::shared_ptr<const ObjMesh>>& Cache() {
    static std::map<std::string, std::shared_ptr<const ObjMesh>> cache;
    return cache;
}

const char* SkipSpace(const char* p) {
    while (*p == ' ' || *p == '\t') ++p;
    return p;
}

// strtof and strtol as the format has always read numbers, quicker for the plain decimal ones that
// fill every file: from_chars reads those to the same value (both round correctly); anything else
// (a leading '+', hexadecimal, out of range, other white space) is left to strtof and strtol.
// Powers of ten a float holds exactly (5^10 < 2^24).
constexpr float kTenTo[] = {1e0f, 1e1f, 1e2f, 1e3f, 1e4f, 1e5f, 1e6f, 1e7f, 1e8f, 1e9f, 1e10f};

// A plain decimal ("-123.849") of at most 2^24 in its digits and 10 places: the digits and the
// power of ten are exact floats, so one rounded division gives the nearest float, as from_chars
// does. False for anything else (left to from_chars). Every line ends in a character that is no digit
// ('\n' or the text's NUL), so the digit loops need no bound.
inline bool ReadPlainDecimal(const char* p, float& v, const char*& stop) {
    const char* q = p;
    const bool negative = *q == '-';
    if (negative) ++q;
    uint64_t digits = 0;
    const char* first = q;
    while (unsigned(*q - '0') < 10u) digits = digits * 10 + uint64_t(*q++ - '0');
    int count = int(q - first), places = 0;
    if (count == 0) return false;
    if (*q == '.') {
        const char* dot = ++q;
        while (unsigned(*q - '0') < 10u) digits = digits * 10 + uint64_t(*q++ - '0');
        places = int(q - dot);
        count += places;
    }
    // More than 18 digits could have wrapped; the digits only grow, so the bound holds at the end iff throughout.
    if (count > 18 || digits > (1u << 24) || places > 10) return false;
    if (*q == 'e' || *q == 'E' || *q == 'x' || *q == 'X' || *q == '.') return false;
    v = float(uint32_t(digits)) / kTenTo[places];
    if (negative) v = -v;
    stop = q;
    return true;
}

// The C library's readers skip any white space, line ends included, so they read a copy of the rest
// of the line: the text itself is read in place, and a number must not continue on the next line.
template <class Reader>
[[gnu::noinline]] auto OnLineCopy(const char* s, const char* end, char** next, Reader read) {
    thread_local std::string copy;
    copy.assign(s, end);
    char* stop = nullptr;
    auto v = read(copy.c_str(), &stop);
    *next = const_cast<char*>(s + (stop - copy.c_str()));
    return v;
}

[[gnu::noinline]] float ReadOtherFloat(const char* s, const char* p, const char* end, char** next) {
    float v = 0;
    auto r = std::from_chars(p, end, v);
    if (r.ec == std::errc() && !(r.ptr < end && (*r.ptr == 'x' || *r.ptr == 'X'))) {
        *next = const_cast<char*>(r.ptr);
        return v;
    }
    return OnLineCopy(s, end, next, [](const char* c, char** stop) { return std::strtof(c, stop); });
}

inline float ReadFloat(const char* s, const char* end, char** next) {
    const char* p = SkipSpace(s);
    if (p >= end) {  // nothing left on the line: no number, as strtof finds none
        *next = const_cast<char*>(s);
        return 0;
    }
    float v;
    if (const char* stop; ReadPlainDecimal(p, v, stop)) {
        *next = const_cast<char*>(stop);
        return v;
    }
    return ReadOtherFloat(s, p, end, next);
}

[[gnu::noinline]] int ReadOtherInt(const char* s, const char* end, char** next) {
    if (s >= end) {
        *next = const_cast<char*>(s);
        return 0;
    }
    int v = 0;
    auto r = std::from_chars(s, end, v);
    if (r.ec == std::errc()) {
        *next = const_cast<char*>(r.ptr);
        return v;
    }
    return OnLineCopy(s, end, next, [](const char* c, char** stop) { return int(std::strtol(c, stop, 10)); });
}

inline int ReadInt(const char* s, const char* end, char** next) {
    // Up to nine digits cannot overflow: read here, as from_chars would (the line's end is no digit).
    const char* q = s;
    const bool negative = *q == '-';
    if (negative) ++q;
    const char* first = q;
    int n = 0;
    while (unsigned(*q - '0') < 10u && q - first < 10) n = n * 10 + (*q++ - '0');
    if (q > first && q - first < 10) {
        *next = const_cast<char*>(q);
        return negative ? -n : n;
    }
    return ReadOtherInt(s, end, next);
}

}  // namespace

std::shared_ptr<ObjMesh> ObjFile::Parse(const std::string& text, std::string& error) {
    std::vector<Vector3> v, vn;
    std::vector<Vector2> vt;
    std::vector<Color> vc;  // as long as the last coloured position; white beyond
    auto mesh = std::make_shared<ObjMesh>();
    struct CornerHash {
        size_t operator()(const std::tuple<int, int, int>& k) const {
            const auto [a, b, c] = k;
            return std::hash<uint64_t>()((uint64_t(uint32_t(a)) * 0x9E3779B97F4A7C15ull) ^ (uint64_t(uint32_t(b)) << 21) ^
                                         (uint64_t(uint32_t(c)) * 0xC2B2AE3D27D4EB4Full));
        }
    };
    std::unordered_map<std::tuple<int, int, int>, uint32_t, CornerHash> welded;  // looked up only
    std::vector<int64_t> weldedPlain;  // corners with a position only, by position index (-1: none yet)
    std::vector<int64_t> weldedSame;   // corners whose three indices are equal, by that index
    bool anyNormals = false, anyUvs = false;
    size_t lineNo = 0;
    // Read in place, line by line; a NUL ends the text, as it always has.
    const char* p = text.c_str();
    const char* const textEnd = p + std::strlen(p);
    std::vector<uint32_t> corners;
    while (p < textEnd) {
        ++lineNo;
        const char* e = static_cast<const char*>(std::memchr(p, '\n', size_t(textEnd - p)));
        if (!e) e = textEnd;
        const char* s = SkipSpace(p);
        p = e < textEnd ? e + 1 : e;
        char* next = nullptr;
        if (s[0] == 'v' && (s[1] == ' ' || s[1] == '\t')) {
            float x = ReadFloat(s + 2, e, &next), y = ReadFloat(next, e, &next), z = ReadFloat(next, e, &next);
            if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z)) {
                error = "line " + std::to_string(lineNo) + ": vertex coordinate out of range";
                return nullptr;
            }
            v.push_back({x, y, z});
            // Three more numbers are a colour, each 0 to 1 (one more alone would be the format's weight).
            const char* rest = next;
            float rgb[3];
            int got = 0;
            for (; got < 3; ++got) {
                const char* before = rest;
                rgb[got] = ReadFloat(before, e, &next);
                if (next == before) break;
                rest = next;
            }
            if (got == 3) {
                if (!std::isfinite(rgb[0]) || !std::isfinite(rgb[1]) || !std::isfinite(rgb[2])) {
                    error = "line " + std::to_string(lineNo) + ": vertex colour out of range";
                    return nullptr;
                }
                if (vc.size() < v.size() - 1) vc.resize(v.size() - 1, Color::White());
                vc.push_back({std::clamp(rgb[0], 0.0f, 1.0f), std::clamp(rgb[1], 0.0f, 1.0f), std::clamp(rgb[2], 0.0f, 1.0f), 1});
            }
        } else if (s[0] == 'v' && s[1] == 'n') {
            float x = ReadFloat(s + 2, e, &next), y = ReadFloat(next, e, &next), z = ReadFloat(next, e, &next);
            vn.push_back({x, y, z});
        } else if (s[0] == 'v' && s[1] == 't') {
            float x = ReadFloat(s + 2, e, &next), y = ReadFloat(next, e, &next);
            vt.push_back({x, y});
        } else if (s[0] == 'f' && (s[1] == ' ' || s[1] == '\t')) {
            corners.clear();
            const char* q = s + 1;
            while ((q = SkipSpace(q)) < e) {
                int iv = ReadInt(q, e, &next), it = 0, in = 0;
                if (next == q) break;
                q = next;
                if (*q == '/') {
                    ++q;
                    if (*q != '/') {
                        it = ReadInt(q, e, &next);
                        q = next;
                    }
                    if (*q == '/') {
                        ++q;
                        in = ReadInt(q, e, &next);
                        q = next;
                    }
                }
                auto fix = [](int i, size_t n) { return i < 0 ? int(n) + i + 1 : i; };
                iv = fix(iv, v.size());
                it = fix(it, vt.size());
                in = fix(in, vn.size());
                if (iv < 1 || size_t(iv) > v.size() || it < 0 || size_t(it) > vt.size() || in < 0 || size_t(in) > vn.size()) {
                    error = "line " + std::to_string(lineNo) + ": face index out of range";
                    return nullptr;
                }
                auto add = [&] {
                    uint32_t idx = uint32_t(mesh->positions.size());
                    mesh->positions.push_back(v[size_t(iv - 1)]);
                    mesh->uvs.push_back(it ? vt[size_t(it - 1)] : Vector2{});
                    mesh->normals.push_back(in ? vn[size_t(in - 1)] : Vector3{});
                    mesh->colors.push_back(size_t(iv) <= vc.size() ? vc[size_t(iv - 1)] : Color::White());
                    anyUvs = anyUvs || it;
                    anyNormals = anyNormals || in;
                    return idx;
                };
                if (!it && !in) {  // the common corner: a lookup by position index, no tree
                    if (weldedPlain.size() <= size_t(iv)) weldedPlain.resize(v.size() + 1, -1);
                    int64_t& slot = weldedPlain[size_t(iv)];
                    if (slot < 0) slot = add();
                    corners.push_back(uint32_t(slot));
                } else if (it == iv && in == iv) {  // "7/7/7", as the asset tools write every corner
                    if (weldedSame.size() <= size_t(iv)) weldedSame.resize(v.size() + 1, -1);
                    int64_t& slot = weldedSame[size_t(iv)];
                    if (slot < 0) slot = add();
                    corners.push_back(uint32_t(slot));
                } else {
                    auto key = std::make_tuple(iv, it, in);
                    auto found = welded.find(key);
                    if (found == welded.end()) found = welded.emplace(key, add()).first;
                    corners.push_back(found->second);
                }
            }
            if (corners.size() < 3) {
                error = "line " + std::to_string(lineNo) + ": a face needs at least 3 corners";
                return nullptr;
            }
            for (size_t k = 1; k + 1 < corners.size(); ++k)
                mesh->indices.insert(mesh->indices.end(), {corners[0], corners[k], corners[k + 1]});
        }
    }
    if (!anyNormals) mesh->normals.clear();
    if (!anyUvs) mesh->uvs.clear();
    if (vc.empty()) mesh->colors.clear();
    return mesh;
}

std::shared_ptr<const ObjMesh> ObjFile::LoadAsset(const std::string& assetPath) {
    auto& cache = Cache();
    if (auto it = cache.find(assetPath); it != cache.end()) return it->second;
    auto file = Resources::ResolveAsset(assetPath);
    if (!file) return nullptr;
    std::string text, error;
    std::shared_ptr<ObjMesh> mesh = BoundedFile::Read(file->string(), text, error) ? Parse(text, error) : nullptr;
    if (!mesh) {
        Log::Error(Str("Mesh \"", assetPath, "\": ", error));
        return nullptr;
    }
    cache[assetPath] = mesh;
    return mesh;
}

void ObjFile::ClearCache() { Cache().clear(); }

}  // namespace rl
