#include "moving_scene.h"

#include "base/recording_user_interface.h"
#include "player/package_builder.h"
#include "player/scene_list_file.h"
#include "scene_rig.h"
#include "video_test_clip.h"
#include "plugins/generator_record.h"
#include "engine/color.h"
#include "scene/material_record.h"
#include "scene/textures.h"
#include "storage/block_container.h"
#include "storage/scene_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>

namespace tessarine::support {

namespace {

void writeScene(const std::string& path, const storage::SceneFileContent& content)
{
    const base::Bytes bytes = storage::encodeSceneFile(content);
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
}

void writeListFile(const std::string& folder, const player::SceneList& list, const std::string& music,
                   const std::string& path)
{
    player::ListSettings settings;
    settings.soundFile = music;
    // What a package needs besides: a name and a word about its author.
    settings.showName = "Moving";
    settings.authorInfoFile = folder + "/about.txt";
    std::ofstream(settings.authorInfoFile) << "Tessarine's tests\n";
    (void)player::saveSceneListFile(path, list, settings);
}

// A square of 6 × 6 facing -z, its texture laid on corner to corner.
constexpr const char* cardMesh = R"(xof 0303txt 0032

Mesh Card {
 4;
 -3.0;3.0;0.0;,
 3.0;3.0;0.0;,
 3.0;-3.0;0.0;,
 -3.0;-3.0;0.0;;
 1;
 4;0,1,2,3;;
 MeshNormals {
  1;
  0.0;0.0;-1.0;;
  1;
  4;0,0,0,0;;
 }
 MeshTextureCoords {
  4;
  0.0;0.0;,
  1.0;0.0;,
  1.0;1.0;,
  0.0;1.0;;
 }
}
)";

} // namespace

void writeMovingScene(const std::string& path)
{
    storage::SceneFileContent content;
    storage::SceneFileObject teapot;
    // Lit by itself, so it shows against the background without a light.
    scene::MaterialRecord material;
    material.emissive = 0xFFFFFF;
    teapot.record.material = scene::encodeMaterialRecord(material);
    teapot.record.fileName = TESSARINE_CORPUS "/x/dxsdk/teapot.x";
    teapot.record.position = {-4.0f, 10.0f, -30.0f};
    storage::KeyTrack<storage::ObjectKey> keys;
    for (const int key : {0, 1}) {
        const float x = key == 0 ? -4.0f : 4.0f;
        keys.push_back({key, storage::ObjectKey{0, {x, 10.0f, -30.0f}, {x, 10.0f, -29.0f}, {x, 11.0f, -30.0f}}});
    }
    teapot.keys = keys;
    content.objects.emplace(0, teapot);
    storage::SettingsRecord settings;
    settings.lastKey = 1;
    settings.playSpeed = 0.02f;
    settings.background = 0x203040;
    content.settings = settings;
    const base::Bytes bytes = storage::encodeSceneFile(content);
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
}

void writeCorpusScene(const std::string& path)
{
    struct Mesh {
        const char* file;
        float x;
    };
    constexpr Mesh meshes[] = {{"tiger.x", -6.0f}, {"airplane 2.x", -2.0f}, {"heli.x", 2.0f}, {"teapot.x", 6.0f}};
    static_assert(std::size(meshes) == corpusSceneObjects);
    storage::SceneFileContent content;
    int slot = 0;
    for (const Mesh& mesh : meshes) {
        storage::SceneFileObject object;
        scene::MaterialRecord material;
        material.emissive = 0x808080;
        object.record.material = scene::encodeMaterialRecord(material);
        object.record.fileName = std::string(TESSARINE_CORPUS "/x/dxsdk/") + mesh.file;
        object.record.position = {mesh.x, 10.0f, -30.0f};
        storage::KeyTrack<storage::ObjectKey> keys;
        // A quarter turn per key pair: facing +z, +x, -z, -x, and back.
        constexpr float directions[][2] = {{0.0f, 1.0f}, {1.0f, 0.0f}, {0.0f, -1.0f}, {-1.0f, 0.0f}, {0.0f, 1.0f}};
        for (int step = 0; step < 5; ++step) {
            const float dx = directions[step][0];
            const float dz = directions[step][1];
            keys.push_back({step * 25, storage::ObjectKey{0, {mesh.x, 10.0f, -30.0f},
                                                          {mesh.x + dx, 10.0f, -30.0f + dz},
                                                          {mesh.x, 11.0f, -30.0f}}});
        }
        object.keys = keys;
        content.objects.emplace(slot++, object);
    }
    storage::SettingsRecord settings;
    settings.lastKey = 100;
    settings.playSpeed = 0.2f;
    settings.background = 0x102030;
    content.settings = settings;
    const base::Bytes bytes = storage::encodeSceneFile(content);
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
}

void writeMeshGridScene(const std::string& path, std::span<const char* const> meshes, int objects,
                        std::uint32_t background)
{
    constexpr int perRow = 20;
    constexpr float spacing = 4.0f;
    const int columns = std::min(objects, perRow);
    const int rows = (objects + perRow - 1) / perRow;
    storage::SceneFileContent content;
    for (int slot = 0; slot < objects; ++slot) {
        storage::SceneFileObject object;
        scene::MaterialRecord material;
        material.emissive = 0x404040;
        material.color = engine::createColorRGB(static_cast<float>(slot % 7) / 6.0f, static_cast<float>(slot % 5) / 4.0f,
                                                static_cast<float>(slot % 3) / 2.0f);
        object.record.material = scene::encodeMaterialRecord(material);
        object.record.fileName =
            std::string(TESSARINE_CORPUS "/x/dxsdk/") + meshes[static_cast<std::size_t>(slot) % meshes.size()];
        const float x = (static_cast<float>(slot % perRow) - static_cast<float>(columns - 1) / 2.0f) * spacing;
        const float y = 10.0f + (static_cast<float>(slot / perRow) - static_cast<float>(rows - 1) / 2.0f) * spacing;
        object.record.position = {x, y, 20.0f};
        content.objects.emplace(slot, object);
    }
    storage::SettingsRecord settings;
    settings.lastKey = 1;
    settings.playSpeed = 0.5f;
    settings.background = background;
    content.settings = settings;
    writeScene(path, content);
}

