#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/EngineComponents.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/LayerNames.h"
#include "engine/scene/Resources.h"
#include "engine/scene/SceneFile.h"
#include "game/GameComponents.h"
#include "game/setpieces/events/XUAT.h"
#include "tools/bikebuilder/BikeDash.h"
#include "tools/bikebuilder/BikeModel.h"
#include "tools/bikebuilder/StillParts.h"

namespace fs = std::filesystem;

namespace {
rl::Json ReadJson(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream ss;
    ss << in.rdbuf();
    return rl::Json::parse(ss.str());
}
}  // namespace

// bikebuilder ASSETS_DIR: turns assets/Bikes/*.bike.json into one template per bike and per variant
// (assets/Bikes/variants.json: which folder, tag and extra components each variant gets).
int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: bikebuilder ASSETS_DIR\n");
        return 2;
    }
    fs::path assets = argv[1];
    rl::Resources::SetAssetsRoot(assets);  // the layer names the templates use
    rl::RegisterEngineComponents();
    Pelotan::RegisterGameComponents();
    rl::Json variants = ReadJson(assets / "Bikes" / "variants.json");
    std::vector<fs::path> files;
    for (auto& e : fs::directory_iterator(assets / "Bikes"))
        if (e.path().string().ends_with(".bike.json")) files.push_back(e.path());
    std::sort(files.begin(), files.end());
    int failures = 0;
    for (const fs::path& f : files) {
        rl::Json d = ReadJson(f);
        // The merged meshes of this bike, written afresh (every variant writes the same ones).
        const std::string meshFolder = "Meshes/Bikes/" + d["name"].get<std::string>();
        std::error_code ec;
        fs::remove_all(assets / meshFolder, ec);
        for (auto& [folder, variant] : variants.items()) {
            rl::World world(true);
            std::string error;
            rl::SceneObject* root = bikebuilder::BuildBike(world, d, error);
            if (!root) {
                std::fprintf(stderr, "%s: %s\n", f.string().c_str(), error.c_str());
                ++failures;
                break;
            }
            bikebuilder::MergeCount merged = bikebuilder::MergeStillParts(world, *root, assets, meshFolder, error);
            if (!error.empty()) {
                std::fprintf(stderr, "%s: %s\n", f.string().c_str(), error.c_str());
                ++failures;
                break;
            }
            if (variant.contains("tag")) root->SetTag(variant["tag"].get<std::string>());
            if (variant.value("dash", false)) bikebuilder::AddDash(world, *root);
            // The set-piece relay: a small trigger volume of its own, so one pass through a zone is
            // one exit however many colliders the bike has. Inside the bike's box, on the layer that
            // meets neither the bike, the rider nor other racers: it pairs with the zones only.
            if (variant.value("relay", false)) {
                rl::SceneObject* relay = world.CreateObject("SetPieceRelay", &root->transform);
                relay->transform.SetLocalPosition({0, 0.5f, 0});
                relay->SetLayer(std::max(0, rl::LayerNames::Instance().NameToLayer("IgnoreCollision")));
                auto* sphere = relay->AddComponent<rl::SphereCollider>();
                sphere->radius = 0.2f;
                sphere->isTrigger = true;
                relay->AddComponent<Pelotan::XUAT>();
            }
            rl::Json doc = rl::SceneFile::SaveTemplate(*root);
            // Racer components the variant adds, written as they appear in template files.
            for (rl::Json c : variant.value("components", rl::Json::array())) {
                // The racer's scorecard names its bike (grid, standings and results show it).
                if (c.value("type", "") == "Statistics")
                    c["fields"]["racerDetails"]["vehicleName"] = d.value("displayName", d["name"].get<std::string>());
                // The player's riding aids write into this bike's own hub.
                if (c.value("type", "") == "AntiStoppieWheelie")
                    for (const rl::Json& own : doc["root"]["components"])
                        if (own.value("type", "") == "controlHub") c["fields"]["myVehicle"] = {{"ref", own["id"]}};
                doc["root"]["components"].push_back(c);
            }
            fs::path out = assets / "Resources" / folder / (d["name"].get<std::string>() + ".json");
            fs::create_directories(out.parent_path());
            if (!rl::SceneFile::WriteFile(doc, out)) ++failures;
            else std::printf("%s (%d parts drawn as %d)\n", out.string().c_str(), merged.partsBefore, merged.partsAfter);
        }
    }
    return failures ? 1 : 0;
}
