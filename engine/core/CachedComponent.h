#pragma once
#include <cstddef>
#include <type_traits>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/SceneObject.h"

namespace rl {

// What GetComponent<T>() on an object answers, looked up once: again only when asked about another
// object, when the component found is gone, or, when there was none, once the object's list of
// components has changed. (Components are appended, so the first of a type stays the first while
// it lives.) T may be an interface that components implement.
template <class T>
class CachedComponent {
public:
    T* Get(const SceneObject& object) {
        if (looked_ && owner_.Get() == &object) {
            if (hadOne_ && holder_.Get()) return found_;
            if (!hadOne_ && object.Components().size() == count_) return nullptr;
        }
        T* t = object.GetComponent<T>();
        found_ = t;
        if constexpr (std::is_base_of_v<Component, T>) holder_.Reset(t);
        else holder_.Reset(dynamic_cast<Component*>(t));
        owner_.Reset(const_cast<SceneObject*>(&object));
        count_ = object.Components().size();
        looked_ = true;
        hadOne_ = t != nullptr;
        return t;
    }

private:
    T* found_ = nullptr;
    Ref<Component> holder_;  // found_ as a component, to know when it is gone
    Ref<SceneObject> owner_;
    size_t count_ = 0;
    bool looked_ = false;
    bool hadOne_ = false;
};

}  // namespace rl
