/*
 * Keeps the process-wide context state; Began raises the generation, so objects from an earlier
 * context can be told apart.
 */
#include "engine/render/GlContext.h"

namespace rl {

namespace {
bool alive = false;
uint32_t generation = 0;
}  // namespace

bool GlContext::Alive() { return alive; }
uint32_t GlContext::Generation() { return generation; }
void GlContext::Began() {
    ++generation;
    alive = true;
}
void GlContext::Ended() { alive = false; }

}  // namespace rl
