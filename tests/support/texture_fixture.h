#pragma once
// The scene context with the texture hooks installed as the shell installs
// them, and pictures made to order:
// on disk as 24-bit BMP files, or in memory as decoded pictures.

#include "engine/image/picture.h"
#include "support/scene_fixture.h"

#include <cstdint>
#include <string>

namespace tessarine::scene {

class TextureFixture : public SceneFixture {
protected:
    TextureFixture();

    std::string writePicture(const std::string& name, int width, int height, const PicturePixels& rgb);
    static engine::image::Picture makePicture(int width, int height, const PicturePixels& rgb);
    // A text X file of one square face, 2 units a side in the xy plane,
    // whose material names `texture`.
    std::string writeTexturedCard(const std::string& name, const std::string& texture);
    // A scene object made from the cube of the fixture, in the table.
    SceneObject& loadCube();
};

} // namespace tessarine::scene
