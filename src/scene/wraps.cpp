#include "scene/wraps.h"

#include "engine/mesh_builder.h"
#include "scene/mesh_utilities.h"
#include "scene/scene_context.h"

#include <algorithm>
#include <cmath>

namespace tessarine::scene {
namespace {

// Flat and cylinder wraps span the picture over the mesh; V gets 1.4 more
// because the default wrap looks down its axes at 45°, which shortens the
// mesh's height by about that much.
constexpr float heightStretch = 1.4f;
// Once an origin has scrolled this far it starts again from its fraction.
constexpr float scrollLimit = 0.999f;

bool spansTheMesh(engine::WrapType kind)
{
    return kind == engine::WrapType::flat || kind == engine::WrapType::cylinder;
}

// The object in `slot` while it still shows `frame`; a callback of a frame
// whose object has gone, or whose slot another object now holds, finds none.
SceneObject* objectOf(SceneContext& context, int slot, const engine::Frame& frame)
{
    if (slot < 0 || slot >= objectSlots)
        return nullptr;
    SceneObject* object = context.scene.objects[static_cast<std::size_t>(slot)].get();
    if (!object || object->frame.get() != &frame)
        return nullptr;
    return object;
}

void stopCallback(SceneObject& object, engine::CallbackHandle& handle)
{
    if (handle != 0 && object.frame)
        object.frame->removeMoveCallback(handle);
    handle = 0;
}

float fraction(float value)
{
    float whole = 0.0f;
    return std::modf(value, &whole);
}

// Wraps are fitted to each mesh of the frame by the size of its box.
template <typename Fit>
void forEachMeshWithSize(const engine::Frame& frame, Fit fit)
{
    for (const auto& visual : frame.visuals()) {
        if (const engine::MeshBuilderPtr mesh = asMeshBuilder(visual)) {
            const engine::Box box = mesh->box();
            fit(*mesh, box.max - box.min);
        }
    }
}

} // namespace

engine::WrapType wrapKind(std::uint32_t wrapType)
{
    switch (wrapType) {
    case wrapCylinder:
        return engine::WrapType::cylinder;
    case wrapSphere:
        return engine::WrapType::sphere;
    case wrapChrome:
        return engine::WrapType::chrome;
    default:
        return engine::WrapType::flat;
    }
}

void applyWrap(const engine::Frame& frame, const engine::TexturePtr& texture, const MaterialRecord& record)
{
    const engine::WrapType kind = wrapKind(record.wrapType);
    forEachMeshWithSize(frame, [&](engine::MeshBuilder& mesh, const engine::Vector3& size) {
        float scaleU = record.tileU;
        float scaleV = record.tileV;
        if (spansTheMesh(kind)) {
            scaleU = record.tileU / size.x;
            scaleV = record.tileV * heightStretch / std::max(size.y, size.z);
        }
        const engine::WrapPtr wrap = engine::Wrap::create(kind, nullptr, record.wrapOrigin, record.wrapDirection,
                                                          record.wrapUp, record.originU, record.originV, scaleU,
                                                          scaleV);
        mesh.setTexture(texture);
        // Axes the engine cannot make a wrap of leave the coordinates the
        // mesh had; the texture still shows.
        if (wrap)
            wrap->apply(mesh);
    });
}

void startChromeWrap(SceneContext& context, SceneObject& object, const engine::TexturePtr& texture)
{
    if (!object.frame)
        return;
    stopCallback(object, object.chromeCallback);
    const MaterialRecord& record = object.material;
    engine::WrapPtr wrap = engine::Wrap::create(engine::WrapType::chrome, context.frames.cameraFrame,
                                                record.wrapOrigin, record.wrapDirection, record.wrapUp,
                                                record.originU, record.originV, record.tileU, record.tileV);
    if (object.meshBuilder) {
        object.meshBuilder->setTexture(texture);
        if (wrap)
            wrap->apply(*object.meshBuilder);
    }
    if (!wrap)
        return;
    // The callback owns the wrap: removing it, or the frame going, lets
    // the wrap go with it.
    const int slot = object.slotIndex;
    object.chromeCallback = object.frame->addMoveCallback(
        [&context, slot, wrap = std::move(wrap)](engine::Frame& frame, float) {
            SceneObject* owner = objectOf(context, slot, frame);
            if (!owner)
                return;
            if (owner->material.wrapType != wrapChrome) {
                frame.removeMoveCallback(owner->chromeCallback);
                owner->chromeCallback = 0;
                return;
            }
            for (const auto& visual : frame.visuals()) {
                if (const engine::MeshBuilderPtr mesh = asMeshBuilder(visual))
                    wrap->applyRelative(frame, *mesh);
            }
        });
}

void updateTextureScrolling(SceneContext& context, SceneObject& object)
{
    stopCallback(object, object.scrollCallback);
    MaterialRecord& record = object.material;
    if (!object.frame || record.moveTexture != 1 || record.wrapType == wrapChrome)
        return;
    if (record.moveX != 0.0f)
        record.originU = 0.0f;
    if (record.moveY != 0.0f)
        record.originV = 0.0f;
    const int slot = object.slotIndex;
    object.scrollCallback = object.frame->addMoveCallback([&context, slot](engine::Frame& frame, float) {
        SceneObject* owner = objectOf(context, slot, frame);
        if (!owner)
            return;
        if (owner->material.moveTexture != 1) {
            frame.removeMoveCallback(owner->scrollCallback);
            owner->scrollCallback = 0;
        }
        scrollTexture(frame, owner->material);
    });
}

void scrollTexture(const engine::Frame& frame, MaterialRecord& record)
{
    record.originU += record.moveX;
    record.originV += record.moveY;
    if ((record.originU > scrollLimit || record.originU < -scrollLimit) && record.moveX != 0.0f)
        record.originU = fraction(record.originU);
    if ((record.originV > scrollLimit || record.originV < -scrollLimit) && record.moveY != 0.0f)
        record.originV = fraction(record.originV);

    const engine::WrapType kind = wrapKind(record.wrapType);
    forEachMeshWithSize(frame, [&](engine::MeshBuilder& mesh, const engine::Vector3& size) {
        float height = size.y;
        if (size.z > height && kind != engine::WrapType::cylinder)
            height = size.z;
        float scaleU = record.tileU;
        float scaleV = record.tileV;
        float originU = record.originU;
        float originV = record.originV;
        // Flat and cylinder count their origins from the middle of the
        // picture, which is where the record's 0.5 puts them when still.
        if (spansTheMesh(kind)) {
            scaleU = record.tileU / size.x;
            scaleV = record.tileV / height * heightStretch;
            originU = 0.5f + record.originU;
            originV = 0.5f + record.originV;
        }
        if (const engine::WrapPtr wrap = engine::Wrap::create(kind, nullptr, record.wrapOrigin, record.wrapDirection,
                                                              record.wrapUp, originU, originV, scaleU, scaleV))
            wrap->apply(mesh);
    });
}

} // namespace tessarine::scene
