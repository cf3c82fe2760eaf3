#pragma once
#include <memory>
#include <string>

#include "game/replay/StateTrack.h"

namespace Pelotan {

// The best ghost lap of each track in the store, under "Ghost" + the track scene's name: the
// recording's own checked byte form with the track's name in front, as base-64 text. A damaged
// record, or one that names another track, is ignored with a log line.
class GhostStore {
public:
    static std::string Key(const std::string& scene) { return "Ghost" + scene; }
    static void Save(const std::string& scene, const StateTrack& lap);
    // Null when there is none, or (logged) when it cannot be used.
    static std::shared_ptr<StateTrack> Load(const std::string& scene);

    static std::string Encode(const std::string& scene, const StateTrack& lap);
    static std::shared_ptr<StateTrack> Decode(const std::string& scene, const std::string& text, std::string& error);
};

}  // namespace Pelotan
