#pragma once
// The render device: draws a scene tree into a framebuffer of a fixed size,
// the back buffer, with OpenGL 3.3 core. It holds the render settings the
// program sets on its device (quality, dithering, texture filtering, render
// mode, shades) and the GPU copies of the meshes and textures it has drawn,
// made when first drawn and made again when they change.
//
// A frame is drawn as the platform did: the program moves the scene, then
// clear fills the viewport with the scene's background and empties the depth
// buffer, render draws every mesh builder under the root with its frame's
// world transform (opaque faces first; with blended transparency the
// translucent faces after them, back to front when sorted), and update hands
// the frame to the driver.
//
// A face's colour and alpha are its diffuse colour; its material adds
// emissive light and a specular highlight of its power. A textured face
// takes the texture's colour times its lit colour and the texture's alpha
// (a texture without alpha channel is opaque); texels of alpha 0 are holes.
// Each part of the quality is the lower of the device's and the mesh's, as
// on the platform. Phong lights every pixel; Gouraud every vertex; flat
// every face, with its plane's normal. Wireframe draws the polygons' edges.
// Colours lit per vertex or face are kept from frame to frame and worked
// out again only for objects whose mesh, place, materials or lights changed,
// or the camera for highlights; a small object for which that holds frame
// after frame is lit as it is drawn, to the same colours (lit_vertices.h).
// Faces are seen from the front only. Objects whose box lies out of view are
// left out before anything else is done for them. A frame of many triangles
// is handed to the driver once a third of them are drawn, so that a
// rasterizer which waits for a flush (llvmpipe) starts on them early.
//
// Made and used on one thread, with the OpenGL context it was made in
// current; the context must outlive the device. Lighting on the CPU uses
// threads of its own, which never call OpenGL.

#include "base/result.h"
#include "engine/frame.h"
#include "engine/mesh_builder.h"
#include "engine/result.h"
#include "engine/viewport.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace tessarine::engine::gl {

// Lights a frame draws besides the ambient ones, which add up into one term
// however many there are. Beyond this, the lights met first in the scene
// tree (depth first, a frame's own lights before its children's) are drawn
// and the rest are left out; lastFrame().lightsLeftOut counts them.
inline constexpr int maxLights = 16;

enum class TextureQuality { nearest, linear };

// Render mode bits, the platform's numbers; the program sets all three (0x23).
inline constexpr std::uint32_t renderBlendedTransparency = 0x01u;
inline constexpr std::uint32_t renderSortedTransparency = 0x02u;
inline constexpr std::uint32_t renderNoSortedAlphaDepthWrite = 0x20u;
inline constexpr std::uint32_t renderModeMask = 0x23u;

// The device's own quality before the program sets one: flat, lit, solid.
inline constexpr std::uint32_t defaultDeviceQuality = 0x088u;

struct FrameStats {
    std::size_t drawCalls = 0;
    std::size_t triangles = 0;
    std::size_t meshUploads = 0;
    std::size_t textureUploads = 0;
    std::size_t lightsLeftOut = 0;
    std::size_t meshesLit = 0; // objects whose per-vertex lighting was worked out again and kept
    std::size_t meshesLitWhileDrawn = 0; // objects lit per vertex or face as they were drawn, moving on
    std::size_t objectsCulled = 0; // objects left out because their box lies out of view
    std::size_t earlyFlushes = 0;  // times part of the frame went to the rasterizer before its end
};

class Device {
public:
    // Draws into `framebuffer` (0: the context's default one) of width ×
    // height pixels at `colorDepth` bits a pixel (16 or 32; 16 changes only
    // the background fill). The context must be OpenGL 3.3 core or later.
    static base::Result<std::unique_ptr<Device>> create(std::uint32_t width, std::uint32_t height,
                                                        unsigned int framebuffer, int colorDepth = 32);
    ~Device();
    Device(const Device&) = delete;
    Device& operator=(const Device&) = delete;

    std::uint32_t width() const;
    std::uint32_t height() const;
    int colorDepth() const;

    // Render settings. setQuality refuses shade modes above Phong and fills
    // above solid (errorBadValue); setShadeMode replaces the shade bits only.
    EngineResult setQuality(std::uint32_t quality);
    std::uint32_t quality() const;
    EngineResult setShadeMode(ShadeMode mode);
    EngineResult setDither(bool on);
    bool dither() const;
    EngineResult setTextureQuality(TextureQuality quality);
    TextureQuality textureQuality() const;
    // Bits outside renderModeMask answer errorBadValue.
    EngineResult setRenderMode(std::uint32_t mode);
    std::uint32_t renderMode() const;
    // Palette values of the platform: our buffers are true colour, so they
    // are kept and read back only.
    EngineResult setShades(std::uint32_t shades);
    std::uint32_t shades() const;
    void setTextureColors(std::uint32_t colors);
    std::uint32_t textureColors() const;
    void setTextureShades(std::uint32_t shades);
    std::uint32_t textureShades() const;

    // Objects whose mesh's box lies wholly out of the view are neither lit
    // nor drawn (on by default). Turning it off changes no pixel, only the
    // work done: for measuring.
    void setFrustumCulling(bool on);
    bool frustumCulling() const;

    // Colours lit per vertex are worked out on the CPU's spare cores rather
    // than by light programs: on by default where the driver runs the
    // vertex stage on the thread that draws (llvmpipe), where it lets a
    // moving scene's lighting run beside its drawing. Either way gives the
    // same colours within rounding. It needs buffers mapped while drawn
    // from (OpenGL 4.4); without them it stays off.
    void setLightingOnCpu(bool on);
    bool lightingOnCpu() const;

    // The whole back buffer in `scene`'s background (background_fill.h).
    EngineResult fillBackground(const Frame& scene);
    // The viewport's part of the back buffer in `scene`'s background, and
    // its depth emptied.
    EngineResult clear(const Frame& scene, const Viewport& viewport);
    // Draws the tree under `root` seen through the viewport's camera, with
    // the root's fog. Without a camera: errorBadObject, nothing drawn.
    EngineResult render(const Frame& root, const Viewport& viewport);
    EngineResult update();
    // clear and render, the root's own background and fog.
    EngineResult renderFrame(const Frame& root, const Viewport& viewport);

    const FrameStats& lastFrame() const;

private:
    struct State;
    explicit Device(std::unique_ptr<State> state);
    std::unique_ptr<State> m_state;
};

} // namespace tessarine::engine::gl
