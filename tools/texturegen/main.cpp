// texturegen: writes the world's procedural detail textures as PNG files.
//   texturegen                 every texture -> <assets>/Textures
//   texturegen --out DIR --size 256
#include <CLI/CLI.hpp>
#include <cstdio>
#include <filesystem>

#include "engine/render/ImageFile.h"
#include "engine/scene/Resources.h"
#include "tools/texturegen/DetailTextures.h"

int main(int argc, char** argv) {
    CLI::App cli{"Writes the procedural detail textures (PNG)"};
    std::string outDir = (rl::Resources::AssetsRoot() / "Textures").string();
    int size = 256;
    // These defaults stand unless the matching option is given, as parsing writes straight into
    // the variables.
    uint32_t seed = 31;
    cli.add_option("--out", outDir, "Folder to write into");
    cli.add_option("--size", size, "Edge length in pixels")->check(CLI::Range(16, 2048));
    cli.add_option("--seed", seed, "Seed of the noise");
    // Returns from main on a bad option or --help, before any folder or file is made.
    CLI11_PARSE(cli, argc, argv);
    std::error_code ec;
    std::filesystem::create_directories(outDir, ec);
    int failed = 0;
    for (const texturegen::DetailTexture& t : texturegen::AllDetailTextures()) {
        // One seed serves the whole set, so a run with the same seed and size repeats it.
        texturegen::Image img = t.make(size, seed);
        std::string path = (std::filesystem::path(outDir) / t.file).string();
        // A failed write is counted and the loop goes on; one failure is enough for exit code 1.
        if (rl::ImageFile::WritePng(path, img.rgba, img.width, img.height)) std::printf("%s\n", path.c_str());
        else ++failed;
    }
    return failed ? 1 : 0;
}
