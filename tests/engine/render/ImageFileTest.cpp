#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/render/ImageFile.h"
#include "engine/render/NullRenderer.h"
#include "engine/render/Texture.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDir.h"

namespace rl {
namespace {

void WriteBytes(const std::filesystem::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary) << bytes;
}

// A PNG signature and header chunk claiming a picture of the given size, with no pixels after it.
std::string PngHeaderClaiming(uint32_t width, uint32_t height) {
    std::string s("\x89PNG\r\n\x1a\n", 8);
    auto be32 = [&](uint32_t v) {
        for (int shift = 24; shift >= 0; shift -= 8) s.push_back(char((v >> shift) & 0xFF));
    };
    be32(13);
    s += "IHDR";
    be32(width);
    be32(height);
    s += std::string("\x08\x06\x00\x00\x00", 5);  // 8 bits, RGBA, no interlace
    be32(0);                                      // checksum: not checked by the reader
    return s;
}

TEST(ImageFile, AGoodPictureReadsBackAndBadOnesAreRefusedWithAReason) {
    test::TempDir dir("rl-image");
    std::vector<uint8_t> rgba(4 * 3 * 2, 200);
    ASSERT_TRUE(ImageFile::WritePng((dir.path / "good.png").string(), rgba, 3, 2));
    int w = 0, h = 0;
    EXPECT_EQ(ImageFile::Read((dir.path / "good.png").string(), w, h), rgba);
    EXPECT_EQ(w, 3);
    EXPECT_EQ(h, 2);

    WriteBytes(dir.path / "bomb.png", PngHeaderClaiming(9000, 9000));
    WriteBytes(dir.path / "giant.png", PngHeaderClaiming(100000, 100000));
    WriteBytes(dir.path / "junk.png", "not a picture at all");
    // Far larger than any texture; sparse, so it takes no room on the disk.
    std::filesystem::path huge = dir.path / "huge.png";
    WriteBytes(huge, "");
    std::filesystem::resize_file(huge, ImageFile::kMaxFileBytes + 1);

    struct Case {
        const char* file;
        const char* reason;
    } cases[] = {
        {"missing.png", "could not be read"},
        {"junk.png", "could not be read"},
        {"bomb.png", "9000x9000 pixels is beyond 8192 on a side"},
        {"giant.png", "could not be read"},
        {"huge.png", "larger than"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        test::LogCapture log;
        w = h = 7;
        EXPECT_TRUE(ImageFile::Read((dir.path / c.file).string(), w, h).empty());
        EXPECT_EQ(w, 0);
        EXPECT_EQ(h, 0);
        EXPECT_TRUE(log.Contains(c.reason));
    }
}

TEST(ImageFile, TexturesLoadedWhileNobodyWatchesAreDecodedAtFirstUse) {
    test::TempDir dir("rl-image");
    std::vector<uint8_t> rgba;
    for (int i = 0; i < 3 * 2 * 4; ++i) rgba.push_back(uint8_t(i * 10));  // rows differ: the flip shows
    const std::string good = (dir.path / "good.png").string(), broken = (dir.path / "broken.png").string();
    ASSERT_TRUE(ImageFile::WritePng(good, rgba, 3, 2));
    WriteBytes(broken, PngHeaderClaiming(4, 4));  // a sound header, no picture after it
    auto eager = Texture::Load(good);
    ASSERT_TRUE(eager);
    EXPECT_FALSE(eager->DecodePending());
    {
        NullRenderer watched(NullRenderer::Detail::Full);
        EXPECT_FALSE(Texture::Load(good)->DecodePending());
    }

    std::shared_ptr<Texture> lazy, lazyBroken;
    {
        NullRenderer nobody(NullRenderer::Detail::Listeners);
        lazy = Texture::Load(good);
        lazyBroken = Texture::Load(broken);
    }
    EXPECT_FALSE(Texture::Load(good)->DecodePending());  // over with the renderer
    ASSERT_TRUE(lazy && lazyBroken);
    EXPECT_TRUE(lazy->DecodePending());
    EXPECT_EQ(lazy->Width(), 3);
    EXPECT_EQ(lazy->Height(), 2);
    EXPECT_EQ(lazy->Pixels(), eager->Pixels());
    EXPECT_FALSE(lazy->DecodePending());

    // Found broken only when used: logged, and white as a missing texture draws.
    EXPECT_FALSE(Texture::Load(broken));
    test::LogCapture log;
    EXPECT_EQ(lazyBroken->GetPixel(3, 3), Color::White());
    EXPECT_EQ(lazyBroken->Pixels().size(), 4u * 4u * 4u);
    EXPECT_TRUE(log.Contains("broken.png\" could not be read"));
}

}  // namespace
}  // namespace rl
