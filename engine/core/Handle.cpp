#include "engine/core/Handle.h"

#include <vector>

namespace rl {

namespace {
struct Slot {
    Identifiable* ptr = nullptr;
    uint32_t generation = 1;
};
std::vector<Slot>& Slots() {
    static std::vector<Slot> slots(1);  // slot 0 is never used
    return slots;
}
std::vector<uint32_t>& FreeList() {
    static std::vector<uint32_t> free;
    return free;
}
uint32_t gLive = 0;
}  // namespace

Identifiable::Identifiable() { HandleTable::Allocate(this, index_, generation_); }
Identifiable::~Identifiable() { ReleaseHandle(); }

void Identifiable::ReleaseHandle() {
    if (released_) return;
    released_ = true;
    HandleTable::Release(index_);
}

void HandleTable::Allocate(Identifiable* p, uint32_t& index, uint32_t& generation) {
    auto& slots = Slots();
    auto& free = FreeList();
    if (!free.empty()) {
        index = free.back();
        free.pop_back();
    } else {
        index = uint32_t(slots.size());
        slots.push_back({});
    }
    slots[index].ptr = p;
    generation = slots[index].generation;
    ++gLive;
}

void HandleTable::Release(uint32_t index) {
    auto& s = Slots()[index];
    s.ptr = nullptr;
    if (++s.generation == 0) s.generation = 1;
    FreeList().push_back(index);
    --gLive;
}

Identifiable* HandleTable::Lookup(uint32_t index, uint32_t generation) {
    auto& slots = Slots();
    if (index >= slots.size()) return nullptr;
    const Slot& s = slots[index];
    return s.generation == generation ? s.ptr : nullptr;
}

uint32_t HandleTable::LiveCount() { return gLive; }

}  // namespace rl
