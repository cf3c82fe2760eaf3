#pragma once
#include <cstddef>

#include "engine/core/Handle.h"
#include "engine/core/SceneObject.h"

namespace rl {

// What GetComponent<T>() on one object answers, looked up once: again only when the component found
// is gone, or, when there was none, once the object's list of components has changed. (Components
// are appended, so the first of a type stays the first while it lives.)
template <class T>
class CachedComponent {
public:
    T* Get(const SceneObject& object) {
        if (T* t = found_.Get()) return t;
        const size_t count = object.Components().size();
        if (looked_ && !hadOne_ && count == count_) return nullptr;
        T* t = object.GetComponent<T>();
        found_.Reset(t);
        looked_ = true;
        hadOne_ = t != nullptr;
        count_ = count;
        return t;
    }

private:
    Ref<T> found_;
    size_t count_ = 0;
    bool looked_ = false;
    bool hadOne_ = false;
};

}  // namespace rl
