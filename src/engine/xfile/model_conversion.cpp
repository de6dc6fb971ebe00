#include "engine/xfile/model_conversion.h"

#include "base/files.h"
#include "engine/frame.h"
#include "engine/mesh_builder.h"
#include "engine/texture.h"
#include "engine/xfile/assimp_objects.h"
#include "engine/xfile/x_file_writer.h"

#include <assimp/Importer.hpp>
#include <assimp/material.h>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>

namespace tessarine::engine::xfile {

namespace {

// Assimp hands every format over right-handed, counter-clockwise, with v
// running up; the X file is left-handed, clockwise, v running down. The
// same three steps the X reader takes bring any format into those terms
// (a 3DS model, z up in its file, comes out y up as the old converter
// wrote it). The model is outside input, so Assimp checks its own result
// for indices out of range before we walk it.
constexpr unsigned importFlags = aiProcess_MakeLeftHanded | aiProcess_FlipUVs | aiProcess_FlipWindingOrder
                                 | aiProcess_ValidateDataStructure;

// 3DS keeps a material's opacity apart from its colour; an X material has
// only the colour's alpha, so the opacity goes there.
void foldOpacityIntoAlpha(aiScene& scene)
{
    for (unsigned i = 0; i < scene.mNumMaterials; ++i) {
        aiMaterial* material = scene.mMaterials[i];
        float opacity = 1.0f;
        if (material == nullptr || material->Get(AI_MATKEY_OPACITY, opacity) != AI_SUCCESS)
            continue;
        aiColor4D diffuse(1.0f, 1.0f, 1.0f, 1.0f);
        material->Get(AI_MATKEY_COLOR_DIFFUSE, diffuse);
        diffuse.a *= std::clamp(opacity, 0.0f, 1.0f);
        material->AddProperty(&diffuse, 1, AI_MATKEY_COLOR_DIFFUSE);
    }
}

// A name the X file can carry to a picture on disk: a picture embedded in
// the model ("*0") has no file, and the text form cannot quote a quotation
// mark.
bool writableTextureName(const std::string& name)
{
    return !name.empty() && name.front() != '*' && name.find('"') == std::string::npos;
}

} // namespace

base::Result<ConversionReport> convertModelToXFile(const std::string& input, const std::string& output)
{
    std::error_code error;
    if (!std::filesystem::is_regular_file(input, error))
        return base::fail("cannot open " + input);
    const std::uintmax_t size = std::filesystem::file_size(input, error);
    if (error || size > maxModelFileBytes)
        return base::fail(input + " is too large for a model file");

    Assimp::Importer importer;
    if (importer.ReadFile(input, importFlags) == nullptr)
        return base::fail(std::string("model not read: ") + importer.GetErrorString());
    const std::unique_ptr<aiScene> scene(importer.GetOrphanedScene());
    if (!scene || scene->mRootNode == nullptr)
        return base::fail("model not read: it holds no scene");
    foldOpacityIntoAlpha(*scene);

    // Textures stand in by name only: the X file names its pictures, and
    // the editor loads them when it loads the converted file.
    ConversionReport report;
    std::map<std::string, TexturePtr> textures;
    LoadOptions options;
    options.loadTexture = [&](const std::string& name) -> TexturePtr {
        if (!writableTextureName(name)) {
            if (std::ranges::find(report.droppedTextures, name) == report.droppedTextures.end())
                report.droppedTextures.push_back(name);
            return nullptr;
        }
        TexturePtr& texture = textures[name];
        if (!texture) {
            texture = std::make_shared<Texture>(1u, 1u, std::vector<std::uint32_t>{0xFFFFFFFFu}, false);
            texture->setName(name);
        }
        return texture;
    };

    const FramePtr holder = Frame::create();
    for (const LoadedObject& object : objectsOfAssimpScene(*scene, options)) {
        if (object.frame)
            holder->addChild(object.frame);
        else if (object.mesh)
            Frame::create(*holder)->addVisual(object.mesh);
    }
    MeshBuilder merged;
    merged.addFrame(*holder);
    if (merged.faceCount() == 0)
        return base::fail("the model holds no face to convert");
    report.faceCount = merged.faceCount();

    SaveOptions save;
    save.format = XFormat::text;
    save.textureName = [](const Texture& texture) { return texture.name(); };
    const base::Result<base::Bytes> bytes = writeXFile(merged, save);
    if (!bytes)
        return bytes.error();
    if (base::Status written = base::replaceFile(output, *bytes); !written)
        return base::fail(written.message());
    return report;
}

} // namespace tessarine::engine::xfile
