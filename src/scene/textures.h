#pragma once
// An object's texture from its record: a picture (with an alpha channel
// from itself or from a second black-and-white picture, a transparent
// colour, and the translucency of the object's colour), a video, or a
// procedural texture, laid on with the record's wrap. Picture textures are
// built anew for the object every time it is textured; videos and
// procedural textures are shared by their owners.

#include "base/user_interface.h"
#include "engine/color.h"
#include "engine/image/picture.h"
#include "engine/texture.h"
#include "scene/material_record.h"
#include "scene/video_textures.h"

#include <cstdint>

namespace tessarine::scene {

struct Scene;
struct SceneContext;
struct SceneObject;

inline constexpr int textureApplied = 1;
inline constexpr int textureRefused = -2;

// `buildTexture`: the texture picture of `record` (its found path written
// back into textureFile, and alphaFile's likewise) made into a texture, or
// null after the message that says why. `meshColor` is the colour of face
// 0 of the object's mesh: its alpha makes the texture translucent.
engine::TexturePtr buildTexture(SceneContext& context, MaterialRecord& record, engine::Color meshColor);

// The pixel rules of buildTexture over pictures already loaded. `alpha` is
// the black-and-white picture (read when useAlpha is 1 and alphaFromSame is
// not 1) and must be the texture's size. Messages: "RGB Texture and Alpha
// texture should be same size!", "err 688" when the pixels cannot be held
// (a picture without pixels), "err 456" when they cannot become a texture
// (a side beyond what the renderer draws).
engine::TexturePtr buildTextureFromPictures(base::UserInterface& ui, const MaterialRecord& record,
                                            engine::Color meshColor, const engine::image::Picture& texture,
                                            const engine::image::Picture* alpha);

// `applyTexture`: chooses and builds the object's texture, lays it on with
// the wrap, starts or stops the chrome wrap and the scrolling, and keeps it
// in the object's `texture`. textureRefused after telling why (missing
// files are not told in the player); the object then keeps its texture and
// nothing is laid on.
int applyTexture(SceneContext& context, SceneObject& object);

// The instance number a procedural texture name ("*" and 4 bytes) holds.
std::int32_t proceduralTextureNumber(const MaterialRecord& record);
// textureFile := "*" and the 4 bytes of `number`.
void setProceduralTexture(MaterialRecord& record, std::int32_t number);

// The scene's objects as the video table sees them.
class SceneTextureUsers final : public VideoTextureUsers {
public:
    explicit SceneTextureUsers(const Scene& scene) : m_scene(scene) {}
    bool showsTexture(const engine::Texture* texture) const override;

private:
    const Scene& m_scene;
};

} // namespace tessarine::scene
