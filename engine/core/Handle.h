#pragma once
#include <cstdint>
#include <type_traits>

namespace rl {

// Anything a weak reference can point at (scene objects and components).
class Identifiable {
public:
    Identifiable();
    virtual ~Identifiable();
    Identifiable(const Identifiable&) = delete;
    Identifiable& operator=(const Identifiable&) = delete;

    uint32_t HandleIndex() const { return index_; }
    uint32_t HandleGeneration() const { return generation_; }
    // Makes every weak reference to this read empty now, ahead of the destructor.
    void ReleaseHandle();

private:
    uint32_t index_;
    uint32_t generation_;
    bool released_ = false;
};

// Process-wide table of live identifiables; a slot's generation grows when it is freed.
class HandleTable {
public:
    static Identifiable* Lookup(uint32_t index, uint32_t generation);
    static uint32_t LiveCount();

private:
    friend class Identifiable;
    static void Allocate(Identifiable* p, uint32_t& index, uint32_t& generation);
    static void Release(uint32_t index);
};

// A weak reference: reads as empty once its target is destroyed.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) { Reset(p); }
    template <class U, class = std::enable_if_t<std::is_base_of_v<T, U>>>
    Ref(const Ref<U>& o) { Reset(o.Get()); }

    void Reset(T* p = nullptr) {
        if (p) {
            index_ = static_cast<const Identifiable*>(p)->HandleIndex();
            generation_ = static_cast<const Identifiable*>(p)->HandleGeneration();
        } else {
            index_ = 0;
            generation_ = 0;
        }
    }

    T* Get() const {
        if (generation_ == 0) return nullptr;
        return static_cast<T*>(HandleTable::Lookup(index_, generation_));
    }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const Ref& o) const { return Get() == o.Get(); }
    bool operator==(const T* p) const { return Get() == p; }
    bool operator==(std::nullptr_t) const { return Get() == nullptr; }

private:
    uint32_t index_ = 0;
    uint32_t generation_ = 0;  // 0 means "never set"
};

}  // namespace rl
