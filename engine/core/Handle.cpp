#include "engine/core/Handle.h"

#include <vector>

namespace rl {

namespace {
struct Slot {
    Identifiable* ptr = nullptr;
    uint32_t generation = 1;
};
// Never freed: identifiables may die during exit, after any static would be destroyed.
std::vector<Slot>& Slots() {
    static auto* slots = new std::vector<Slot>(1);  // slot 0 is never used
    return *slots;
}
// Lookup reads the table through these (kept equal to Slots()'s storage), without the guard of a
// function-local static: references are followed many thousand times a frame.
const Slot* gSlotData = nullptr;
size_t gSlotCount = 0;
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
        gSlotData = slots.data();
        gSlotCount = slots.size();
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
    if (index >= gSlotCount) return nullptr;
    const Slot& s = gSlotData[index];
    return s.generation == generation ? s.ptr : nullptr;
}

uint32_t HandleTable::LiveCount() { return gLive; }

}  // namespace rl
