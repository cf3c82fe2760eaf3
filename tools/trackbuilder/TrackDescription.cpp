/*
 * Turns the JSON text of a track into a TrackDescription, or into one error message. Parse works
 * in two passes: it first copies the values across, where a missing required key or a wrong type
 * throws and is caught, and then checks counts and ranges on the filled struct. The first problem
 * found ends the work, and a half-filled description is never returned. Landmark kinds are checked
 * against the landmark code, while the set pieces pass through as text for AddSetPieceEvents to
 * parse later.
 */
#include "tools/trackbuilder/TrackDescription.h"

#include <cmath>

#include "engine/core/JsonText.h"
#include "tools/trackbuilder/Landmarks.h"

#include <nlohmann/json.hpp>

namespace trackbuilder {

using nlohmann::json;

namespace {
// Both keys are required, and at() throws without them, which Parse turns into its error. A "from"
// larger than "to" is legal and wraps over the start line: 0.95 to 0.05 covers the last and first
// twentieths of the lap.
LapRange ReadRange(const json& j) { return {j.at("from").get<float>(), j.at("to").get<float>()}; }

// Shared by water, sand, runway and helipad, so a changed default here reaches all four. Just the
// range is required.
SideFeature ReadSide(const json& j) {
    SideFeature s;
    s.range = ReadRange(j);
    s.side = j.value("side", std::string("left"));
    s.offset = j.value("offset", 30.0f);
    return s;
}
}  // namespace

std::optional<TrackDescription> TrackDescription::Parse(const std::string& text, std::string& error) {
    std::optional<json> parsed = rl::JsonText::Parse(text, error);
    if (!parsed) {
        // The parser has already written its own message into error, so the prefix goes in front
        // of it.
        error = "not valid JSON: " + error;
        return std::nullopt;
    }
    const json& j = *parsed;
    TrackDescription d;
    // Everything that reads a JSON value stays inside this block, because at(), get() and value()
    // throw on a wrong type and the caller expects an error text instead.
    try {
        d.name = j.at("name").get<std::string>();
        d.sceneName = j.at("sceneName").get<std::string>();
        d.seed = j.value("seed", 1u);
        // For a parsed track these literals decide the defaults, since value() overwrites the
        // initialisers in the header. To change such a default, change it in both places.
        d.width = j.value("width", 12.0f);
        d.nodeSpacing = j.value("nodeSpacing", 30.0f);
        d.barrierOffset = j.value("barrierOffset", 4.0f);
        for (auto& p : j.at("points")) {
            ControlPoint c;
            // A point in array form is ordered x, z, y, bank, width, with the height third: [10,
            // 20, 3] stands at x 10, z 20 and 3 high. Entries left off the end keep the struct's
            // zeros.
            if (p.is_array()) {
                c.x = p.at(0).get<float>();
                c.z = p.at(1).get<float>();
                if (p.size() > 2) c.y = p.at(2).get<float>();
                if (p.size() > 3) c.bank = p.at(3).get<float>();
                if (p.size() > 4) c.width = p.at(4).get<float>();
            } else {
                c.x = p.at("x").get<float>();
                c.z = p.at("z").get<float>();
                c.y = p.value("y", 0.0f);
                c.bank = p.value("bank", 0.0f);
                c.width = p.value("width", 0.0f);
            }
            d.points.push_back(c);
        }
        if (j.contains("checkpoints")) d.checkpoints = j["checkpoints"].get<std::vector<float>>();
        if (j.contains("speedTraps")) d.speedTraps = j["speedTraps"].get<std::vector<float>>();
        if (j.contains("tunnels"))
            for (auto& t : j["tunnels"]) d.tunnels.push_back(ReadRange(t));
        if (j.contains("water"))
            for (auto& w : j["water"]) d.water.push_back(ReadSide(w));
        if (j.contains("wetRoad"))
            for (auto& w : j["wetRoad"]) d.wetRoad.push_back(ReadRange(w));
        if (j.contains("sand"))
            for (auto& s : j["sand"]) d.sand.push_back(ReadSide(s));
        if (j.contains("wetConcrete"))
            for (auto& w : j["wetConcrete"]) d.wetConcrete.push_back(ReadRange(w));
        d.gravelTrapRadius = j.value("gravelTrapRadius", 70.0f);
        // The optional stays empty when the key is absent, which is how a track without a runway
        // is told from one with default values.
        if (j.contains("runway")) d.runway = ReadSide(j["runway"]);
        if (j.contains("helipad")) d.helipad = ReadSide(j["helipad"]);
        if (j.contains("railCrossing")) d.railCrossing = ReadRange(j["railCrossing"]);
        // The block is written back to text unexamined, so mistakes inside it show up when
        // AddSetPieceEvents runs, not here.
        if (j.contains("setPieces")) d.setPieces = j["setPieces"].dump();
        if (j.contains("buildings")) {
            for (auto& b : j["buildings"]) {
                Building bd;
                // The lap position is the one required key of a building; the rest falls back to a
                // house-sized block.
                bd.lap = b.at("lap").get<float>();
                bd.side = b.value("side", std::string("left"));
                bd.offset = b.value("offset", 30.0f);
                bd.length = b.value("length", 20.0f);
                bd.depth = b.value("depth", 14.0f);
                bd.height = b.value("height", 12.0f);
                bd.colour = b.value("colour", std::string("#c8c0b0"));
                d.buildings.push_back(bd);
            }
        }
        if (j.contains("landmarks")) {
            for (auto& l : j["landmarks"]) {
                Landmark lm;
                lm.type = l.at("type").get<std::string>();
                // A single "lap" gives an empty range, for which Contains is false everywhere.
                // Code that places such a landmark has to use range.from as a point.
                if (l.contains("lap")) lm.range.from = lm.range.to = l["lap"].get<float>();
                else lm.range = ReadRange(l);
                lm.side = l.value("side", std::string("left"));
                // The default comes from the struct, so landmarks start 40 m out, not the 30 m of
                // side features.
                lm.offset = l.value("offset", lm.offset);
                lm.length = l.value("length", 0.0f);
                lm.depth = l.value("depth", 0.0f);
                lm.height = l.value("height", 0.0f);
                lm.count = l.value("count", 0);
                lm.yaw = l.value("yaw", 0.0f);
                d.landmarks.push_back(lm);
            }
        }
        d.trees = j.value("trees", 150);
        // Passing the member as its own default keeps the value in the header alone.
        d.groundColour = j.value("groundColour", d.groundColour);
        d.skyTop = j.value("skyTop", d.skyTop);
        d.skyHorizon = j.value("skyHorizon", d.skyHorizon);
        d.terrainMargin = j.value("terrainMargin", d.terrainMargin);
        d.mountainTerrain = j.value("mountainTerrain", false);
    } catch (const json::exception& e) {
        error = std::string("bad track description: ") + e.what();
        return std::nullopt;
    }
    if (d.points.size() < 4) {
        error = "a track needs at least 4 control points";
        return std::nullopt;
    }
    // The test is written as "not within" because NaN fails every comparison: it is rejected here,
    // whereas "width < 4 or width > 200" would let it through.
    if (!(d.width >= 4 && d.width <= 200) || !(d.nodeSpacing >= 5 && d.nodeSpacing <= 1000)) {
        error = "width must be 4 to 200 m and nodeSpacing 5 to 1000 m";
        return std::nullopt;
    }
    // Beyond these the geometry is meaningless (or endless to build).
    constexpr float kFar = 100000;
    // The limit applies to the size of the number, so negative values pass. Where they make no
    // sense, as for widths, the callers below add their own test for less than 0.
    auto sane = [&](float v, float limit) { return std::isfinite(v) && std::fabs(v) <= limit; };
    for (size_t i = 0; i < d.points.size(); ++i) {
        const ControlPoint& c = d.points[i];
        if (!sane(c.x, kFar) || !sane(c.y, kFar) || !sane(c.z, kFar) || !sane(c.bank, 90) || !sane(c.width, 200) || c.width < 0) {
            // The index counts from 0, so points[0] is the first point in the file.
            error = "points[" + std::to_string(i) + "]: coordinates within 100 km, bank within 90 degrees, width 0 to 200 m";
            return std::nullopt;
        }
    }
    if (d.points.size() > 10000 || d.trees < 0 || d.trees > 100000 || !sane(d.terrainMargin, kFar) || !sane(d.barrierOffset, 1000)) {
        error = "at most 10000 points and 100000 trees; terrainMargin and barrierOffset within range";
        return std::nullopt;
    }
    for (size_t i = 0; i < d.landmarks.size(); ++i) {
        const Landmark& l = d.landmarks[i];
        const std::string at = "landmarks[" + std::to_string(i) + "]: ";
        // An unknown kind stops the whole track, so a typing slip in a landmark is reported
        // instead of leaving a gap in the scenery.
        if (!IsLandmarkType(l.type)) {
            error = at + "unknown type \"" + l.type + "\"";
            return std::nullopt;
        }
        // Each end is checked by itself and their order is not, which leaves ranges that wrap past
        // the start line legal.
        if (!sane(l.range.from, 1) || !sane(l.range.to, 1) || l.range.from < 0 || l.range.to < 0 || (l.side != "left" && l.side != "right")) {
            error = at + "lap fractions 0 to 1 and side \"left\" or \"right\"";
            return std::nullopt;
        }
        // Yaw has no test for less than 0, so -360 to 360 is accepted. Zero passes for sizes and
        // count because it asks for the kind's own value.
        if (!sane(l.offset, 2000) || l.offset < 0 || !sane(l.length, 2000) || !sane(l.depth, 2000) || !sane(l.height, 500) ||
            l.length < 0 || l.depth < 0 || l.height < 0 || l.count < 0 || l.count > 200 || !sane(l.yaw, 360)) {
            error = at + "offset, length and depth 0 to 2000 m, height 0 to 500 m, count 0 to 200, yaw within 360 degrees";
            return std::nullopt;
        }
    }
    return d;
}

}  // namespace trackbuilder
