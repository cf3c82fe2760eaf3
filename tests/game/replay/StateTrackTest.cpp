#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>

#include "engine/math/Random.h"
#include "game/replay/StateTrack.h"

using namespace Pelotan;
using rl::Quaternion;
using rl::Vector3;

namespace {

constexpr float kStep = 0.02f;

float AngleDegrees(const Quaternion& a, const Quaternion& b) {
    Quaternion d = Quaternion(-a.x, -a.y, -a.z, a.w) * b;
    double v = std::sqrt(double(d.x) * d.x + double(d.y) * d.y + double(d.z) * d.z);
    return float(2.0 * std::atan2(v, std::fabs(double(d.w))) * 180.0 / std::numbers::pi);
}

// A motion: frame index -> recorded state, with velocities that match the poses.
using Motion = std::function<VehicleState(int)>;

VehicleState Sampled(const std::function<void(double, Vector3&, Quaternion&)>& pose, int frame) {
    const double t = frame * kStep, h = 1e-3;
    Vector3 p0, p1;
    Quaternion q0, q1;
    pose(t - h, p0, q0);
    pose(t + h, p1, q1);
    Vector3 p;
    Quaternion q;
    pose(t, p, q);
    // World angular velocity from the two nearby rotations.
    Quaternion d = q1 * Quaternion(-q0.x, -q0.y, -q0.z, q0.w);
    if (d.w < 0) d = {-d.x, -d.y, -d.z, -d.w};
    Vector3 w = Vector3{d.x, d.y, d.z} * float(2.0 / (2 * h));
    VehicleState s(p, q, (p1 - p0) / float(2 * h), w, 0.5f, 0, 0, 0, false, false);
    return s;
}

// Riding a 80 m circle at 40 m/s, leaning into it, with the suspension bobbing.
VehicleState Cornering(int frame) {
    return Sampled(
        [](double t, Vector3& p, Quaternion& q) {
            const double r = 80, v = 40, a = v * t / r;
            p = {float(r * std::sin(a)), float(0.02 * std::sin(t * 9)), float(r * (1 - std::cos(a)))};
            q = Quaternion::Euler(float(std::sin(t * 3) * 2), float(a * 180 / std::numbers::pi), float(-25 + std::sin(t * 1.3) * 10));
        },
        frame);
}

// Flat out down a straight and through an S-bend.
VehicleState Slalom(int frame) {
    return Sampled(
        [](double t, Vector3& p, Quaternion& q) {
            p = {float(30 * t), 0.5f, float(6 * std::sin(t * 1.5))};
            q = Quaternion::Euler(0, float(std::atan2(9 * std::cos(t * 1.5), 30) * 180 / std::numbers::pi), float(-20 * std::sin(t * 1.5)));
        },
        frame);
}

// A crash: the bike tumbles fast, then is put back upright somewhere else (a respawn).
VehicleState CrashAndRespawn(int frame) {
    if (frame > 150)
        return VehicleState({500, 2, -40}, Quaternion::Euler(0, 90, 0), {}, {}, 0, 1, 0, 0, false, false);
    return Sampled(
        [](double t, Vector3& p, Quaternion& q) {
            p = {float(20 * t), float(1 + 3 * t - 4.9 * t * t), 0};
            q = Quaternion::Euler(float(t * 400), float(t * 150), float(t * 700));
        },
        frame);
}

struct Case {
    const char* name;
    Motion motion;
    int frames;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class StateTrackMotion : public ::testing::TestWithParam<Case> {};

// Every frame comes back within the recorder's tolerance (1.8 cm, 0.9 degree) plus the quantisation.
TEST_P(StateTrackMotion, EveryFrameComesBackWithinTolerance) {
    const Case& c = GetParam();
    StateTrack track(kStep);
    for (int i = 0; i < c.frames; ++i) ASSERT_TRUE(track.Append(c.motion(i)));
    track.Finish();
    ASSERT_EQ(track.FrameCount(), c.frames);
    float worstPosition = 0, worstAngle = 0;
    // Backwards first: reading order must not matter.
    for (int i = c.frames - 1; i >= 0; --i) {
        VehicleState truth = c.motion(i), back = track.Sample(i);
        worstPosition = std::max(worstPosition, (back.Position - truth.Position).Magnitude());
        worstAngle = std::max(worstAngle, AngleDegrees(back.Rotation, truth.Rotation));
    }
    const StateTrack::Settings tolerance;
    EXPECT_LE(worstPosition, tolerance.positionTolerance + 0.0005f) << c.name;
    EXPECT_LE(worstAngle, tolerance.rotationTolerance + 0.01f) << c.name;
    // Jumping about gives the same frames as reading in order.
    for (int i = 0; i < c.frames; i += 7) {
        VehicleState a = track.Sample(i);
        track.Sample(c.frames - 1 - i);
        VehicleState again = track.Sample(i);
        EXPECT_EQ(a.Position, again.Position);
        EXPECT_EQ(a.Rotation, again.Rotation);
    }
}

INSTANTIATE_TEST_SUITE_P(Motions, StateTrackMotion,
                         ::testing::Values(Case{"cornering", Cornering, 3000}, Case{"slalom", Slalom, 3000},
                                           Case{"crash and respawn", CrashAndRespawn, 300}),
                         [](const auto& info) {
                             std::string n = info.param.name;
                             for (char& ch : n)
                                 if (ch == ' ') ch = '_';
                             return n;
                         });

TEST(StateTrack, SmoothRidingTakesFewBytesASecond) {
    StateTrack track(kStep);
    const int frames = 50 * 120;  // two minutes
    for (int i = 0; i < frames; ++i) track.Append(Cornering(i));
    track.Finish();
    const double perSecond = double(track.Bytes()) / (frames * kStep);
    EXPECT_LT(perSecond, 100.0);
    EXPECT_LT(track.KeyCount(), frames / 4);
}

// A part that only turns (the arcade bike's leaning chassis) keeps its rotation alone: every frame
// within the tolerance, in far fewer bytes than a whole pose, and the same through the byte form.
TEST(StateTrack, APartThatOnlyTurnsKeepsItsRotationAloneInFewerBytes) {
    StateTrack::Settings turnOnly;
    turnOnly.rotationOnly = true;
    StateTrack lean(kStep, turnOnly), whole(kStep);
    const int frames = 50 * 60;
    auto chassis = [](int i) {
        VehicleState s = Cornering(i);
        s.Position = {};  // a chassis is recorded in its bike's frame, turning only, without a turn rate
        s.Velocity = {};
        s.AngularVelocity = {};
        return s;
    };
    for (int i = 0; i < frames; ++i) {
        ASSERT_TRUE(lean.Append(chassis(i)));
        ASSERT_TRUE(whole.Append(chassis(i)));
    }
    lean.Finish();
    whole.Finish();
    std::string error;
    auto back = StateTrack::Deserialize(lean.Serialize(), error);
    ASSERT_TRUE(back) << error;
    for (int i = 0; i < frames; ++i) {
        const VehicleState truth = chassis(i), a = lean.Sample(i), b = back->Sample(i);
        ASSERT_LE(AngleDegrees(a.Rotation, truth.Rotation), turnOnly.rotationTolerance + 0.01f) << i;
        ASSERT_EQ(a.Position, Vector3{}) << i;
        ASSERT_EQ(b.Rotation, a.Rotation) << i;
    }
    EXPECT_EQ(lean.KeyCount(), whole.KeyCount()) << "the same keys, fewer bytes each";
    EXPECT_LT(lean.Split().poseKeys * 2, whole.Split().poseKeys);
}

TEST(StateTrack, InputsAreKeptToTheirChangesAndBooleansExactly) {
    StateTrack track(kStep);
    rl::Random::Seed(7);
    std::vector<VehicleState> frames;
    for (int i = 0; i < 2000; ++i) {
        VehicleState s = Slalom(i);
        s.Throttle = i < 500 ? 0.9f : (i < 900 ? 0 : 0.45f + 0.4f * std::sin(i * 0.01f));
        s.Brake = i >= 500 && i < 900 ? 1 : 0;
        s.Steer = std::sin(i * 0.037f) * 0.8f;
        s.Handbrake = 1;  // never kept
        s.Wheelie = i % 300 < 40;
        s.Stoppie = i == 777;
        frames.push_back(s);
        track.Append(s);
    }
    track.Finish();
    // Within a little of what the rider did over the last few frames (drifts are stored at most
    // every ten frames for the bars, fifteen for the pedals), the switches exactly, going to or from
    // zero throttle or brake within 3.
    auto near = [&](int i, float back, float VehicleState::*field) {
        const int window = field == &VehicleState::Steer ? 10 : 15;
        float lo = 1e9f, hi = -1e9f;
        for (int k = std::max(0, i - window); k <= i; ++k) lo = std::min(lo, frames[size_t(k)].*field), hi = std::max(hi, frames[size_t(k)].*field);
        return back >= lo - 0.07f && back <= hi + 0.07f;
    };
    for (int i = 0; i < int(frames.size()); ++i) {
        VehicleState back = track.Sample(i);
        ASSERT_EQ(back.Wheelie, frames[size_t(i)].Wheelie) << i;
        ASSERT_EQ(back.Stoppie, frames[size_t(i)].Stoppie) << i;
        EXPECT_TRUE(near(i, back.Throttle, &VehicleState::Throttle)) << i << " " << back.Throttle;
        EXPECT_TRUE(near(i, back.Brake, &VehicleState::Brake)) << i;
        EXPECT_TRUE(near(i, back.Steer, &VehicleState::Steer)) << i << " " << back.Steer;
        EXPECT_EQ(back.Handbrake, 0);
    }
    // The bike physics tests "gas > 0" and the brake light "brake > 0": those edges are kept.
    EXPECT_GT(track.Sample(499).Throttle, 0.85f);
    EXPECT_EQ(track.Sample(503).Throttle, 0);
    EXPECT_EQ(track.Sample(503).Brake, 1);
    EXPECT_EQ(track.Sample(903).Brake, 0);
    EXPECT_GT(track.Sample(903).Throttle, 0.3f);
}

TEST(StateTrack, FramesNotYetKeyedReadBackAsAppended) {
    StateTrack track(kStep);
    for (int i = 0; i < 10; ++i) track.Append(Cornering(i));
    // No Finish: the last frames are still held back for key selection.
    EXPECT_EQ(track.Sample(9).Position, Cornering(9).Position);
    EXPECT_EQ(track.Sample(100).Position, Cornering(9).Position);  // clamped to the last frame
}

TEST(StateTrack, StopsGrowingAtItsCeiling) {
    StateTrack::Settings s;
    s.maxBytes = 8 * 1024;
    StateTrack track(kStep, s);
    int kept = 0;
    for (int i = 0; i < 50 * 3600; ++i) {
        VehicleState st = CrashAndRespawn(i % 150);  // keys every few frames: a fast-growing track
        if (!track.Append(st)) break;
        ++kept;
    }
    EXPECT_TRUE(track.Full());
    EXPECT_LT(kept, 50 * 3600);
    EXPECT_EQ(track.FrameCount(), kept);
    EXPECT_LE(track.Bytes(), s.maxBytes + 4096);
    EXPECT_FALSE(track.Append(Cornering(0)));
}

TEST(StateTrack, ByteFormRoundTripsAndRefusesDamage) {
    StateTrack track(kStep);
    // A crash every few seconds: many keys, so the form spans several chunks.
    for (int i = 0; i < 1500; ++i) {
        VehicleState st = i % 500 < 150 ? CrashAndRespawn(i % 500) : Slalom(i);
        st.Gear = 1 + (i / 7) % 6;  // a shift every 7 frames: more than one chunk of engine keys
        st.EngineRPM = 3000 + float(i % 7) * 900;
        track.Append(st);
    }
    track.Finish();
    ASSERT_GT(track.KeyCount(), 130);  // more than one chunk of 128 keys
    std::vector<uint8_t> bytes = track.Serialize();
    std::string error;
    auto back = StateTrack::Deserialize(bytes, error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(back->FrameCount(), track.FrameCount());
    EXPECT_FLOAT_EQ(back->StepSeconds(), kStep);
    for (int i = 0; i < 1500; i += 13) {
        EXPECT_EQ(back->Sample(i).Position, track.Sample(i).Position) << i;
        EXPECT_EQ(back->Sample(i).Rotation, track.Sample(i).Rotation) << i;
        EXPECT_EQ(back->Sample(i).Steer, track.Sample(i).Steer) << i;
        EXPECT_EQ(back->Sample(i).Gear, 1 + (i / 7) % 6) << i;
        EXPECT_EQ(back->Sample(i).EngineRPM, track.Sample(i).EngineRPM) << i;
    }
    // One flipped byte anywhere, a cut, or nothing at all: refused with a reason.
    for (size_t at : {size_t(0), size_t(5), bytes.size() / 2, bytes.size() - 1}) {
        std::vector<uint8_t> damaged = bytes;
        damaged[at] ^= 0x40;
        EXPECT_FALSE(StateTrack::Deserialize(damaged, error)) << at;
        EXPECT_FALSE(error.empty());
    }
    std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + std::ptrdiff_t(bytes.size() / 3));
    EXPECT_FALSE(StateTrack::Deserialize(cut, error));
    EXPECT_FALSE(StateTrack::Deserialize({}, error));
}

// A ride through the gears as the bike physics reports it: the engine speed climbs in each gear
// with a little tremble and a burst of wheelspin, and drops at every shift. Every frame comes back
// within the tolerance, every gear exactly, each shift on its own frame, in a few bytes a second.
TEST(StateTrack, TheEngineComesBackWithinItsToleranceAndShiftsOnTheirFrame) {
    struct Truth { int gear; float rpm; };
    std::vector<Truth> truth;
    rl::Random::Seed(3);
    for (int gear = 1; gear <= 5; ++gear) {
        const int frames = 80 + gear * 30;
        for (int i = 0; i < frames; ++i) {
            float rpm = 6000 + 5000 * float(i) / float(frames) + rl::Random::Range(-40.0f, 40.0f);
            if (gear == 2 && i >= 30 && i < 40) rpm += 2500;  // the rear spins up for a moment
            truth.push_back({gear, rpm});
        }
    }
    for (int i = 0; i < 300; ++i) truth.push_back({5, 11000 + rl::Random::Range(-40.0f, 40.0f)});  // flat out at the top
    StateTrack track(kStep);
    StateTrack still(kStep);  // the same ride without an engine, for the engine's share of the bytes
    for (size_t i = 0; i < truth.size(); ++i) {
        VehicleState st = Slalom(int(i));
        still.Append(st);
        st.Gear = truth[i].gear;
        st.EngineRPM = truth[i].rpm;
        track.Append(st);
    }
    // Frames still held back read as appended; after Finish, every frame from the keys.
    EXPECT_EQ(track.Sample(int(truth.size()) - 1).Gear, 5);
    track.Finish();
    still.Finish();
    int shifts = 0;
    for (size_t i = 0; i < truth.size(); ++i) {
        const VehicleState back = track.Sample(int(i));
        ASSERT_EQ(back.Gear, truth[i].gear) << i;
        EXPECT_NEAR(back.EngineRPM, truth[i].rpm, EngineTrack::kRpmTolerance + EngineTrack::kRpmStep) << i;
        if (i > 0 && truth[i].gear != truth[i - 1].gear) {
            ++shifts;
            EXPECT_LT(back.EngineRPM, track.Sample(int(i) - 1).EngineRPM - 3000) << "the drop at the shift at " << i;
        }
    }
    EXPECT_EQ(shifts, 4);
    const double seconds = double(truth.size()) * kStep;
    EXPECT_LT(double(track.Bytes() - still.Bytes()) / seconds, 12.0);
}

// Dropping the oldest part frees whole chunks and leaves every later frame as it was; earlier
// frames read as the oldest one kept.
TEST(StateTrack, DroppingTheOldestPartKeepsTheRestExactly) {
    StateTrack track(kStep);
    for (int i = 0; i < 3000; ++i) {
        VehicleState st = i % 500 < 150 ? CrashAndRespawn(i % 500) : Slalom(i);
        st.Gear = 1 + (i / 9) % 5;
        st.EngineRPM = 4000 + float(i % 9) * 700;
        st.Steer = (i / 12) % 2 ? 0.5f : -0.5f;
        track.Append(st);
    }
    std::vector<VehicleState> before;
    for (int i = 0; i < 3000; ++i) before.push_back(track.Sample(i));
    const size_t bytes = track.Bytes();
    const int cut = track.NextDropFrame();
    ASSERT_GT(cut, 0);
    ASSERT_LT(cut, 2000);
    track.DropBefore(cut);
    EXPECT_EQ(track.FirstFrame(), cut);
    EXPECT_LT(track.Bytes(), bytes);
    EXPECT_GT(track.NextDropFrame(), cut);
    for (int i = cut; i < 3000; ++i) {
        const VehicleState back = track.Sample(i);
        ASSERT_EQ(back.Position, before[size_t(i)].Position) << i;
        ASSERT_EQ(back.Rotation, before[size_t(i)].Rotation) << i;
        ASSERT_EQ(back.Steer, before[size_t(i)].Steer) << i;
        ASSERT_EQ(back.Gear, before[size_t(i)].Gear) << i;
        ASSERT_EQ(back.EngineRPM, before[size_t(i)].EngineRPM) << i;
    }
    EXPECT_EQ(track.Sample(0).Position, before[size_t(cut)].Position);
    // It goes on recording.
    EXPECT_TRUE(track.Append(Slalom(3000)));
    EXPECT_EQ(track.FrameCount(), 3001);
}

}  // namespace

// Recordings stored by earlier forms (ghosts saved by older versions of the game) still read back:
// 200 frames of the slalom, within the tolerance they were recorded with (1.5 cm, 0.75 degree,
// 400 rpm); they are never added to and are written back in their own form. Form 1: the oldest
// keys, no engine; form 3: whole rotations in the keys, with the engine (gear 2 to frame 119, then 3).
TEST(StateTrack, OlderStoredFormsStillRead) {
    const struct {
        int version;
        const char* hex;
    } forms[] = {
        {1, "524c544b010ad7a33cc8010100c70107ad010000e80700ffbf91e6ff6fb80b00008403b5ff000005ff26a0e402009855bb31"
            "c8e2c66fb80b00007801f2ff37ff94ff21b0b50200db05b232781c4370b80b000023feeaff46ff89002ae0890300c166d7c3"
            "9fd9dc6fb80b000098fcb9ff3300f40024c0d10200fb433f4f65dedc6fb80b000028fffbffd9003f0021b0b50200a2167dcb"
            "81244a70b80b00006402dcff9e0052ff11b09f0100ee27d0c442262b70b80b00005803bcff400010ff010000010500074000"
            "000438fd49"},
        {3,
            "524c544b030ad7a33cc8010100c701078a0100f02e00880e950100f50300e80700ffbf91e6ff6f26000097087a91039e0200"
            "00b809bb31c8e2c66f210000a90d0f1eea03000041b232781c43702a0000950661da03d6010000ff0dd7c39fd9dc6f240000"
            "a00a8401cc02e9020000e3063f4f65dedc6f210000f80c3d75d9030000ee017dcb81244a70110000e8033fbb018301000070"
            "d0c442262b70010000010500074000000100c70105110002d804c801ac0226380303ff019e015001b37762"},
    };
    for (const auto& form : forms) {
        const std::string hex = form.hex;
        std::vector<uint8_t> bytes;
        for (size_t i = 0; i + 1 < hex.size(); i += 2) bytes.push_back(uint8_t(std::stoi(hex.substr(i, 2), nullptr, 16)));
        ASSERT_EQ(bytes[4], form.version) << "the fixture is of the older form";
        std::string error;
        auto old = StateTrack::Deserialize(bytes, error);
        ASSERT_TRUE(old) << form.version << ": " << error;
        ASSERT_EQ(old->FrameCount(), 200);
        for (int i = 0; i < 200; ++i) {
            const VehicleState truth = Slalom(i), back = old->Sample(i);
            EXPECT_LT((back.Position - truth.Position).Magnitude(), 0.0165f) << form.version << " " << i;
            EXPECT_LT(AngleDegrees(back.Rotation, truth.Rotation), 0.76f) << form.version << " " << i;
            if (form.version == 1) {
                EXPECT_EQ(back.Gear, 0) << "no engine in the oldest form: the replay derives it";
            } else {
                EXPECT_EQ(back.Gear, i < 120 ? 2 : 3) << i;
                EXPECT_NEAR(back.EngineRPM, i < 120 ? 6000 + 30 * i : 7000 + 10 * (i - 120), 420) << i;
            }
        }
        EXPECT_FALSE(old->Append(Slalom(200)));
        EXPECT_EQ(old->Serialize(), bytes) << form.version << ": written back in its own form";
    }
}
