#pragma once
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>

#include "engine/core/Field.h"

namespace rl {

class Component;

// What the engine knows of one component class: its file name, how to make one, its fields and its
// place in the call order (lower execution priority runs first).
struct ComponentType {
    std::string name;
    const std::type_info* cppType = nullptr;
    std::function<std::unique_ptr<Component>()> create;
    FieldList fields;
    int executionPriority = 0;
    // The per-frame hooks the class may override; a pass leaves out the classes that keep the
    // empty default (most interface pieces have no per-frame work).
    bool runsUpdate = true;
    bool runsLateUpdate = true;
    bool runsPhysicsStep = true;
};

// False only when T plainly keeps Component's own hook (an override out of reach counts as one).
#define RL_RUNS_HOOK(T, Hook)                                                                   \
    [] {                                                                                        \
        if constexpr (requires { &T::Hook; })                                                   \
            return !std::is_same_v<decltype(&T::Hook), void (Component::*)()>;                  \
        else                                                                                    \
            return true;                                                                        \
    }()

template <class T>
concept DescribedComponent = requires(FieldTable<T>& t) { T::Describe(t); };

// The one type record of T, built on first use from T::Describe (if T has one).
template <class T>
ComponentType& TypeOf() {
    static ComponentType type = [] {
        ComponentType t;
        t.name = typeid(T).name();
        t.cppType = &typeid(T);
        t.runsUpdate = RL_RUNS_HOOK(T, OnUpdate);
        t.runsLateUpdate = RL_RUNS_HOOK(T, OnLateUpdate);
        t.runsPhysicsStep = RL_RUNS_HOOK(T, OnPhysicsStep);
        if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>) {
            t.create = [] { return std::unique_ptr<Component>(new T()); };
        }
        if constexpr (DescribedComponent<T>) {
            FieldTable<T> table(t.fields);
            T::Describe(table);
        }
        return t;
    }();
    return type;
}

// Declares the type hook inside a component class: class Foo : public Component { RL_COMPONENT(Foo) ... };
#define RL_COMPONENT(T)                                                                  \
public:                                                                                  \
    const ::rl::ComponentType& Type() const override { return ::rl::TypeOf<T>(); }      \
                                                                                         \
private:

}  // namespace rl
