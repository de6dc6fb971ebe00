// Reads any bytes as an X file, the way the editor loads meshes: screened,
// then parsed by Assimp from memory (the "x" hint) and turned into frames and
// mesh builders. Every face must name vertices and normals its builder has;
// everything else is for the sanitizers to judge.

#include "engine/xfile/x_file_reader.h"

#include <cstddef>
#include <cstdint>

// Assimp leaks the scene it was building when it gives up on a damaged file,
// and the leak check at exit would count that against us.
extern "C" const char* __asan_default_options()
{
    return "detect_leaks=0";
}

namespace {

using namespace tessarine::engine;

void check(const Frame& frame)
{
    for (const auto& visual : frame.visuals()) {
        const auto* mesh = dynamic_cast<const MeshBuilder*>(visual.get());
        if (mesh == nullptr)
            continue;
        for (const FaceView face : mesh->faces()) {
            for (const FaceCorner& corner : face.corners) {
                if (corner.vertex >= mesh->vertexCount()
                    || (corner.normal != noNormal && corner.normal >= mesh->normalCount()))
                    __builtin_trap();
            }
        }
    }
    for (const FramePtr& child : frame.children())
        check(*child);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto status = xfile::loadXFile(tessarine::base::ByteView(data, size), [](const xfile::LoadedObject& object) {
        if (object.frame)
            check(*object.frame);
        if (object.mesh) {
            const FramePtr holder = Frame::create();
            holder->addVisual(object.mesh);
            check(*holder);
        }
    });
    (void)status;
    return 0;
}
