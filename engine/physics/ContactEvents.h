#pragma once
#include <unordered_map>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/math/Vector3.h"

class btCollisionDispatcher;

namespace rl {

class Collider;

// Enter / stay / exit bookkeeping per collider pair, read from Bullet's contact manifolds after a
// step, then delivered: trigger callbacks first, then collision callbacks.
class ContactEvents {
public:
    void Process(btCollisionDispatcher& dispatcher);
    // Drops every pair of a collider that leaves the simulation, without an exit.
    void Forget(const Collider* c);
    size_t PairCount() const { return pairs_.size(); }

private:
    struct Key {
        const Collider* a;
        const Collider* b;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        size_t operator()(const Key& k) const { return std::hash<const void*>()(k.a) * 31 + std::hash<const void*>()(k.b); }
    };
    struct Point {
        Vector3 position;
        Vector3 normalTowardsA;
        float separation;
    };
    struct Touch {
        Ref<Collider> a, b;
        bool trigger = false;
        std::vector<Point> points;
    };
    enum class Phase { Enter, Stay, Exit };
    struct Event {
        const Touch* touch;  // in this step's pairs, or (an exit) in the last step's
        Phase phase;
    };

    void Deliver(const std::vector<Event>& events, bool trigger);

    std::unordered_map<Key, Touch, KeyHash> pairs_;
    // Kept between steps so that a step allocates little: the last step's pairs while this one's
    // are delivered, the order pairs were met in, and the events.
    std::unordered_map<Key, Touch, KeyHash> last_;
    std::vector<Key> order_;
    std::vector<Event> triggers_, collisions_;
    bool delivering_ = false;
    std::vector<const Collider*> forgotten_;
};

}  // namespace rl
