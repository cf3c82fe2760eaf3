/*
 * Switches the reverb zone through NightTunel::SetEcho as "Tunel" colliders come and go.
 */
#include "game/setpieces/environment/ReverseZone.h"

#include "engine/physics/Collider.h"
#include "game/setpieces/environment/NightTunel.h"

namespace Pelotan {

void ReverseZone::Describe(rl::FieldTable<ReverseZone>& f) { f.Add("audio", &ReverseZone::audio); }

void ReverseZone::OnTriggerEnter(rl::Collider& other) {
    if (other.Object().Tag() == "Tunel") NightTunel::SetEcho(audio.Get(), true);
}

// Repeating the switch during the stay brings the echo back if the exit of one "Tunel" collider
// turned it off while another is still inside.
void ReverseZone::OnTriggerStay(rl::Collider& other) {
    if (other.Object().Tag() == "Tunel") NightTunel::SetEcho(audio.Get(), true);
}

void ReverseZone::OnTriggerExit(rl::Collider& other) {
    if (other.Object().Tag() == "Tunel") NightTunel::SetEcho(audio.Get(), false);
}

}  // namespace Pelotan
