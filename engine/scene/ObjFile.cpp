#include "engine/scene/ObjFile.h"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <tuple>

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

}  // namespace

std::shared_ptr<ObjMesh> ObjFile::Parse(const std::string& text, std::string& error) {
    std::vector<Vector3> v, vn;
    std::vector<Vector2> vt;
    auto mesh = std::make_shared<ObjMesh>();
    std::map<std::tuple<int, int, int>, uint32_t> welded;
    bool anyNormals = false, anyUvs = false;
    size_t lineNo = 0;
    const char* p = text.c_str();
    while (*p) {
        ++lineNo;
        const char* end = p;
        while (*end && *end != '\n') ++end;
        std::string line(p, end);
        p = *end ? end + 1 : end;
        const char* s = SkipSpace(line.c_str());
        char* next = nullptr;
        if (s[0] == 'v' && (s[1] == ' ' || s[1] == '\t')) {
            float x = std::strtof(s + 2, &next), y = std::strtof(next, &next), z = std::strtof(next, &next);
            if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z)) {
                error = "line " + std::to_string(lineNo) + ": vertex coordinate out of range";
                return nullptr;
            }
            v.push_back({x, y, z});
        } else if (s[0] == 'v' && s[1] == 'n') {
            float x = std::strtof(s + 2, &next), y = std::strtof(next, &next), z = std::strtof(next, &next);
            vn.push_back({x, y, z});
        } else if (s[0] == 'v' && s[1] == 't') {
            float x = std::strtof(s + 2, &next), y = std::strtof(next, &next);
            vt.push_back({x, y});
        } else if (s[0] == 'f' && (s[1] == ' ' || s[1] == '\t')) {
            std::vector<uint32_t> corners;
            const char* q = s + 1;
            while (*(q = SkipSpace(q))) {
                int iv = int(std::strtol(q, &next, 10)), it = 0, in = 0;
                if (next == q) break;
                q = next;
                if (*q == '/') {
                    ++q;
                    if (*q != '/') {
                        it = int(std::strtol(q, &next, 10));
                        q = next;
                    }
                    if (*q == '/') {
                        ++q;
                        in = int(std::strtol(q, &next, 10));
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
                auto key = std::make_tuple(iv, it, in);
                auto found = welded.find(key);
                if (found == welded.end()) {
                    uint32_t idx = uint32_t(mesh->positions.size());
                    mesh->positions.push_back(v[size_t(iv - 1)]);
                    mesh->uvs.push_back(it ? vt[size_t(it - 1)] : Vector2{});
                    mesh->normals.push_back(in ? vn[size_t(in - 1)] : Vector3{});
                    anyUvs = anyUvs || it;
                    anyNormals = anyNormals || in;
                    found = welded.emplace(key, idx).first;
                }
                corners.push_back(found->second);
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
