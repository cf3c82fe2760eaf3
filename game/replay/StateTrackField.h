#pragma once
#include <memory>

#include "engine/core/Field.h"
#include "game/replay/StateTrack.h"

namespace rl {

// A recording as a component field: copying an object shares the recording (it is never changed
// once handed on, and frames are not duplicated); files show its frame count and never load one.
template <>
struct FieldCodec<std::shared_ptr<Pelotan::StateTrack>> : PlainCopy<std::shared_ptr<Pelotan::StateTrack>> {
    static constexpr FieldKind kind = FieldKind::Int;
    static Json Save(const std::shared_ptr<Pelotan::StateTrack>& t, FieldWriter&) { return t ? Json(t->FrameCount()) : Json(nullptr); }
    static void Load(std::shared_ptr<Pelotan::StateTrack>& t, const Json&, FieldReader&) { t.reset(); }
};

}  // namespace rl
