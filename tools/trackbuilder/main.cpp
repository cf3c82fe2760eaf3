#include <cstdio>
#include <fstream>
#include <sstream>

#include "tools/trackbuilder/CentreLine.h"
#include "tools/trackbuilder/TrackGeometry.h"

// trackbuilder DESCRIPTION.json OUTDIR: writes the track's meshes (for now) and prints a summary.
int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: trackbuilder DESCRIPTION.json OUTDIR\n");
        return 2;
    }
    std::ifstream in(argv[1]);
    std::stringstream ss;
    ss << in.rdbuf();
    std::string error;
    auto desc = trackbuilder::TrackDescription::Parse(ss.str(), error);
    if (!desc) {
        std::fprintf(stderr, "%s: %s\n", argv[1], error.c_str());
        return 1;
    }
    trackbuilder::CentreLine line(*desc);
    trackbuilder::TrackGeometry g = trackbuilder::BuildGeometry(*desc, line);
    std::printf("%s: lap %.0f m, %zu nodes, %zu brake zones\n", desc->name.c_str(), double(g.lapLength), g.routeNodes.size(),
                g.brakeZones.size());
    for (auto& m : g.meshes) {
        std::printf("  %-14s %7zu triangles\n", m.name.c_str(), m.mesh.TriangleCount());
        std::ofstream(std::string(argv[2]) + "/" + m.name + ".obj") << trackbuilder::WriteObj(m.mesh, desc->name + " " + m.name);
    }
    return 0;
}
