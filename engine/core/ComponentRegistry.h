#pragma once
#include <map>
#include <string>
#include <vector>

#include "engine/core/ComponentType.h"

namespace rl {

// Component types known by name to scene and template files. Filled from one explicit list per
// layer (engine/EngineComponents.cpp, game/GameComponents.cpp) at start-up.
class ComponentRegistry {
public:
    static ComponentRegistry& Instance();

    template <class T>
    void Add(const std::string& name, int executionPriority = 0) {
        ComponentType& t = TypeOf<T>();
        t.name = name;
        t.executionPriority = executionPriority;
        byName_[name] = &t;
    }
    const ComponentType* Find(const std::string& name) const {
        auto it = byName_.find(name);
        return it == byName_.end() ? nullptr : it->second;
    }
    std::vector<std::string> Names() const;

private:
    std::map<std::string, ComponentType*> byName_;
};

}  // namespace rl
