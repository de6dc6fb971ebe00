#include "scene/scene_object.h"

#include "base/dialog_numbers.h"
#include "base/folder_lookup.h"
#include "base/format.h"
#include "base/paths.h"
#include "engine/color.h"
#include "engine/image/picture.h"
#include "engine/material.h"
#include "engine/xfile/x_file_writer.h"
#include "scene/angles.h"
#include "scene/color_chooser.h"
#include "scene/mesh_files.h"
#include "scene/mesh_utilities.h"
#include "scene/scene_context.h"

#include <string>

namespace tessarine::scene {
namespace {

// A path shorter than this names no mesh or picture ("a.x" is too short
// to be one the program ever wrote).
constexpr std::size_t shortestMeshPath = 5;
// Save names of this many characters or fewer are taken as no name.
constexpr std::size_t longestNoName = 3;

constexpr float shrinkStep = 0.98f;
constexpr float growStep = 1.02f;

base::FileChooserRequest openMeshRequest()
{
    return {"Open a Mesh file",
            {{"X-Objects & JPG,BMP Pictures (*.X;*.BMP;*.JPG)", "*.X;*.BMP;*.JPG"},
             {"X-Objects (*.X)", "*.X"},
             {"BMP Pictures (*.BMP)", "*.bmp"},
             {"Jpg Pictures (*.JPG)", "*.JPG"},
             {"All Files (*.*)", "*.*"}},
            base::FileChooserMode::Open,
            {}};
}

base::FileChooserRequest saveObjectRequest()
{
    return {"Save sellected object", {{"X Files (*.X)", "*.X"}}, base::FileChooserMode::Save, {}};
}

struct PictureSize {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};

// The picture's size in pixels. A picture that is not there gives 0 × 0
// quietly; one that is there but cannot be read is reported.
PictureSize readPictureSize(SceneContext& context, std::string_view path)
{
    const std::optional<std::string> file = existingFile(path);
    if (!file)
        return {};
    auto picture = engine::image::loadPicture(*file);
    if (!picture) {
        context.ui.showMessage(base::formatMessage("Can`t load file: %s", path));
        return {};
    }
    return {picture->width, picture->height};
}

bool isPictureFile(std::string_view path)
{
    return base::hasExtension(path, ".bmp") || base::hasExtension(path, ".jpg");
}

// ".x", ".X", and whatever else has an x after its dot.
bool isXFile(std::string_view path)
{
    const std::string_view extension = base::extension(path);
    return extension.size() >= 2 && (extension[1] == 'x' || extension[1] == 'X');
}

// The stored colour 0x00RRGGBB as the engine's components.
void splitColor(std::uint32_t rgb, float& red, float& green, float& blue)
{
    red = engine::colorRed(rgb);
    green = engine::colorGreen(rgb);
    blue = engine::colorBlue(rgb);
}

std::uint32_t packColor(const engine::Vector3& rgb)
{
    return std::uint32_t{wholeChannel(rgb.x)} << 16 | std::uint32_t{wholeChannel(rgb.y)} << 8 | wholeChannel(rgb.z);
}

// For loadMesh and applyAppearance: the record's material on every mesh.
void applyMaterial(SceneObject& object)
{
    const MaterialRecord& record = object.material;
    auto material = std::make_shared<engine::Material>(record.power);
    float red = 0.0f;
    float green = 0.0f;
    float blue = 0.0f;
    splitColor(record.specular, red, green, blue);
    material->setSpecular(red, green, blue);
    splitColor(record.emissive, red, green, blue);
    material->setEmissive(red, green, blue);
    material->setPower(record.power);
    setMaterialAll(*object.frame, material);
}

void applyScaleSteps(engine::MeshBuilder& mesh, float scaleSteps)
{
    if (scaleSteps < 0.0f) {
        for (int n = 0; static_cast<float>(n) < -scaleSteps; ++n)
            mesh.scale(shrinkStep, shrinkStep, shrinkStep);
    } else if (scaleSteps > 0.0f) {
        for (int n = 0; static_cast<float>(n) < scaleSteps; ++n)
            mesh.scale(growStep, growStep, growStep);
    }
}

// The frame out of whatever holds it: the scene root, or the camera while
// the object is fixed to it.
void detach(engine::FramePtr& frame)
{
    if (frame && frame->parent())
        frame->parent()->deleteChild(*frame);
}

std::uint32_t colorArgumentOf(const MaterialRecord& record)
{
    if (record.transparencyOn == transparentColorInUse && record.textureFile.empty())
        return record.transparentColor;
    return noTransparentColor;
}

// A picture loads as the card mesh scaled to the picture, a tenth of a unit
// for every pixel, in whole units.
bool loadPictureCard(SceneContext& context, SceneObject& object, const std::string& path)
{
    object.meshBuilder = engine::MeshBuilder::create();
    const PictureSize size = readPictureSize(context, path);
    const std::optional<std::string> card = findHelperMesh(context.environment, pictureCardMesh, true);
    if (!card)
        return false;
    if (object.material.textureFile.bytes[0] != '*')
        object.material.textureFile.assign(path);
    engine::MeshBuilderPtr loaded = loadMeshes(context, *card, noTransparentColor);
    if (!loaded)
        return false;
    object.meshBuilder = std::move(loaded);
    object.meshBuilder->scale(static_cast<float>(size.width / 10), static_cast<float>(size.height / 10), 1.0f);
    return true;
}

// An X file loads as its meshes gathered into one builder.
bool loadXMesh(SceneContext& context, SceneObject& object, const std::string& path)
{
    object.meshBuilder = loadMeshes(context, path, colorArgumentOf(object.material));
    if (object.meshBuilder)
        return true;
    object.meshBuilder = engine::MeshBuilder::create();
    return false;
}

void startFacingCamera(SceneContext& context, SceneObject& object)
{
    if (object.facingCallback != 0 || !object.frame)
        return;
    // Held weakly: the object's frame lives under the scene root, which must
    // not be kept alive by a callback of its own child.
    std::weak_ptr<engine::Frame> camera = context.frames.cameraFrame;
    std::weak_ptr<engine::Frame> root = context.frames.sceneFrame;
    object.facingCallback = object.frame->addMoveCallback([camera, root](engine::Frame& frame, float) {
        const engine::FramePtr cameraFrame = camera.lock();
        const engine::FramePtr sceneFrame = root.lock();
        if (!cameraFrame || !sceneFrame)
            return;
        engine::Vector3 direction;
        engine::Vector3 up;
        cameraFrame->orientation(sceneFrame.get(), direction, up);
        frame.setOrientation(sceneFrame.get(), direction, up);
    });
}

void stopFacingCamera(SceneObject& object)
{
    if (object.facingCallback != 0 && object.frame)
        object.frame->removeMoveCallback(object.facingCallback);
    object.facingCallback = 0;
}

} // namespace

bool loadMesh(SceneContext& context, SceneObject& object, std::string_view requested)
{
    const bool chosen = requested == "-";
    std::string path(requested);
    if (chosen) {
        const std::optional<std::string> file = context.ui.chooseFile(openMeshRequest());
        if (!file || file->size() < shortestMeshPath || !existingFile(*file))
            return false;
        path = *file;
    }
    if (path.size() < shortestMeshPath)
        return false;

    if (!existingFile(path) && path[0] != '#' && path[1] != 'C') {
        const std::string_view sceneFolder = base::folderOf(context.scene.sceneFile);
        std::optional<std::filesystem::path> beside;
        if (!sceneFolder.empty())
            beside = base::findInFolder(std::string(sceneFolder), base::fileName(path));
        if (beside) {
            path = beside->string();
        } else {
            if (!context.environment.playerMode)
                context.ui.showMessage(base::formatMessage("X File '%s' does not exist !", path));
            return false;
        }
    }

    // Such a path names an object that has no mesh of its own.
    if (path[1] == ' ')
        return true;

    if (!context.frames.sceneFrame)
        return false;
    object.frame = engine::Frame::create(*context.frames.sceneFrame);

    bool loaded = false;
    if (isPictureFile(path))
        loaded = loadPictureCard(context, object, path);
    else if (isXFile(path))
        loaded = loadXMesh(context, object, path);
    if (!loaded)
        return false;

    object.fileName = path;
    object.meshBuilder->setPerspective(true);
    object.frame->addVisual(object.meshBuilder);

    if (chosen && context.frames.cameraFrame) {
        const float depth = boxSize(*object.frame).z;
        object.frame->setPosition(context.frames.cameraFrame.get(), 0.0f, 0.0f, depth + 20.0f);
    } else {
        object.frame->setPosition(context.frames.sceneFrame.get(), object.position);
        object.frame->setOrientation(context.frames.sceneFrame.get(), object.direction, object.up);
    }

    applyScaleSteps(*object.meshBuilder, object.scaleSteps);

    if (object.material.color == keepMeshColors)
        object.material.color = getFaceColor(*object.frame);
    else
        setColorAll(*object.frame, object.material.color);
    applyMaterial(object);

    if (isPictureFile(path) && context.hooks.applyTexture)
        context.hooks.applyTexture(object);
    return true;
}

int loadObject(SceneContext& context, std::string_view path)
{
    const int slot = firstFreeObjectSlot(context.scene);
    if (slot < 0)
        return -1;
    auto& entry = context.scene.objects[static_cast<std::size_t>(slot)];
    entry = std::make_unique<SceneObject>();
    entry->slotIndex = slot;
    if (!loadMesh(context, *entry, path)) {
        destroy(*entry);
        entry.reset();
        return -1;
    }
    return slot;
}

void applyPose(SceneContext& context, SceneObject& object, PoseParts parts)
{
    if (!object.frame)
        return;
    const engine::Frame* root = context.frames.sceneFrame.get();
    if (parts & poseSpin) {
        object.frame->setRotation(object.frame.get(), object.material.rotationAxis,
                                  spinPerTick(object.material.rotationSpeed));
    }
    if (parts & posePosition)
        object.frame->setPosition(root, object.position);
    if (parts & poseOrientation)
        object.frame->setOrientation(root, object.direction, object.up);
    applyAppearance(object);
}

void readPose(SceneContext& context, SceneObject& object)
{
    if (!object.frame)
        return;
    const engine::Frame* root = context.frames.sceneFrame.get();
    object.position = object.frame->position(root);
    object.frame->orientation(root, object.direction, object.up);
    object.material.color = getFaceColor(*object.frame);
    const engine::MaterialPtr material = getMaterial(*object.frame);
    object.material.emissive = packColor(material->emissive());
    object.material.specular = packColor(material->specular());
    object.material.power = material->power();
}

void applyAppearance(SceneObject& object)
{
    if (!object.frame)
        return;
    if (object.material.color != keepMeshColors)
        setColorAll(*object.frame, object.material.color);
    applyMaterial(object);
}

int clone(SceneContext& context, int sourceSlot)
{
    Scene& scene = context.scene;
    if (sourceSlot < 0 || sourceSlot >= objectSlots || !scene.objects[static_cast<std::size_t>(sourceSlot)])
        return -1;
    SceneObject& source = *scene.objects[static_cast<std::size_t>(sourceSlot)];
    // An object without a mesh (a path with a blank second character) has
    // nothing to copy.
    const engine::MeshBuilderPtr sourceMesh = source.frame ? findMeshBuilder(*source.frame) : nullptr;
    const int slot = firstFreeObjectSlot(scene);
    if (slot < 0 || !sourceMesh || !context.frames.sceneFrame)
        return -1;

    auto copy = std::make_unique<SceneObject>();
    readPose(context, source);
    copy->material = source.material;
    copy->position = source.position;
    copy->direction = source.direction;
    copy->up = source.up;
    copy->scaleSteps = source.scaleSteps;
    copy->facesCamera = source.facesCamera;
    copy->cameraLink = source.cameraLink;
    copy->fileName = source.fileName;

    copy->meshBuilder = sourceMesh->clone();
    copy->frame = engine::Frame::create(*context.frames.sceneFrame);
    copy->frame->addVisual(copy->meshBuilder);

    applyPose(context, *copy, poseSpin | posePosition | poseOrientation);
    copy->slotIndex = slot;
    SceneObject& placed = *(scene.objects[static_cast<std::size_t>(slot)] = std::move(copy));
    if (context.hooks.applyTexture)
        context.hooks.applyTexture(placed);

    if (placed.facesCamera == 1)
        startFacingCamera(context, placed);
    if (placed.cameraLink == fixedToCamera && context.frames.cameraFrame) {
        context.frames.sceneFrame->deleteChild(*placed.frame);
        context.frames.cameraFrame->addChild(placed.frame);
        // The camera's child keeps its transform relative to its parent, so
        // the pose is given again relative to the scene root: the copy
        // stands where the source stands, not as far from the camera as the
        // source is from the origin.
        placed.frame->setPosition(context.frames.sceneFrame.get(), placed.position);
        placed.frame->setOrientation(context.frames.sceneFrame.get(), placed.direction, placed.up);
    }
    return slot;
}

void destroy(SceneObject& object)
{
    if (object.frame) {
        stopFacingCamera(object);
        if (object.meshBuilder)
            object.meshBuilder->empty();
        detach(object.frame);
        object.frame.reset();
    }
    object.positionTrack.reset();
    object.objectKeys.reset();
    object.targetTrack.reset();
    object.upTrack.reset();
    detach(object.targetFrame);
    object.targetFrame.reset();
    detach(object.upFrame);
    object.upFrame.reset();
}

base::Status saveAsX(SceneContext& context, const SceneObject& object)
{
    if (!object.frame)
        return {};
    const std::string path = context.ui.chooseFile(saveObjectRequest()).value_or(std::string());
    if (path.size() <= longestNoName)
        return {};
    engine::MeshBuilder builder;
    addFrameMeshes(builder, *object.frame);
    engine::xfile::SaveOptions options;
    options.format = engine::xfile::XFormat::binary;
    options.flags = engine::xfile::saveAll;
    // A texture holds pixels, not a file name; the one the object's record
    // names is the only one known here.
    options.textureName = [&object](const engine::Texture& texture) {
        if (object.texture.get() == &texture)
            return object.material.textureFile.text();
        return std::string();
    };
    return engine::xfile::saveXFile(builder, path, options);
}

bool reloadMesh(SceneContext& context, SceneObject& object, std::uint32_t colorArgument)
{
    if (!object.frame || !context.frames.sceneFrame)
        return false;
    if (object.meshBuilder)
        object.frame->deleteVisual(*object.meshBuilder);
    object.meshBuilder.reset();
    auto builder = engine::MeshBuilder::create();
    const engine::FramePtr loaded = loadFrameFile(context, object.fileName, colorArgument);
    if (!loaded)
        return false;
    builder->addFrame(*loaded);
    context.frames.sceneFrame->deleteChild(*loaded);
    object.frame->addVisual(builder);
    object.meshBuilder = std::move(builder);
    object.scaleSteps = 0.0f;
    return true;
}

void setFacesCamera(SceneContext& context, SceneObject& object, int mode)
{
    const bool on = mode == 2 ? object.facesCamera == 0 : mode == 1;
    if (on)
        startFacingCamera(context, object);
    else
        stopFacingCamera(object);
    object.facesCamera = on ? 1 : 0;
}

void generateNormals(SceneContext& context, SceneObject& object)
{
    if (const std::optional<std::string> angle = context.ui.enterText(creaseAngleLabel, initialCreaseAngle))
        generateNormalsWithAngle(object, *angle);
}

void generateNormalsWithAngle(SceneObject& object, std::string_view angleText)
{
    if (!object.meshBuilder)
        return;
    const float crease = degreesToRadians(static_cast<float>(base::leadingNumber(angleText)));
    object.meshBuilder->generateNormals(crease, engine::generateNormalsUseCreaseAngle);
}

} // namespace tessarine::scene
