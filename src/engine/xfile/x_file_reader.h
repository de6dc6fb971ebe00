#pragma once
// Reading X files (text, binary and compressed, 32- or 64-bit floats) into
// frames and mesh builders. Assimp parses; what it makes is turned back into
// the file's own terms: coordinates, winding and texture coordinates as
// stored (the engine is left-handed like the format), frame transforms as
// written, one mesh builder for the meshes of each frame, each face with the
// colour (alpha included), material and texture of its X material.
//
// Assimp splits every vertex per face corner and keeps no link to the stored
// index, so corners equal in position, texture coordinates and colour are
// joined again: a file's vertices come back in the order faces first use
// them, and vertices no face uses are gone. Faces come back grouped by
// material, in file order within each material.

#include "base/little_endian.h"
#include "base/result.h"
#include "engine/color.h"
#include "engine/frame.h"
#include "engine/mesh_builder.h"
#include "engine/texture.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace tessarine::engine::xfile {

// A file larger than this is not read.
inline constexpr std::uint64_t maxXFileBytes = std::uint64_t{512} << 20;

// Asked once for each material that names a texture, with the name as the
// file gives it; answers the texture its faces get, or null for none.
using TextureCallback = std::function<TexturePtr(const std::string& name)>;

// One top-level object of the file: a frame with everything below it, or a
// mesh that stands outside any frame. Neither has a parent yet.
struct LoadedObject {
    FramePtr frame;
    MeshBuilderPtr mesh;
};
using LoadCallback = std::function<void(const LoadedObject& object)>;

// The vertex colours of a mesh whose file gives them, one per vertex of
// `mesh` (which holds them too: MeshBuilder::vertexColor).
struct VertexColors {
    MeshBuilderPtr mesh;
    std::vector<Color> colors;
};

struct LoadOptions {
    TextureCallback loadTexture;                            // empty: faces stay untextured
    std::function<void(const VertexColors&)> vertexColors;  // empty: vertex colours are dropped
};

// Hands every top-level object to `onObject`, in file order. A file that
// fails answers why and hands over nothing.
base::Status loadXFile(const std::string& path, const LoadCallback& onObject, const LoadOptions& options = {});
base::Status loadXFile(base::ByteView file, const LoadCallback& onObject, const LoadOptions& options = {});

// The form the program loads meshes in: a new frame as the last child of
// `parent`, each top-level frame of the file its child, each top-level mesh
// the visual of a child frame of its own. On failure nothing is added.
base::Result<FramePtr> loadXFileIntoFrame(const std::string& path, Frame& parent, const LoadOptions& options = {});
base::Result<FramePtr> loadXFileIntoFrame(base::ByteView file, Frame& parent, const LoadOptions& options = {});

// Appends every mesh of the file to `builder`, each placed by the transforms
// of the frames above it. On failure the builder is left as it was.
base::Status loadXFileIntoMeshBuilder(const std::string& path, MeshBuilder& builder, const LoadOptions& options = {});
base::Status loadXFileIntoMeshBuilder(base::ByteView file, MeshBuilder& builder, const LoadOptions& options = {});

// The whole file, refused beyond maxXFileBytes.
base::Result<std::vector<std::uint8_t>> readXFileBytes(const std::string& path);

} // namespace tessarine::engine::xfile
