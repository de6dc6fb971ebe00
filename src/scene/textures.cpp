#include "scene/textures.h"

#include "base/folder_lookup.h"
#include "base/format.h"
#include "base/little_endian.h"
#include "base/paths.h"
#include "scene/mesh_files.h"
#include "scene/mesh_textures.h"
#include "scene/mesh_utilities.h"
#include "scene/pictures.h"
#include "scene/scene_context.h"
#include "scene/wraps.h"

#include <algorithm>
#include <array>
#include <new>
#include <optional>
#include <string>
#include <vector>

namespace tessarine::scene {
namespace {

constexpr std::uint32_t opaque = 0xFF000000u;
// A black-and-white picture's grey, its three channels averaged as the
// program always averaged them (a third, in float).
constexpr float oneThird = 0.33333334f;
// Names this short are no file: a texture field left with a stray letter.
constexpr std::size_t longestNoFile = 3;
// Textures from files are built with these palette settings, as the
// program always gave them.
constexpr std::uint32_t textureColors = 256;
constexpr std::uint32_t textureShades = 1;

std::uint32_t channel(std::uint32_t pixel, int shift)
{
    return pixel >> shift & 0xFFu;
}

// The grey of a picture pixel (red in bits 0..7) as an alpha value.
int greyAlpha(std::uint32_t pixel, bool invert)
{
    const float grey = (static_cast<float>(channel(pixel, 0)) / 255.0f + static_cast<float>(channel(pixel, 8)) / 255.0f
                        + static_cast<float>(channel(pixel, 16)) / 255.0f)
                       * oneThird * 255.0f;
    const float alpha = invert ? 255.0f - grey : grey;
    return std::clamp(static_cast<int>(alpha), 0, 255);
}

// The engine colour 0xAARRGGBB as a picture pixel's red, green and blue.
std::uint32_t asPicturePixel(engine::Color color)
{
    return channel(color, 16) | channel(color, 8) << 8 | channel(color, 0) << 16;
}

// A file the scene names, by its name in the folder of the scene file,
// where a scene moved with its pictures finds them.
std::optional<std::string> besideSceneFile(const SceneContext& context, std::string_view path)
{
    const std::string_view folder = base::folderOf(context.scene.sceneFile);
    const std::string_view name = base::fileName(path);
    if (folder.empty() || name.empty())
        return std::nullopt;
    if (auto found = base::findInFolder(std::string(folder), name))
        return found->string();
    return std::nullopt;
}

void reportMissing(SceneContext& context, std::string_view name)
{
    if (!context.environment.playerMode)
        context.ui.showMessage(base::formatMessage("Texture  '%s' does not exist!", name));
}

// The texture of the generator instance a "*" name refers to.
std::optional<engine::TexturePtr> proceduralTexture(const Scene& scene, std::int32_t number)
{
    for (const auto& generator : scene.textureGenerators) {
        if (generator && generator->instanceNumber() == static_cast<std::uint32_t>(number))
            return generator->texture();
    }
    return std::nullopt;
}

// Steps for a texture file: a video, else a picture. None when refused
// (the reason told); a texture, or null for none, otherwise.
std::optional<engine::TexturePtr> textureFromFile(SceneContext& context, SceneObject& object)
{
    MaterialRecord& record = object.material;
    const SceneEnvironment& environment = context.environment;
    std::string texturePath = record.textureFile.text();
    std::string alphaPath = record.alphaFile.text();
    findSupportFile(environment, texturePath);
    if (!alphaPath.empty())
        findSupportFile(environment, alphaPath);
    record.textureFile.assign(texturePath);
    record.alphaFile.assign(alphaPath);

    const SceneTextureUsers users(context.scene);
    const int video = context.videoTextures.findVideoTexture(
        texturePath, record.useAlpha == 1, users, {environment.programFolder, environment.tempFolder});
    engine::TexturePtr texture;
    if (video >= 0) {
        if (const VideoTexture* entry = context.videoTextures.slot(video))
            texture = entry->texture();
    } else {
        if (!findPicture(environment, texturePath)) {
            const std::optional<std::string> beside = besideSceneFile(context, texturePath);
            if (!beside) {
                reportMissing(context, texturePath);
                return std::nullopt;
            }
            texturePath = *beside;
        }
        findPicture(environment, alphaPath);
        record.textureFile.assign(texturePath);
        record.alphaFile.assign(alphaPath);

        const engine::Color meshColor = object.frame ? getFaceColor(*object.frame) : opaque;
        if (record.useAlpha == 1) {
            if (!existingFile(alphaPath) && record.alphaFromSame != 1) {
                alphaPath = std::string(base::fileName(alphaPath));
                if (const std::optional<std::string> beside = besideSceneFile(context, alphaPath)) {
                    alphaPath = *beside;
                } else if (!alphaPath.empty()) {
                    reportMissing(context, alphaPath);
                    return std::nullopt;
                }
                record.alphaFile.assign(alphaPath);
            }
            texture = buildTexture(context, record, meshColor);
            if (!texture)
                return std::nullopt;
        } else if (record.useAlpha == 0) {
            texture = buildTexture(context, record, meshColor);
            if (!texture) {
                context.ui.showMessage("Invalid Texture Format!");
                return std::nullopt;
            }
        }
    }
    if (texture) {
        texture->setColors(textureColors);
        texture->setShades(textureShades);
    }
    return texture;
}

} // namespace

engine::TexturePtr buildTexture(SceneContext& context, MaterialRecord& record, engine::Color meshColor)
{
    std::string texturePath = record.textureFile.text();
    const std::optional<engine::image::Picture> picture = loadPicture(context.ui, context.environment, texturePath);
    if (!picture)
        return nullptr;
    record.textureFile.assign(texturePath);

    std::optional<engine::image::Picture> alpha;
    if (record.useAlpha == 1 && record.alphaFromSame != 1) {
        std::string alphaPath = record.alphaFile.text();
        alpha = loadPicture(context.ui, context.environment, alphaPath);
        record.alphaFile.assign(alphaPath);
        // A picture that did not load has no size, so it is told as one of
        // another size.
        if (!alpha || alpha->width != picture->width || alpha->height != picture->height) {
            context.ui.showMessage("RGB Texture and Alpha texture should be same size!");
            return nullptr;
        }
    }
    return buildTextureFromPictures(context.ui, record, meshColor, *picture, alpha ? &*alpha : nullptr);
}

engine::TexturePtr buildTextureFromPictures(base::UserInterface& ui, const MaterialRecord& record,
                                            engine::Color meshColor, const engine::image::Picture& texture,
                                            const engine::image::Picture* alpha)
{
    // 255 − alpha × 255 of the colour's alpha in 0..1 is exactly this, and
    // no float rounding can make 128 come out as 129.
    const std::uint32_t fade = 255u - (meshColor >> 24);
    const bool useAlpha = record.useAlpha == 1;
    const bool alphaFromOther = useAlpha && record.alphaFromSame != 1;
    if (alphaFromOther && (!alpha || alpha->width != texture.width || alpha->height != texture.height)) {
        ui.showMessage("RGB Texture and Alpha texture should be same size!");
        return nullptr;
    }
    const bool hasAlpha = record.transparencyOn == transparentColorInUse || fade > 0 || useAlpha;

    const std::size_t count = std::size_t{texture.width} * texture.height;
    if (count == 0 || texture.pixels.size() < count || (alphaFromOther && alpha->pixels.size() < count)) {
        ui.showMessage("err 688");
        return nullptr;
    }
    std::vector<std::uint32_t> surface;
    try {
        surface.resize(count);
    } catch (const std::bad_alloc&) {
        ui.showMessage("err 688");
        return nullptr;
    }

    const bool transparentInUse = record.transparencyOn > transparentColorUnused;
    const std::uint32_t transparent = asPicturePixel(record.transparentColor);
    const bool invert = record.invertAlpha == 1;
    for (std::uint32_t y = 0; y < texture.height; ++y) {
        for (std::uint32_t x = 0; x < texture.width; ++x) {
            const std::uint32_t c = texture.pixel(x, y) & 0xFFFFFFu;
            std::uint32_t a = 0;
            if (useAlpha)
                a = static_cast<std::uint32_t>(greyAlpha(alphaFromOther ? alpha->pixel(x, y) : c, invert));
            std::uint32_t written = c | opaque;
            if (transparentInUse && c == transparent)
                written = c;
            else if (useAlpha)
                written = c | a << 24;
            else if (fade != 0)
                written = c | (255u - fade) << 24;
            surface[std::size_t{y} * texture.width + x] = written;
        }
    }

    // The renderer draws no texture with a longer side than the decoders
    // read; such a surface cannot become a texture.
    if (texture.width > engine::image::maxPictureSide || texture.height > engine::image::maxPictureSide) {
        ui.showMessage("err 456");
        return nullptr;
    }
    try {
        return std::make_shared<engine::Texture>(texture.width, texture.height, std::move(surface), hasAlpha);
    } catch (const std::bad_alloc&) {
        ui.showMessage("err 456");
        return nullptr;
    }
}

int applyTexture(SceneContext& context, SceneObject& object)
{
    MaterialRecord& record = object.material;
    engine::TexturePtr texture;
    if (record.useTexture != 0) {
        if (record.textureFile.empty())
            return textureRefused;
        if (record.textureFile.bytes[0] == '*') {
            const std::optional<engine::TexturePtr> procedural =
                proceduralTexture(context.scene, proceduralTextureNumber(record));
            if (!procedural) {
                context.ui.showMessage("Tex ERROR #01 !");
                return textureRefused;
            }
            texture = *procedural;
        } else if (record.textureFile.text().size() > longestNoFile) {
            const std::optional<engine::TexturePtr> fromFile = textureFromFile(context, object);
            if (!fromFile)
                return textureRefused;
            texture = *fromFile;
        }
    }

    if (object.frame) {
        applyWrap(*object.frame, texture, record);
        if (record.wrapType == wrapChrome)
            startChromeWrap(context, object, texture);
        updateTextureScrolling(context, object);
    }
    object.texture = std::move(texture);
    return textureApplied;
}

std::int32_t proceduralTextureNumber(const MaterialRecord& record)
{
    std::array<std::uint8_t, 4> bytes{};
    std::transform(record.textureFile.bytes.begin() + 1, record.textureFile.bytes.begin() + 5, bytes.begin(),
                   [](char byte) { return static_cast<std::uint8_t>(byte); });
    return base::loadI32(bytes, 0);
}

void setProceduralTexture(MaterialRecord& record, std::int32_t number)
{
    record.textureFile.bytes.fill('\0');
    record.textureFile.bytes[0] = '*';
    std::array<std::uint8_t, 4> bytes{};
    base::storeI32(base::MutableByteView(bytes), 0, number);
    std::transform(bytes.begin(), bytes.end(), record.textureFile.bytes.begin() + 1,
                   [](std::uint8_t byte) { return static_cast<char>(byte); });
}

bool SceneTextureUsers::showsTexture(const engine::Texture* texture) const
{
    return std::any_of(m_scene.objects.begin(), m_scene.objects.end(), [texture](const auto& object) {
        return object && object->texture.get() == texture;
    });
}

} // namespace tessarine::scene
