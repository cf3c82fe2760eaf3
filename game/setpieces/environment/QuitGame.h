#pragma once
#include <cstdint>

#include "engine/core/Component.h"

namespace Pelotan {

// A quit button: the Button on the same object quits the game when clicked.
class QuitGame : public rl::Component {
    RL_COMPONENT(QuitGame)
public:
    static void Describe(rl::FieldTable<QuitGame>& f);
    void OnCreate() override;
    void OnDestroyed() override;
    void ClickExit();

private:
    uint64_t listener_ = 0;
};

}  // namespace Pelotan
