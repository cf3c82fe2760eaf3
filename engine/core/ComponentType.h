#pragma once
#include <functional>
#include <memory>
#include <string>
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
};

template <class T>
concept DescribedComponent = requires(FieldTable<T>& t) { T::Describe(t); };

// The one type record of T, built on first use from T::Describe (if T has one).
template <class T>
ComponentType& TypeOf() {
    static ComponentType type = [] {
        ComponentType t;
        t.name = typeid(T).name();
        t.cppType = &typeid(T);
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
