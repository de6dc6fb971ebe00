#include "headless_render.h"

#include "base/folder_lookup.h"
#include "base/paths.h"
#include "engine/frame.h"
#include "engine/image/picture.h"
#include "engine/light.h"
#include "engine/mesh_builder.h"
#include "engine/texture.h"
#include "engine/viewport.h"
#include "engine/xfile/x_file_reader.h"

#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <map>

namespace tessarine::cli {

namespace {

using engine::Vector3;

// The world box of every mesh under `frame`, each corner of each mesh's own
// box carried by its frame's transform.
void growBox(const engine::Frame& frame, const engine::Matrix4& parentWorld, Vector3& low, Vector3& high)
{
    const engine::Matrix4 world = parentWorld * frame.transform();
    for (const auto& visual : frame.visuals()) {
        const auto* mesh = dynamic_cast<const engine::MeshBuilder*>(visual.get());
        if (!mesh || mesh->vertexCount() == 0)
            continue;
        const engine::Box box = mesh->box();
        for (int corner = 0; corner < 8; ++corner) {
            const Vector3 local((corner & 1) ? box.max.x : box.min.x, (corner & 2) ? box.max.y : box.min.y,
                                (corner & 4) ? box.max.z : box.min.z);
            const Vector3 p(world * engine::Vector4(local, 1.0f));
            low = glm::min(low, p);
            high = glm::max(high, p);
        }
    }
    for (const auto& child : frame.children())
        growBox(*child, world, low, high);
}

} // namespace

base::Status renderModel(HeadlessTarget& target, const std::string& file, const ModelView& view)
{
    const int width = target.width;
    const int height = target.height;
    const engine::FramePtr root = engine::Frame::create();
    root->setSceneBackground(view.background);

    // Textures the file names are looked for beside it, as the editor does.
    const std::filesystem::path folder = std::filesystem::path(file).parent_path();
    std::map<std::string, engine::TexturePtr> textures;
    engine::xfile::LoadOptions options;
    options.loadTexture = [&](const std::string& name) -> engine::TexturePtr {
        const auto known = textures.find(name);
        if (known != textures.end())
            return known->second;
        engine::TexturePtr texture;
        const auto found = base::findInFolder(folder.empty() ? "." : folder, base::fileName(name));
        if (found) {
            auto picture = engine::image::loadPicture(found->string());
            if (picture)
                texture = std::make_shared<engine::Texture>(picture->width, picture->height,
                                                            std::move(picture->pixels), false);
            else
                std::fprintf(stderr, "tessarine-cli: texture %s: %s\n", name.c_str(), picture.error().message.c_str());
        } else {
            std::fprintf(stderr, "tessarine-cli: texture %s not found beside the file\n", name.c_str());
        }
        textures.emplace(name, texture);
        return texture;
    };
    auto model = engine::xfile::loadXFileIntoFrame(file, *root, options);
    if (!model)
        return base::fail(file + ": " + model.error().message);

    constexpr float huge = std::numeric_limits<float>::max();
    Vector3 low(huge);
    Vector3 high(-huge);
    growBox(**model, (*model)->parent()->worldTransform(), low, high);
    if (low.x > high.x)
        return base::fail(file + ": the file holds no mesh to render");
    const Vector3 centre = (low + high) * 0.5f;
    const float radius = std::max(engine::modulus(high - low) * 0.5f, 1e-3f);

    // The program's view: field 0.5 at the front distance 1 across the
    // larger side, so the smaller side sees tan = 0.5 · smaller / larger.
    const float smallerTan = 0.5f * static_cast<float>(std::min(width, height)) / static_cast<float>(std::max(width, height));
    const Vector3 lookAt = view.look.value_or(centre);
    const Vector3 eye = view.camera.value_or(centre - Vector3(0.0f, 0.0f, radius / std::sin(std::atan(smallerTan)) * 1.05f));
    Vector3 direction = lookAt - eye;
    if (engine::isZero(direction))
        direction = Vector3(0.0f, 0.0f, 1.0f);
    const Vector3 up = engine::isZero(engine::crossProduct(direction, Vector3(0.0f, 1.0f, 0.0f)))
        ? Vector3(0.0f, 0.0f, 1.0f)
        : Vector3(0.0f, 1.0f, 0.0f);

    const engine::FramePtr cameraFrame = engine::Frame::create(*root);
    cameraFrame->setPosition(root.get(), eye);
    (void)cameraFrame->setOrientation(root.get(), direction, up);
    const float reach = engine::modulus(centre - eye);
    engine::Viewport viewport(cameraFrame, static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height));
    const float front = std::max((reach - radius) * 0.5f, reach * 1e-3f);
    (void)viewport.setFront(front);
    (void)viewport.setField(front * 0.5f);
    (void)viewport.setBack(reach + 2.0f * radius + front);

    // From over the camera's left shoulder: down, to the right and ahead.
    const engine::FramePtr lightFrame = engine::Frame::create(*cameraFrame);
    (void)lightFrame->setOrientation(cameraFrame.get(), {0.4f, -0.6f, 1.0f}, {0.0f, 1.0f, 0.0f});
    (void)lightFrame->addLight(std::make_shared<engine::Light>(engine::LightType::directional, 1.0f, 1.0f, 1.0f));
    (void)root->addLight(std::make_shared<engine::Light>(engine::LightType::ambient, 0.2f, 0.2f, 0.2f));

    engine::gl::Device& device = *target.device;
    if (engine::failed(device.fillBackground(*root)) || engine::failed(device.renderFrame(*root, viewport)) ||
        engine::failed(device.update()))
        return base::fail("Rendering failed.");
    return {};
}

base::Status writeBackBufferPng(const HeadlessTarget& target, const std::string& path)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(target.width);
    image.height = static_cast<png_uint_32>(target.height);
    image.format = PNG_FORMAT_RGB;
    // The back buffer is opaque: its pixels' R, G, B bytes, alpha dropped.
    const std::vector<std::uint32_t> pixels = target.context->readPixels();
    std::vector<unsigned char> rgb;
    rgb.reserve(pixels.size() * 3);
    for (const std::uint32_t pixel : pixels) {
        rgb.push_back(static_cast<unsigned char>(pixel & 0xFFu));
        rgb.push_back(static_cast<unsigned char>(pixel >> 8 & 0xFFu));
        rgb.push_back(static_cast<unsigned char>(pixel >> 16 & 0xFFu));
    }
    if (png_image_write_to_file(&image, path.c_str(), 0, rgb.data(), 0, nullptr) == 0)
        return base::fail(path + ": " + image.message);
    return {};
}

} // namespace tessarine::cli
