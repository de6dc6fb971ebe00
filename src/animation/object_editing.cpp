#include "animation/object_editing.h"

#include "animation/key_tracks.h"
#include "base/dialog_numbers.h"
#include "base/format.h"
#include "engine/mesh_builder.h"
#include "engine/xfile/x_file_writer.h"
#include "scene/angles.h"
#include "scene/mesh_utilities.h"

#include <cmath>

namespace tessarine::animation {
namespace {

using engine::Vector3;

constexpr float shrinkStep = 0.98f;
constexpr float growStep = 1.02f;
// "Scale" 1 is 50 on the program's scale of steps.
constexpr float unchangedScale = 50.0f;

float fieldNumber(const std::string& text) { return static_cast<float>(base::leadingNumber(text)); }

Vector3 fieldVector(const std::array<std::string, 3>& fields)
{
    return {fieldNumber(fields[0]), fieldNumber(fields[1]), fieldNumber(fields[2])};
}

void showPosition(TransformPanelState& panel, const Vector3& position)
{
    for (int i = 0; i < 3; ++i)
        panel.moveTo[static_cast<std::size_t>(i)] = base::formatNumber(position[i]);
    panel.shownPosition = position;
}

scene::SceneObject* objectOf(scene::SceneContext& context, const engine::Frame* frame)
{
    const int slot = scene::findObjectByFrame(context.scene, frame);
    return slot >= 0 ? context.scene.objects[static_cast<std::size_t>(slot)].get() : nullptr;
}

scene::SceneLight* lightOf(scene::SceneContext& context, const engine::Frame* frame)
{
    const int slot = scene::findLightByFrame(context.scene, frame);
    return slot >= 0 ? context.scene.lights[static_cast<std::size_t>(slot)].get() : nullptr;
}

void scaleMesh(scene::SceneObject& object, double steps)
{
    if (!object.meshBuilder)
        return;
    // Counted in doubles: a factor typed far out of range takes long, but
    // never overflows a counter.
    for (double n = 0.0; n < std::abs(steps); n += 1.0) {
        if (steps < 0.0) {
            object.meshBuilder->scale(shrinkStep, shrinkStep, shrinkStep);
            object.scaleSteps -= 1.0f;
        } else {
            object.meshBuilder->scale(growStep, growStep, growStep);
            object.scaleSteps += 1.0f;
        }
    }
}

void moveUnder(const engine::FramePtr& frame, engine::Frame& from, const engine::FramePtr& to)
{
    from.deleteChild(*frame);
    to->addChild(frame);
}

} // namespace

bool toggleTransformPanel(TransformPanelState& panel)
{
    panel.open = !panel.open;
    if (!panel.open || panel.timerStarted)
        return false;
    panel.timerStarted = true;
    return true;
}

void transformPanelTimer(scene::SceneContext& context, TransformPanelState& panel)
{
    const engine::FramePtr& frame = context.selection.selectedFrame;
    if (!frame) {
        showPosition(panel, Vector3{0.0f});
        return;
    }
    const Vector3 position = frame->position(context.frames.sceneFrame.get());
    if (panel.shownPosition != position)
        showPosition(panel, position);
}

void clearTransformPanel(scene::SceneContext& context, TransformPanelState& panel)
{
    const std::string zero = base::formatNumber(0.0f);
    panel.addRotation.fill(zero);
    panel.addMove.fill(zero);
    panel.scale = zero;
    if (const engine::FramePtr& frame = context.selection.selectedFrame)
        showPosition(panel, frame->position(context.frames.sceneFrame.get()));
}

double scaleStepsFor(float factor)
{
    const float c = unchangedScale * factor;
    if (c < unchangedScale)
        return -std::ceil(static_cast<double>(unchangedScale - c));
    if (c > unchangedScale)
        return std::ceil(static_cast<double>(c - unchangedScale));
    return 0.0;
}

void updateTransformPanel(scene::SceneContext& context, TransformPanelState& panel)
{
    const engine::FramePtr frame = context.selection.selectedFrame;
    const engine::Frame* root = context.frames.sceneFrame.get();
    if (!frame)
        return;
    frame->setPosition(root, fieldVector(panel.moveTo));

    const Vector3 move = fieldVector(panel.addMove);
    if (!engine::isZero(move))
        frame->setPosition(frame.get(), move);

    // Each turn acts in the frame's own axes. The fields are crossed and
    // negated as the program always had them: "X" turns about the frame's
    // y axis, "Y" about its x axis.
    const Vector3 turn = fieldVector(panel.addRotation);
    if (!engine::isZero(turn)) {
        frame->addRotation(engine::Combine::before, {1.0f, 0.0f, 0.0f}, scene::degreesToRadians(-turn.y));
        frame->addRotation(engine::Combine::before, {0.0f, 1.0f, 0.0f}, scene::degreesToRadians(-turn.x));
        frame->addRotation(engine::Combine::before, {0.0f, 0.0f, 1.0f}, scene::degreesToRadians(-turn.z));
    }

    const float factor = fieldNumber(panel.scale);
    if (factor != 0.0f) {
        if (scene::SceneObject* object = objectOf(context, frame.get()))
            scaleMesh(*object, scaleStepsFor(factor));
    }

    showPosition(panel, frame->position(root));
    recordKey(context, *frame);
}

std::optional<RotateDialogState> openRotateDialog(scene::SceneContext& context)
{
    const engine::Frame* frame = context.selection.selectedFrame.get();
    Vector3 axis{0.0f};
    float speed = 0.0f;
    if (const scene::SceneObject* object = objectOf(context, frame)) {
        axis = object->material.rotationAxis;
        speed = object->material.rotationSpeed;
    } else if (const scene::SceneLight* light = lightOf(context, frame)) {
        axis = light->rotationAxis;
        speed = light->rotationSpeed;
    } else {
        base::warnNotSelected(context.ui);
        return std::nullopt;
    }
    RotateDialogState state;
    for (int i = 0; i < 3; ++i)
        state.axis[static_cast<std::size_t>(i)] = base::formatNumber(axis[i]);
    state.speed = base::formatNumber(speed);
    return state;
}

void acceptRotateDialog(scene::SceneContext& context, const RotateDialogState& state)
{
    const engine::FramePtr& frame = context.selection.selectedFrame;
    const Vector3 axis = fieldVector(state.axis);
    const float speed = fieldNumber(state.speed);
    if (scene::SceneObject* object = objectOf(context, frame.get())) {
        object->material.rotationAxis = axis;
        object->material.rotationSpeed = speed;
    } else if (scene::SceneLight* light = lightOf(context, frame.get())) {
        light->rotationAxis = axis;
        light->rotationSpeed = speed;
    } else {
        return;
    }
    frame->setRotation(frame.get(), axis, scene::spinPerTick(speed));
}

void alignToScene(scene::SceneContext& context)
{
    if (const engine::FramePtr& frame = context.selection.selectedFrame)
        frame->setOrientation(context.frames.sceneFrame.get(), {0.0f, 0.0f, 1.0f}, {0.0f, 1.0f, 0.0f});
}

void fixToCamera(scene::SceneContext& context, const engine::FramePtr& frame, std::int32_t& cameraLink,
                 std::int32_t link)
{
    const engine::FramePtr& root = context.frames.sceneFrame;
    const engine::FramePtr& camera = context.frames.cameraFrame;
    if (!frame || !root || !camera)
        return;
    if (link == scene::fixedToCamera && cameraLink != scene::fixedToCamera)
        moveUnder(frame, *root, camera);
    else if (link == scene::notFixedToCamera && cameraLink == scene::fixedToCamera)
        moveUnder(frame, *camera, root);
    cameraLink = link;
}

void fixToCamera(scene::SceneContext& context, engine::Frame& frame, std::int32_t link)
{
    if (scene::SceneObject* object = objectOf(context, &frame))
        fixToCamera(context, object->frame, object->cameraLink, link);
    else if (scene::SceneLight* light = lightOf(context, &frame))
        fixToCamera(context, light->frame, light->cameraLink, link);
}

bool fixSelectionToCamera(scene::SceneContext& context, const Grid& grid)
{
    const engine::FramePtr frame = context.selection.selectedFrame;
    const engine::FramePtr& camera = context.frames.cameraFrame;
    if (!frame || isGridFrame(grid, *frame)) {
        base::warnNotSelected(context.ui);
        return false;
    }
    const bool underCamera = camera && frame->parent() == camera.get();
    fixToCamera(context, *frame, underCamera ? scene::notFixedToCamera : scene::fixedToCamera);
    return camera && frame->parent() == camera.get();
}

int cloneSelection(scene::SceneContext& context)
{
    const int slot = scene::findObjectByFrame(context.scene, context.selection.selectedFrame.get());
    if (slot < 0) {
        base::warnNotSelected(context.ui);
        return -1;
    }
    return scene::clone(context, slot);
}

void generateSelectionNormals(scene::SceneContext& context)
{
    if (scene::SceneObject* object = objectOf(context, context.selection.selectedFrame.get()))
        scene::generateNormals(context, *object);
}

base::Status saveSceneAsObject(scene::SceneContext& context)
{
    if (scene::refuseWhilePlaying(context))
        return {};
    const base::FileChooserRequest request{
        "Save scene as object", {{"X Files (*.X)", "*.X"}}, base::FileChooserMode::Save, {}};
    const std::optional<std::string> path = context.ui.chooseFile(request);
    if (!path || path->empty() || !context.frames.sceneFrame)
        return {};
    engine::MeshBuilder mesh;
    scene::addFrameMeshes(mesh, *context.frames.sceneFrame);
    engine::xfile::SaveOptions options;
    options.format = engine::xfile::XFormat::binary;
    options.flags = engine::xfile::saveAll;
    // A texture holds pixels, not a name: the object that shows it knows
    // its file.
    options.textureName = [&scene = context.scene](const engine::Texture& texture) {
        for (const auto& object : scene.objects) {
            if (object && object->texture.get() == &texture)
                return object->material.textureFile.text();
        }
        return std::string();
    };
    return engine::xfile::saveXFile(mesh, *path, options);
}

} // namespace tessarine::animation
