#pragma once
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Transform.h"

namespace rl {

class Component;
class World;

// A named node of the scene: tag, physics layer, active flag, transform and components.
class SceneObject : public Identifiable {
public:
    SceneObject(World& world, std::string name);
    ~SceneObject() override;

    World& GetWorld() const { return world_; }
    const std::string& Name() const { return name_; }
    void SetName(std::string n) { name_ = std::move(n); }
    const std::string& Tag() const { return tag_; }
    void SetTag(std::string t) { tag_ = std::move(t); }
    bool CompareTag(const std::string& t) const { return tag_ == t; }
    int Layer() const { return layer_; }
    // Layer indices are 0..31; anything else is refused with a log line.
    void SetLayer(int layer);

    bool ActiveSelf() const { return activeSelf_; }
    bool ActiveInHierarchy() const { return activeInHierarchy_; }
    // Runs creation/enable calls (parent first, depth-first) or disable calls as the hierarchy changes.
    void SetActive(bool active);

    bool IsMarkedForDestroy() const { return destroyMarked_; }
    bool KeptAcrossLoads() const { return keepAcrossLoads_; }
    uint64_t CreationOrder() const { return creationOrder_; }

    Transform transform;

    // Components.
    const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }
    template <class T, class... A>
    T* AddComponent(A&&... args) {
        auto c = std::make_unique<T>(std::forward<A>(args)...);
        T* raw = c.get();
        Attach(std::move(c));
        return raw;
    }
    Component* AddComponent(std::unique_ptr<Component> c) { return Attach(std::move(c)); }

    // Remembers its last few answers: most callers ask the same object for the same type every
    // step, and the cast walk over every component is the cost. An answer stays right until the
    // list changes (cleared then) or the component found goes.
    template <class T>
    T* GetComponent() const {
        const void* key = &kLookupKey<T>;
        for (const Lookup& l : lookups_)
            if (l.key == key && (!l.component || !IsGone(l.component))) return static_cast<T*>(l.found);
        T* found = nullptr;
        const Component* component = nullptr;
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !IsGone(c.get())) {
                found = t;
                component = c.get();
                break;
            }
        Lookup& slot = lookups_[nextLookup_++ % kLookups];
        slot = {key, component, found};
        return found;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !IsGone(c.get())) out.push_back(t);
        return out;
    }
    // This object first, then descendants depth-first; inactive objects only when asked.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return nullptr;
        if (T* t = GetComponent<T>()) return t;
        for (Transform* c : transform.Children())
            if (T* t = c->Object().template GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren<T>(out, includeInactive);
        return out;
    }
    // This object first, then its ancestors.
    template <class T>
    T* GetComponentInParent() const {
        for (const Transform* t = &transform; t; t = t->Parent())
            if (T* c = t->Object().template GetComponent<T>()) return c;
        return nullptr;
    }

private:
    friend class World;
    friend class Transform;
    template <class T>
    static inline constexpr char kLookupKey = 0;  // one address per type
    struct Lookup {
        const void* key = nullptr;
        const Component* component = nullptr;  // the answer as a component (nullptr: none found)
        void* found = nullptr;                 // the answer as the type asked for
    };
    static constexpr unsigned kLookups = 4;
    Component* Attach(std::unique_ptr<Component> c);
    // The component list changed: every remembered answer may be wrong.
    void ForgetLookups() const { lookups_ = {}; }
    static bool IsGone(const Component* c);
    void OnParentChanged(bool wasActiveInHierarchy);
    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy_) return;
        for (auto* t : GetComponents<T>()) out.push_back(t);
        for (Transform* c : transform.Children()) c->Object().template CollectInChildren<T>(out, includeInactive);
    }

    World& world_;
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;  // set when the world adopts the object
    bool destroyMarked_ = false;
    bool removed_ = false;  // destroyed; freed at the end of the frame
    bool keepAcrossLoads_ = false;
    uint64_t creationOrder_ = 0;
    std::vector<std::unique_ptr<Component>> components_;
    mutable std::array<Lookup, kLookups> lookups_{};
    mutable unsigned char nextLookup_ = 0;
};

}  // namespace rl
