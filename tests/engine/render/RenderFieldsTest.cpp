/*
 * Checks that render components, materials, textures and meshes load from JSON and asset files,
 * and that bad input is reported with the path of the field. Components are loaded through the
 * field table of their type, with small readers and writers that supply no object references. The
 * asset tests write their own files to a temporary folder and point the global assets root at it,
 * then clear the root before deleting the folder.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/NullRenderer.h"
#include "engine/render/RenderAssets.h"
#include "engine/render/ImageFile.h"
#include "engine/render/PrimitiveMeshes.h"
#include "engine/scene/Resources.h"
#include "tests/support/LogCapture.h"

namespace rl {
namespace {

// Resolves each object reference to null, which is enough because the JSON in these tests names
// meshes and materials but no scene objects.
struct Reader : FieldReader {
    Identifiable* Resolve(const Json&) override { return nullptr; }
};
// The counterpart for saving: each object reference is written as a null id.
struct Writer : FieldWriter {
    Json IdOf(const Identifiable*) override { return nullptr; }
};

TEST(RenderFields, MeshRendererReadsMeshNamesAndInlineMaterials) {
    World world;
    auto* r = world.CreateObject("Box")->AddComponent<MeshRenderer>();
    Reader reader;
    Json j = Json::parse(R"({"mesh": "Cube", "castShadows": false,
        "materials": [{"name": "Ghost", "shader": "LitTransparent", "_Color": [0.2, 0.4, 0.6, 0.5], "_Glossiness": 0.8}]})");
    r->Type().fields.Load(r, j, reader);
    // The message is evaluated only when the check fails, so the first error is read only when
    // there is one.
    ASSERT_FALSE(reader.Failed()) << reader.Errors()[0];
    // Built-in shapes are shared, so the name gives the very same mesh pointer and not an equal
    // copy.
    EXPECT_EQ(r->mesh, PrimitiveMeshes::Cube());
    EXPECT_FALSE(r->castShadows);
    ASSERT_EQ(r->sharedMaterials.size(), 1u);
    EXPECT_EQ(r->sharedMaterials[0]->shader, ShaderKind::LitTransparent);
    EXPECT_EQ(r->sharedMaterials[0]->GetColor(), (Color{0.2f, 0.4f, 0.6f, 0.5f}));
    EXPECT_FLOAT_EQ(r->sharedMaterials[0]->GetFloat("_Glossiness"), 0.8f);

    // Saved and read back into another renderer, the same values.
    Writer writer;
    Json saved = r->Type().fields.Save(r, writer);
    auto* copy = world.CreateObject("Copy")->AddComponent<MeshRenderer>();
    Reader again;
    // Loading what was just saved shows that the writer's output is in a form the reader accepts,
    // down to the inline material.
    copy->Type().fields.Load(copy, saved, again);
    ASSERT_FALSE(again.Failed());
    EXPECT_EQ(copy->mesh, r->mesh);
    EXPECT_EQ(copy->sharedMaterials[0]->GetColor(), r->sharedMaterials[0]->GetColor());
}

TEST(RenderFields, BadValuesAreReportedWithTheirPath) {
    World world;
    auto* r = world.CreateObject("Box")->AddComponent<MeshRenderer>();
    Reader reader;
    r->Type().fields.Load(r, Json::parse(R"({"mesh": "Teapot", "materials": [{"shader": "Chrome"}]})"), reader);
    // One bad field does not stop the load: both errors are collected, and the material's path
    // includes its index in the list.
    ASSERT_EQ(reader.Errors().size(), 2u);
    EXPECT_EQ(reader.Errors()[0], "materials[0].shader: unknown shader \"Chrome\"");
    EXPECT_EQ(reader.Errors()[1], "mesh: unknown mesh \"Teapot\"");
    EXPECT_EQ(r->mesh, nullptr);

    Reader wrongTypes;
    // 1e39 is a valid JSON number but lies beyond the largest float, about 3.4e38, so it must be
    // refused and not stored as infinity.
    r->Type().fields.Load(r, Json::parse(R"({"materials": [{"name": 5}, {"name": "M", "_Glossiness": 1e39}]})"), wrongTypes);
    EXPECT_EQ(wrongTypes.Errors(), (std::vector<std::string>{"materials[0].name: expected a string, found an integer",
                                                             "materials[1]._Glossiness: number 1e+39 is out of range"}));
}

TEST(RenderFields, CameraFieldsIncludeTheViewportRecord) {
    World world;
    auto* c = world.CreateObject("Cam")->AddComponent<Camera>();
    Reader reader;
    c->Type().fields.Load(c, Json::parse(R"({"rect": {"x": 0.75, "width": 0.25}, "clearFlags": "SolidColor", "cullingMask": 5})"), reader);
    ASSERT_FALSE(reader.Failed()) << reader.Errors()[0];
    EXPECT_FLOAT_EQ(c->rect.x, 0.75f);
    EXPECT_FLOAT_EQ(c->rect.width, 0.25f);
    // The JSON gives only x and width, so height keeps its default: a partial record changes just
    // the members it names.
    EXPECT_FLOAT_EQ(c->rect.height, 1.0f);
    EXPECT_EQ(c->clearFlags, CameraClearFlags::SolidColor);
    EXPECT_EQ(c->cullingMask, 5);
}

TEST(RenderFields, MaterialTexturesComeFromTheAssetsFolder) {
    // The process id in the folder name keeps test processes running at the same time out of each
    // other's files.
    std::filesystem::path root = std::filesystem::temp_directory_path() / ("rl_tex_" + std::to_string(::getpid()));
    std::filesystem::create_directories(root / "Textures");
    // 2x2: red on the top row, blue on the bottom row.
    std::vector<uint8_t> px = {255, 0, 0, 255, 255, 0, 0, 255, 0, 0, 255, 255, 0, 0, 255, 255};
    ASSERT_TRUE(ImageFile::WritePng((root / "Textures" / "flag.png").string(), px, 2, 2));
    Resources::SetAssetsRoot(root);
    Reader reader;
    auto m = RenderAssets::MaterialFromJson(Json::parse(R"({"name": "Flag", "shader": "Unlit", "_MainTex": "Textures/flag.png"})"), reader);
    ASSERT_FALSE(reader.Failed()) << reader.Errors()[0];
    auto tex = m->GetTexture();
    ASSERT_TRUE(tex);
    EXPECT_EQ(tex->GetPixel(0, 0), Color::Blue()) << "GL rows start at the bottom";
    EXPECT_EQ(tex->GetPixel(1, 1), Color::Red());
    // The path is saved as it was written, relative to the assets root, and not as the full path
    // in the temporary folder.
    EXPECT_EQ(RenderAssets::MaterialToJson(*m)["_MainTex"], "Textures/flag.png");

    Reader bad;
    test::LogCapture log;
    RenderAssets::MaterialFromJson(Json::parse(R"({"_MainTex": "../outside.png"})"), bad);
    ASSERT_EQ(bad.Errors().size(), 1u);
    // The material here is the top-level value, so the error path is the bare property name with
    // no list index before it.
    EXPECT_EQ(bad.Errors()[0], "_MainTex: texture \"../outside.png\" not found");
    Resources::SetAssetsRoot({});
    std::filesystem::remove_all(root);
}

TEST(RenderFields, MeshFilesMetWhileNobodyWatchesAreReadWhenFirstNeeded) {
    std::filesystem::path root = std::filesystem::temp_directory_path() / ("rl_lazymesh_" + std::to_string(::getpid()));
    std::filesystem::create_directories(root / "Meshes");
    const std::string quad = "v 0 0 0\nv 2 0 0\nv 2 0 3\nv 0 1 3\nf 1 2 3\nf 1 3 4\n";  // no normals: made from the faces
    for (const char* name : {"eager.obj", "lazy.obj"}) std::ofstream(root / "Meshes" / name) << quad;
    // The coarse version is a separate file beside the mesh, with .coarse before the extension. It
    // is found when the full mesh is looked up and appears as its coarse member.
    std::ofstream(root / "Meshes" / "lazy.coarse.obj") << "v 0 0 0\nv 2 0 0\nv 2 0 3\nf 1 2 3\n";
    // The face asks for vertices 2 and 3 where the file has only one, a fault that shows only when
    // the file is parsed.
    std::ofstream(root / "Meshes" / "broken.obj") << "v 0 0 0\nf 1 2 3\n";
    Resources::SetAssetsRoot(root);
    auto eager = RenderAssets::FindMesh("Meshes/eager.obj");
    ASSERT_TRUE(eager);
    EXPECT_FALSE(eager->LoadPending());

    std::shared_ptr<Mesh> lazy, broken;
    {
        // While a renderer with this level of detail exists, mesh files are looked up but not
        // parsed. The scope ends it before the meshes are used.
        NullRenderer nobody(NullRenderer::Detail::Listeners);
        lazy = RenderAssets::FindMesh("Meshes/lazy.obj");
        broken = RenderAssets::FindMesh("Meshes/broken.obj");
        test::LogCapture log;
        EXPECT_FALSE(RenderAssets::FindMesh("Meshes/missing.obj"));  // refused at once, as when read
        EXPECT_TRUE(log.Contains("Asset not found"));
    }
    ASSERT_TRUE(lazy && broken && lazy->coarse);
    EXPECT_TRUE(lazy->LoadPending());
    EXPECT_TRUE(lazy->coarse->LoadPending());
    // The renderer is gone by now, but a second lookup gives back the mesh already known, not a
    // new one.
    EXPECT_EQ(RenderAssets::FindMesh("Meshes/lazy.obj"), lazy);  // one mesh, read once
    // First need: the bounds. Then the lists are those of a mesh read at once.
    EXPECT_EQ(lazy->LocalBounds().Min(), eager->LocalBounds().Min());
    EXPECT_EQ(lazy->LocalBounds().Max(), (Vector3{2, 1, 3}));
    EXPECT_FALSE(lazy->LoadPending());
    EXPECT_EQ(lazy->vertices, eager->vertices);
    EXPECT_EQ(lazy->normals, eager->normals);
    // Equal lists show that a delayed read does the same work as an immediate one, including the
    // normals made from the faces.
    EXPECT_EQ(lazy->indices, eager->indices);
    // One triangle proves that this came from the coarse file, since the full mesh has two.
    EXPECT_EQ(lazy->coarse->TriangleCount(), 1u);

    test::LogCapture log;
    EXPECT_EQ(broken->TriangleCount(), 0u);  // found damaged only when needed: logged, and nothing to draw
    EXPECT_TRUE(log.Contains("face index out of range"));
    // A failed read leaves an empty mesh that still counts as valid, so code drawing it needs no
    // special case.
    EXPECT_TRUE(broken->Valid());
    // The root is global, so it is cleared here to keep later tests from looking in a deleted
    // folder.
    Resources::SetAssetsRoot({});
    std::filesystem::remove_all(root);
}

}  // namespace
}  // namespace rl
