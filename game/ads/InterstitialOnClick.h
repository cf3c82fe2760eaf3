#pragma once
#include "engine/core/Component.h"
#include "engine/core/Field.h"
#include "engine/core/Handle.h"

namespace Pelotan {

class AdmobInter;

// A scene control that asks for an interstitial: a click on the button of its object has the
// interstitial component request one, which it shows as soon as it has loaded.
class InterstitialOnClick : public rl::Component {
    RL_COMPONENT(InterstitialOnClick)
public:
    rl::Ref<AdmobInter> interstitial;

    static void Describe(rl::FieldTable<InterstitialOnClick>& f);

    void OnFirstFrame() override;
};

}  // namespace Pelotan
