#pragma once
// The three floats a stored record gives a position or a direction, and the
// engine's vector, each made from the other.

#include "engine/math.h"
#include "storage/scene_record_layout.h"

namespace tessarine::scene {

inline engine::Vector3 toVector(const storage::Float3& v) { return {v[0], v[1], v[2]}; }
inline storage::Float3 toFloat3(const engine::Vector3& v) { return {v.x, v.y, v.z}; }

} // namespace tessarine::scene
