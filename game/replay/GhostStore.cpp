/*
 * Turns a finished lap into one line of text in the player preferences and back. Encode puts the
 * scene name, with its length in front, before the track's serialized bytes and writes it all as
 * base-64; Decode undoes this in the same order and hands the rest to StateTrack::Deserialize.
 * Save and Load wrap these two around the preferences entry named by Key, and neither throws nor
 * reports to the caller beyond a null lap.
 */
#include "game/replay/GhostStore.h"

#include "engine/core/Log.h"
#include "engine/prefs/Prefs.h"

namespace Pelotan {

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Three bytes become four characters of six bits each; a short last group is filled with '='. The
// single byte 0x4D gives v = 0x4D0000, so indexes 19 and 16, and the text "TQ==".
std::string ToBase64(const std::vector<uint8_t>& in) {
    std::string out;
    out.reserve((in.size() + 2) / 3 * 4);
    for (size_t i = 0; i < in.size(); i += 3) {
        uint32_t v = uint32_t(in[i]) << 16;
        if (i + 1 < in.size()) v |= uint32_t(in[i + 1]) << 8;
        if (i + 2 < in.size()) v |= in[i + 2];
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += i + 1 < in.size() ? kAlphabet[(v >> 6) & 63] : '=';
        out += i + 2 < in.size() ? kAlphabet[v & 63] : '=';
    }
    return out;
}

// False when the length is not a multiple of four or a character is outside the alphabet; out may
// then hold a partial result. Empty text succeeds with no bytes.
bool FromBase64(const std::string& in, std::vector<uint8_t>& out) {
    if (in.size() % 4 != 0) return false;
    auto value = [](char c) -> int {
        if (c >= 'A' && c <= 'Z') return c - 'A';
        if (c >= 'a' && c <= 'z') return c - 'a' + 26;
        if (c >= '0' && c <= '9') return c - '0' + 52;
        if (c == '+') return 62;
        if (c == '/') return 63;
        return -1;
    };
    out.clear();
    for (size_t i = 0; i < in.size(); i += 4) {
        int v[4];
        for (int k = 0; k < 4; ++k) {
            // Padding counts as zero bits only in the last two places of the last group; anywhere
            // else '=' gets -1 from value and the text is refused.
            v[k] = in[i + size_t(k)] == '=' && k >= 2 && i + 4 == in.size() ? 0 : value(in[i + size_t(k)]);
            if (v[k] < 0) return false;
        }
        uint32_t n = uint32_t(v[0]) << 18 | uint32_t(v[1]) << 12 | uint32_t(v[2]) << 6 | uint32_t(v[3]);
        out.push_back(uint8_t(n >> 16));
        if (in[i + 2] != '=') out.push_back(uint8_t(n >> 8));
        if (in[i + 3] != '=') out.push_back(uint8_t(n));
    }
    return true;
}

}  // namespace

std::string GhostStore::Encode(const std::string& scene, const StateTrack& lap) {
    std::vector<uint8_t> bytes;
    ByteWriter w{bytes};
    w.VarU(scene.size());
    bytes.insert(bytes.end(), scene.begin(), scene.end());
    std::vector<uint8_t> track = lap.Serialize();
    bytes.insert(bytes.end(), track.begin(), track.end());
    return ToBase64(bytes);
}

std::shared_ptr<StateTrack> GhostStore::Decode(const std::string& scene, const std::string& text, std::string& error) {
    std::vector<uint8_t> bytes;
    if (!FromBase64(text, bytes)) {
        error = "not base-64 text";
        return nullptr;
    }
    ByteReader r{bytes.data(), bytes.data() + bytes.size()};
    uint64_t n = r.VarU();
    // The length comes from stored text, so it is checked against the bytes left before a string
    // is built from it.
    if (!r.ok || n > size_t(r.end - r.p)) {
        error = "no track name";
        return nullptr;
    }
    std::string owner(reinterpret_cast<const char*>(r.p), size_t(n));
    r.p += n;
    if (owner != scene) {
        error = "it was recorded on \"" + owner + "\"";
        return nullptr;
    }
    return StateTrack::Deserialize(std::vector<uint8_t>(r.p, r.end), error);
}

void GhostStore::Save(const std::string& scene, const StateTrack& lap) {
    // Three frames is the shortest lap of which GhostVehicle::PlayFrame shows anything: it starts
    // at frame 1 and ends on the last one.
    if (scene.empty() || lap.FrameCount() < 3) return;
    // Replaces the scene's entry without comparing laps; GhostVehicle::CacheValues does that
    // first.
    rl::Prefs::Instance().SetString(Key(scene), Encode(scene, lap));
}

std::shared_ptr<StateTrack> GhostStore::Load(const std::string& scene) {
    rl::Prefs& prefs = rl::Prefs::Instance();
    if (scene.empty() || !prefs.HasKey(Key(scene))) return nullptr;
    std::string error;
    auto lap = Decode(scene, prefs.GetString(Key(scene)), error);
    if (!lap) rl::Log::Warning("GhostVehicle: the stored ghost lap of \"" + scene + "\" cannot be used (" + error + "); it is ignored");
    return lap;
}

}  // namespace Pelotan
