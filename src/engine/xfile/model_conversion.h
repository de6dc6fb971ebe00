#pragma once
// Turning a model of another format (3DS first, and whatever else Assimp
// reads: OBJ, glTF, FBX, DAE, ...) into an X file the editor loads as an
// object. Assimp reads; our writer writes, because Assimp's own X exporter
// leaves every material white. Like the old 3DS converter's one-mesh mode,
// all meshes of the model become one mesh, each placed by the frames above
// it, every face keeping its material's colour, opacity, power, specular
// and emissive colours and texture name.

#include "base/result.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tessarine::engine::xfile {

// A model file larger than this is not read.
inline constexpr std::uint64_t maxModelFileBytes = std::uint64_t{512} << 20;

struct ConversionReport {
    std::size_t faceCount = 0;
    // Texture names the X file could not carry (pictures embedded in the
    // model, names with a quotation mark): their faces are written without.
    std::vector<std::string> droppedTextures;
};

// Writes `output` as a text X file, under a temporary name first, so the
// file appears whole or not at all. A model that Assimp cannot read, or
// that holds no face, answers why and writes nothing.
base::Result<ConversionReport> convertModelToXFile(const std::string& input, const std::string& output);

} // namespace tessarine::engine::xfile
