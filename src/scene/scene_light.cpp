#include "scene/scene_light.h"

#include "scene/angles.h"
#include "scene/mesh_files.h"
#include "scene/mesh_utilities.h"
#include "scene/scene_context.h"

#include <cmath>
#include <optional>
#include <string_view>

namespace tessarine::scene {
namespace {

constexpr float directionalBoxScale = 0.03f;
constexpr float distanceInFrontOfCamera = 10.0f;

struct LightKind {
    engine::LightType type;
    std::string_view boxMesh;
    float boxScale; // 1: as the file gives it
};

std::optional<LightKind> lightKind(std::int32_t lightType)
{
    switch (lightType) {
    case 1: return LightKind{engine::LightType::point, pointMesh, 1.0f};
    case 2: return LightKind{engine::LightType::spot, spotMesh, 1.0f};
    case 3: return LightKind{engine::LightType::directional, cameraMesh, directionalBoxScale};
    case 4: return LightKind{engine::LightType::parallelPoint, pointMesh, 1.0f};
    default: return std::nullopt;
    }
}

std::int32_t lightTypeOfCommand(int command)
{
    switch (command) {
    case commandDirectionalLight: return static_cast<std::int32_t>(engine::LightType::directional);
    case commandParallelPointLight: return static_cast<std::int32_t>(engine::LightType::parallelPoint);
    case commandSpotLight: return static_cast<std::int32_t>(engine::LightType::spot);
    default: return static_cast<std::int32_t>(engine::LightType::point);
    }
}

void colorBox(engine::MeshBuilder& box, engine::Color color)
{
    box.setColorRGB(engine::colorRed(color), engine::colorGreen(color), engine::colorBlue(color));
}

void colorLight(engine::Light& light, engine::Color color)
{
    light.setColorRGB(engine::colorRed(color), engine::colorGreen(color), engine::colorBlue(color));
}

// Lit by itself, so a light box shows wherever the lights are.
engine::MaterialPtr lightBoxMaterial()
{
    auto material = std::make_shared<engine::Material>(5.0f);
    material->setSpecular(0.0f, 0.0f, 0.0f);
    material->setEmissive(0.7f, 0.7f, 0.7f);
    return material;
}

float coneRadians(float wholeDegrees)
{
    return degreesToRadians(std::trunc(wholeDegrees));
}

} // namespace

void init(SceneContext& context, SceneLight& light)
{
    light = SceneLight{};
    if (context.frames.sceneFrame)
        light.frame = engine::Frame::create(*context.frames.sceneFrame);
}

int addLight(SceneContext& context, int command)
{
    const int slot = firstFreeLightSlot(context.scene);
    if (slot < 0)
        return -1;
    auto& entry = context.scene.lights[static_cast<std::size_t>(slot)];
    entry = std::make_unique<SceneLight>();
    init(context, *entry);
    entry->lightType = lightTypeOfCommand(command);
    createVisuals(context, *entry, LightPlacement::inFrontOfCamera);
    return slot;
}

void createVisuals(SceneContext& context, SceneLight& light, LightPlacement placement)
{
    if (!light.frame)
        return;
    const bool editor = !context.environment.playerMode;
    light.lightBox = engine::MeshBuilder::create();

    if (const std::optional<LightKind> kind = lightKind(light.lightType)) {
        // A box that cannot be read leaves the light without a visible box;
        // the light itself still shines.
        if (const auto file = findHelperMesh(context.environment, kind->boxMesh, false))
            loadMeshFile(context, *light.lightBox, *file, noTransparentColor);
        if (kind->boxScale != 1.0f)
            light.lightBox->scale(kind->boxScale, kind->boxScale, kind->boxScale);
        light.light = std::make_shared<engine::Light>(kind->type, 1.0f, 1.0f, 1.0f);
    }

    if (placement == LightPlacement::storedPose) {
        light.frame->setPosition(context.frames.sceneFrame.get(), light.position);
        light.frame->setOrientation(context.frames.sceneFrame.get(), light.direction, light.up);
    } else if (context.frames.cameraFrame) {
        light.frame->setPosition(context.frames.cameraFrame.get(), 0.0f, 0.0f, distanceInFrontOfCamera);
    }

    if (editor)
        colorBox(*light.lightBox, light.color);
    if (light.light)
        colorLight(*light.light, light.color);

    if (context.environment.showRunning) {
        light.lightBoxShown = false;
    } else if (editor) {
        light.frame->addVisual(light.lightBox);
        light.lightBoxShown = true;
    }
    if (light.light)
        light.frame->addLight(light.light);

    if (editor)
        light.lightBox->setMaterial(lightBoxMaterial());
}

void applyPose(SceneContext& context, SceneLight& light, PoseParts parts)
{
    if (!light.frame)
        return;
    const engine::Frame* root = context.frames.sceneFrame.get();
    if (parts & poseSpin)
        light.frame->setRotation(light.frame.get(), light.rotationAxis, spinPerTick(light.rotationSpeed));
    if (parts & posePosition)
        light.frame->setPosition(root, light.position);
    if (parts & poseOrientation)
        light.frame->setOrientation(root, light.direction, light.up);
    if ((parts & poseSettings) && light.light) {
        light.light->setUmbra(coneRadians(light.umbra));
        light.light->setPenumbra(coneRadians(light.penumbra));
        light.light->setConstantAttenuation(light.constantAttenuation);
        light.light->setLinearAttenuation(light.linearAttenuation);
        light.light->setQuadraticAttenuation(light.quadraticAttenuation);
        light.light->setColor(light.color);
    }
}

void readPose(SceneContext& context, SceneLight& light, PoseParts parts)
{
    if (!light.frame)
        return;
    const engine::Frame* root = context.frames.sceneFrame.get();
    if (parts & poseSpin) {
        const engine::Rotation spin = light.frame->rotation(light.frame.get());
        light.rotationAxis = spin.axis;
        light.rotationSpeed = degreesPerSecond(spin.angle);
    }
    if (parts & posePosition)
        light.position = light.frame->position(root);
    if (parts & poseOrientation)
        light.frame->orientation(root, light.direction, light.up);
    if ((parts & poseSettings) && light.light) {
        light.color = light.light->color();
        light.umbra = static_cast<float>(radiansToWholeDegrees(light.light->umbra()));
        light.penumbra = static_cast<float>(radiansToWholeDegrees(light.light->penumbra()));
        light.constantAttenuation = light.light->constantAttenuation();
        light.linearAttenuation = light.light->linearAttenuation();
        light.quadraticAttenuation = light.light->quadraticAttenuation();
    }
}

void setLightColor(SceneContext& context, SceneLight& light, engine::Color color)
{
    if (!context.environment.playerMode && light.frame) {
        if (const engine::MeshBuilderPtr box = findMeshBuilder(*light.frame))
            colorBox(*box, color);
    }
    if (light.light)
        colorLight(*light.light, color);
}

void showLightBox(SceneLight& light, bool on)
{
    if (!light.frame || light.lightBoxShown == on)
        return;
    if (on) {
        if (light.lightBox)
            light.frame->addVisual(light.lightBox);
        light.lightBoxShown = true;
    } else {
        if (const engine::MeshBuilderPtr box = findMeshBuilder(*light.frame))
            light.frame->deleteVisual(*box);
        light.lightBoxShown = false;
    }
}

void destroy(SceneLight& light)
{
    if (!light.frame)
        return;
    if (light.light)
        light.frame->deleteLight(*light.light);
    if (light.lightBox)
        light.lightBox->empty();
    if (light.frame->parent())
        light.frame->parent()->deleteChild(*light.frame);
    light.frame.reset();
    if (light.targetFrame && light.targetFrame->parent())
        light.targetFrame->parent()->deleteChild(*light.targetFrame);
    light.targetFrame.reset();
}

} // namespace tessarine::scene
