/*
 * Adds textures to the scene fixture: the base class builds the context, then the constructor
 * installs the hooks that load and apply them. Pictures come from a colour callback, either as
 * files through writeBmp or decoded in memory, and the mesh files written here go through the
 * fixture's scratch folder.
 */
#include "support/texture_fixture.h"

#include "scene/textures.h"
#include "support/scene_rig.h"

#include <fstream>

namespace tessarine::scene {

TextureFixture::TextureFixture()
{
    support::installTextureHooks(context);
}

std::string TextureFixture::writePicture(const std::string& name, int width, int height, const PicturePixels& rgb)
{
    // Rows from the top, as the pictures are read.
    return writeBmp(name, width, height, rgb, Rows::fromTop);
}

engine::image::Picture TextureFixture::makePicture(int width, int height, const PicturePixels& rgb)
{
    engine::image::Picture picture;
    picture.width = static_cast<std::uint32_t>(width);
    picture.height = static_cast<std::uint32_t>(height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const std::uint32_t color = rgb(x, y);
            // Swaps red and blue and makes the pixel opaque: 0x3366CC becomes 0xFFCC6633, with red
            // in the lowest byte.
            picture.pixels.push_back((color >> 16 & 0xFF) | (color & 0xFF00) | (color & 0xFF) << 16 | 0xFF000000u);
        }
    }
    return picture;
}

std::string TextureFixture::writeTexturedCard(const std::string& name, const std::string& texture)
{
    const std::string path = scratchPath(name);
    std::ofstream out(path);
    // The corners start at the top left and run in the same order as the texture coordinates,
    // whose (0, 0) is the picture's top left, so the picture stands upright on the card.
    out << "xof 0303txt 0032\n"
           "Mesh Card {\n"
           " 4;\n -1.0;1.0;0.0;,\n 1.0;1.0;0.0;,\n 1.0;-1.0;0.0;,\n -1.0;-1.0;0.0;;\n"
           " 1;\n 4;0,1,2,3;;\n"
           " MeshTextureCoords {\n  4;\n  0.0;0.0;,\n  1.0;0.0;,\n  1.0;1.0;,\n  0.0;1.0;;\n }\n"
           " MeshMaterialList {\n  1;\n  1;\n  0;\n"
           "  Material {\n   1.0;1.0;1.0;1.0;;\n   5.0;\n   0.0;0.0;0.0;;\n   0.0;0.0;0.0;;\n"
           "   TextureFilename {\n    \""
        << texture << "\";\n   }\n  }\n }\n}\n";
    return path;
}

SceneObject& TextureFixture::loadCube()
{
    // The first free slot goes into the file name, so cubes loaded one after another in a test get
    // files of their own.
    const int slot = load(writeCube("cube" + std::to_string(firstFreeObjectSlot(context.scene)) + ".x"));
    EXPECT_GE(slot, 0);
    return object(slot);
}

} // namespace tessarine::scene
