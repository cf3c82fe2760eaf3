/*
 * Holds one screen size shared by the whole program, clamped so neither side drops below 1.
 */
#include "engine/render/Screen.h"

#include <algorithm>

namespace rl {

namespace {
int width = 1280;
int height = 720;
}  // namespace

int Screen::Width() { return width; }
int Screen::Height() { return height; }
void Screen::SetSize(int w, int h) {
    width = std::max(1, w);
    height = std::max(1, h);
}

}  // namespace rl
