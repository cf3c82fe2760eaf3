#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/scene/ObjFile.h"

using namespace rl;

TEST(ObjFile, NumbersReadAsTheCLibraryReadsThem) {
    struct Case {
        const char* line;
        Vector3 v;
    } cases[] = {
        {"v 1.5 -2 3e2", {1.5f, -2, 300}},
        {"v\t0.1\t  7.25 -0.000001", {0.1f, 7.25f, -0.000001f}},
        {"v +1.5 0x1p1 .5", {1.5f, 2, 0.5f}},            // sign, hexadecimal, no leading digit
        {"v 5. 1e 2.5", {5, 1, 0}},                      // a number ends where its digits do; "e" is no number
        {"v 1 2 3\r", {1, 2, 3}},                        // a line ending of another system
        {"v 16777217 3.4028234e38 1e-40", {16777216, 3.4028234e38f, 1e-40f}},  // rounded, largest, subnormal
        {"v 1 2", {1, 2, 0}},                            // a missing coordinate reads as 0
        {"v 1 2 \r\n+3 4 5", {1, 2, 0}},                 // nor is it taken from the next line
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.line);
        std::string error;
        auto mesh = ObjFile::Parse(std::string(k.line) + "\nf 1 1 1\n", error);
        ASSERT_TRUE(mesh) << error;
        ASSERT_EQ(mesh->positions.size(), 1u);
        EXPECT_EQ(mesh->positions[0], k.v);
    }
    // Plain decimals of every length around the float's exact range, bit for bit as strtof reads them.
    std::string text;
    std::vector<float> want;
    uint32_t seed = 7;
    for (int i = 0; i < 3000; ++i) {
        seed = seed * 1664525u + 1013904223u;
        const int digits = 1 + int(seed >> 28) % 10, places = int((seed >> 20) & 15) % (digits + 1);
        std::string n = (seed & 1) ? "-" : "";
        for (int d = 0; d < digits; ++d) {
            seed = seed * 1664525u + 1013904223u;
            if (d == digits - places && places > 0) n += '.';
            n += char('0' + (seed >> 24) % 10);
        }
        text += "v " + n + " 0 0\nf -1 -1 -1\n";  // a face keeps the vertex
        want.push_back(std::strtof(n.c_str(), nullptr));
    }
    std::string error;
    auto many = ObjFile::Parse(text, error);
    ASSERT_TRUE(many) << error;
    ASSERT_EQ(many->positions.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i)
        ASSERT_EQ(std::memcmp(&many->positions[i].x, &want[i], sizeof(float)), 0) << "vertex " << i + 1 << ": " << want[i];
    EXPECT_FALSE(ObjFile::Parse("v 1e50 0 0\n", error));
    EXPECT_EQ(error, "line 1: vertex coordinate out of range");
}

TEST(ObjFile, CornersAreWeldedByTheirIndices) {
    std::string error;
    auto mesh = ObjFile::Parse(
        "v 0 0 0\nv 1 0 0\nv 1 0 1\nv 0 0 1\nvt 0 0\nvt 1 1\n"
        "f 1 2 3\n"
        "f 1 3 +4\n"          // shares two corners; a signed index
        "f -4/1 -3/2 -2/1\n"  // relative indices with texture coordinates: new corners
        "f 1/1 2/2 3/1 4\n",  // a quad fans into two triangles, reusing corners of the line before
        error);
    ASSERT_TRUE(mesh) << error;
    EXPECT_EQ(mesh->positions.size(), 7u);
    EXPECT_EQ(mesh->indices, (std::vector<uint32_t>{0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 5, 6, 4, 6, 3}));
    ASSERT_EQ(mesh->uvs.size(), 7u);
    EXPECT_EQ(mesh->uvs[5], (Vector2{1, 1}));
    EXPECT_EQ(mesh->uvs[3], (Vector2{0, 0}));
    EXPECT_FALSE(ObjFile::Parse("v 0 0 0\nf 1 1 2\n", error));
    EXPECT_EQ(error, "line 2: face index out of range");
}

TEST(ObjFile, VertexColoursFollowTheirPositions) {
    std::string error;
    auto mesh = ObjFile::Parse(
        "v 0 0 0\n"
        "v 1 0 0 0.25 0.5 1.5\n"   // a colour; above 1 is held at 1
        "v 1 0 1 2\n"              // one number more is the weight, no colour
        "v 0 0 1 0.1 0.2 0.3\n"
        "vt 0 0\nvt 1 1\n"
        "f 1 2 3\nf 2/1 4/2 3/1\n",  // position 2 again with a texture coordinate: a new corner, the same colour
        error);
    ASSERT_TRUE(mesh) << error;
    ASSERT_EQ(mesh->colors.size(), mesh->positions.size());
    EXPECT_EQ(mesh->colors[0], Color::White());  // before the first coloured line
    EXPECT_EQ(mesh->colors[1], (Color{0.25f, 0.5f, 1, 1}));
    EXPECT_EQ(mesh->colors[2], Color::White());
    EXPECT_EQ(mesh->colors[3], mesh->colors[1]);
    EXPECT_EQ(mesh->colors[4], (Color{0.1f, 0.2f, 0.3f, 1}));
    auto plain = ObjFile::Parse("v 0 0 0\nv 1 0 0\nv 1 0 1\nf 1 2 3\n", error);
    ASSERT_TRUE(plain);
    EXPECT_TRUE(plain->colors.empty());  // no colours at all: the renderer's white
    EXPECT_FALSE(ObjFile::Parse("v 0 0 0 nan 1 1\nf 1 1 1\n", error));
    EXPECT_EQ(error, "line 1: vertex colour out of range");
}