std::string writeMovingList(const std::string& folder, const std::string& music)
{
    player::SceneList list;
    for (const char* name : {"one.tss", "two.tss"}) {
        writeMovingScene(folder + "/" + name);
        (void)list.add(folder + "/" + name);
    }
    const std::string path = folder + "/show.tsl";
    writeListFile(folder, list, music, path);
    return path;
}

std::string writeListOf(const std::string& folder, const std::string& scene, const std::string& music)
{
    player::SceneList list;
    (void)list.add(scene);
    const std::string path = folder + "/list.tsl";
    writeListFile(folder, list, music, path);
    return path;
}

std::string writeProceduralScene(const std::string& folder, const std::string& library)
{
    return writeCardScene(folder, "procedural.tss", CardTexture::procedural, library);
}

std::string writeCardScene(const std::string& folder, const std::string& name, CardTexture kind,
                           const std::string& texture)
{
    constexpr std::int32_t generatorId = 7;
    const std::string card = folder + "/card.x";
    std::ofstream(card) << cardMesh;

    storage::SceneFileContent content;
    storage::SceneFileObject object;
    scene::MaterialRecord material;
    material.emissive = 0xFFFFFF;
    material.useTexture = 1;
    if (kind == CardTexture::procedural)
        scene::setProceduralTexture(material, generatorId);
    else
        material.textureFile.assign(texture);
    if (kind == CardTexture::scrolling) {
        material.moveTexture = 1;
        material.moveX = 0.05f;
    }
    object.record.material = scene::encodeMaterialRecord(material);
    object.record.fileName = card;
    object.record.position = {0.0f, 10.0f, -30.0f};
    storage::KeyTrack<storage::ObjectKey> keys;
    for (const int key : {0, 10})
        keys.push_back({key, storage::ObjectKey{0, {0.0f, 10.0f, -30.0f}, {0.0f, 10.0f, -29.0f}, {0.0f, 11.0f, -30.0f}}});
    object.keys = keys;
    content.objects.emplace(0, object);

    if (kind == CardTexture::procedural) {
        // The generators' block: instance data (none, so the plug-in's own
        // settings) and the record naming the library.
        storage::BlockContainer data;
        data.add(0, base::ByteView{});
        storage::BlockContainer records;
        records.add(0, plugins::encodeGeneratorRecord({generatorId, 1, "card", texture}));
        storage::BlockContainer block;
        block.add(0, data.serialize());
        block.add(1, records.serialize());
        content.proceduralTextures = block.serialize();
    }

    storage::SettingsRecord settings;
    settings.lastKey = 10;
    settings.playSpeed = 0.02f;
    settings.background = 0x203040;
    content.settings = settings;
    const std::string path = folder + "/" + name;
    writeScene(path, content);
    return path;
}

std::string writeTexturedCard(const std::string& folder, CardTexture kind)
{
    switch (kind) {
    case CardTexture::picture:
    case CardTexture::scrolling: {
        const std::string picture = folder + "/quarters.bmp";
        writeBmpFile(picture, 64, 64, [](int x, int y) {
            constexpr std::uint32_t quarters[2][2] = {{0xFF0000, 0x00FF00}, {0x0000FF, 0xFFFF00}};
            return quarters[y / 32][x / 32];
        }, false);
        return writeCardScene(folder, "card.tss", kind, picture);
    }
    case CardTexture::video: {
        const std::string clip = folder + "/seconds.avi";
        engine::TestClip colours;
        colours.pattern = engine::ClipPattern::secondColours;
        EXPECT_TRUE(engine::writeTestClip(clip, colours));
        return writeCardScene(folder, "card.tss", kind, clip);
    }
    case CardTexture::procedural: return writeCardScene(folder, "card.tss", kind, "plasma.ptx");
    }
    return {};
}

std::string writeTeapotModule(const std::string& folder, const std::string& showName)
{
    storage::SceneFileContent content;
    scene::MaterialRecord material;
    material.emissive = 0xFFFFFF;
    content.objects[0].record.material = scene::encodeMaterialRecord(material);
    content.objects[0].record.fileName = TESSARINE_CORPUS "/x/dxsdk/teapot.x";
    content.objects[0].record.position = {0.0f, 10.0f, -30.0f};
    const std::string scenePath = folder + "/teapot.TSS";
    writeScene(scenePath, content);
    player::SceneList scenes;
    (void)scenes.add(scenePath);
    player::ListSettings settings;
    settings.showName = showName;
    settings.authorInfoFile = folder + "/about.txt";
    std::ofstream(settings.authorInfoFile) << "made for the test\n";
    const std::string module = folder + "/show.ss";
    base::RecordingUserInterface packing;
    if (!player::makeModuleFile(module, scenes, settings, {}, packing))
        return {};
    return module;
}

} // namespace tessarine::support
