#pragma once
// The marker drawn on the selected object while "Bounding Boxes" is on: a
// white pole with an arrow head, and the twelve edges of the object's
// bounding box as thin tubes.
//
// The marker is its own kind of visual. It hangs on the selected object's
// frame beside the object's mesh, and everything that works on "the mesh
// builders of a frame" (colour, material, texture, saving, the bounding
// box) must pass it by, as it passes by any visual that is not the
// object's mesh. It is drawn and picked like any mesh.

#include "engine/mesh_builder.h"

#include <memory>

namespace tessarine::scene {

class SelectionMarker final : public engine::MeshBuilder {};

// The marker for `box`, the bounding box of the selected visual in that
// visual's own coordinates, built in this order: an arrow from the
// origin (a tube of radius 0.05 up to (0, 0, box.max.y + 1), then a cone of
// radius 0.2 from there to (0, 0, box.max.y + 1.6)) and a tube of radius
// 0.05 along each of the box's twelve edges, all coloured white.
std::shared_ptr<SelectionMarker> buildSelectionMarker(const engine::Box& box);

// An eight-sided closed tube of radius `radius` from `a` to `b`: vertices 0
// to 7 around `a`, 8 to 15 around `b`, eight normals pointing outward, a cap
// at each end and eight four-sided sides (16 vertices, 10 faces).
engine::EngineResult addTube(engine::MeshBuilder& builder, const engine::Vector3& a, const engine::Vector3& b,
                             float radius);
// An eight-sided cone: its base an octagon of radius `radius` around `a`
// (vertices 0 to 7), its tip at `b` (vertex 8); the base and eight
// triangles (9 vertices, 9 faces).
engine::EngineResult addCone(engine::MeshBuilder& builder, const engine::Vector3& a, const engine::Vector3& b,
                             float radius);

} // namespace tessarine::scene
