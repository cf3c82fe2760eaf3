#include "tools/soundgen/NoiseGenerator.h"

namespace soundgen {

double NoiseGenerator::Next() {
    double w = random_.Signed();
    switch (color_) {
        case Color::White: return w;
        case Color::Pink: {
            // A bank of one-pole filters whose sum falls off at about 3 dB per octave.
            p0_ = 0.99886 * p0_ + w * 0.0555179;
            p1_ = 0.99332 * p1_ + w * 0.0750759;
            p2_ = 0.96900 * p2_ + w * 0.1538520;
            p3_ = 0.86650 * p3_ + w * 0.3104856;
            p4_ = 0.55000 * p4_ + w * 0.5329522;
            p5_ = -0.7616 * p5_ - w * 0.0168980;
            double pink = p0_ + p1_ + p2_ + p3_ + p4_ + p5_ + p6_ + w * 0.5362;
            p6_ = w * 0.115926;
            return pink * 0.11;
        }
        case Color::Brown: {
            // Leaky integration keeps the walk from drifting away.
            brown_ = 0.998 * brown_ + w * 0.04;
            return brown_ * 2.5;
        }
    }
    return w;
}

}  // namespace soundgen
