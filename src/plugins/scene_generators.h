#pragma once
// The scene's 20 procedural texture slots kept in step with the texture
// generators: the scene's slot n stands for the generator of slot n, so an
// object whose texture is "*" and an id shows that generator's texture as
// the plug-in draws it frame by frame, the object dialog lists the
// generators by their display lines, and a new scene (which releases the
// scene's slots) ends the generators. After "Setup" the objects showing a
// generator take the texture it now gives.

#include "plugins/texture_generators.h"
#include "scene/scene_context.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace tessarine::plugins {

class SceneGenerators {
public:
    // The generators must outlive this.
    SceneGenerators(TextureGenerators& generators, scene::SceneContext& scene);
    // Empties the scene's slots; the generators themselves go on.
    ~SceneGenerators();
    SceneGenerators(const SceneGenerators&) = delete;
    SceneGenerators& operator=(const SceneGenerators&) = delete;

    // Every object whose texture is "*" + `generatorId` applies it again.
    void retexture(std::int32_t generatorId);

private:
    class Instance;

    void mirror();
    // A new scene releasing the scene's slot of `generator`.
    void end(const TextureGenerator& generator);
    std::string displayLine(const TextureGenerator& generator) const;
    std::size_t slotOf(const TextureGenerator& generator) const;

    TextureGenerators& m_generators;
    scene::SceneContext& m_scene;
    // Set while a new scene releases the slots one by one: the scene empties
    // each slot itself, so the slots must stay where they are meanwhile.
    bool m_ending = false;
};

} // namespace tessarine::plugins
