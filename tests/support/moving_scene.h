#pragma once
// A scene file for the commands that play a show: one corpus mesh keyed to
// slide across the camera's view, so frames taken apart in time differ.

#include <cstdint>
#include <span>
#include <string>

namespace tessarine::support {

// Keys 0 and 1 carry the mesh from x = -4 to x = 4, 10 in front of the
// start-up camera; the stored playSpeed is 0.02, which the player halves.
void writeMovingScene(const std::string& path);

// A scene of the corpus's real meshes side by side before the start-up
// camera (a textured tiger, an aeroplane, a helicopter, a teapot), each
// keyed to turn once over 100 keys: what a shipped show draws.
inline constexpr int corpusSceneObjects = 4;
void writeCorpusScene(const std::string& path);

// A scene of `objects` objects (at most 300) in rows of up to 20 facing the
// start-up camera, centred 60 before it, each showing the corpus mesh of
// `meshes` (names in x/dxsdk/) in turn and a colour of its own: what a show
// of many copies of a few meshes loads. Keys 0 to 1 at a playSpeed of 0.5:
// one pass in the list is over in a few frames.
void writeMeshGridScene(const std::string& path, std::span<const char* const> meshes, int objects,
                        std::uint32_t background = 0x102030);

// A scene in `folder` (card.x and procedural.tss, whose path it returns) of
// one card filling the middle of the start-up camera's view, standing
// still over keys 0 to 10 and textured by the generator of `library` (a
// plug-in's file name and extension, as a scene stores it). playSpeed is
// stored as 0.02, as in the moving scene.
std::string writeProceduralScene(const std::string& folder, const std::string& library);

// What the card of a card scene shows.
enum class CardTexture {
    picture,    // a picture file
    video,      // an AVI
    procedural, // the generator of a plug-in, as writeProceduralScene
    scrolling,  // a picture whose origin moves along u by 0.05 in every frame
};
// The card scene of writeProceduralScene textured by `texture` (a file, or
// for a procedural texture the plug-in's file name), as `name` in `folder`;
// answers its path.
std::string writeCardScene(const std::string& folder, const std::string& name, CardTexture kind,
                           const std::string& texture);
// The card scene card.tss in `folder` with its texture made beside it: a
// picture of red, green, blue and yellow quarters (rows from the top, left
// to right) for a picture or a scrolling one, a clip of second colours of
// 15 frames a second (video_test_clip.h) for a video, and the plasma sample
// for a procedural texture.
std::string writeTexturedCard(const std::string& folder, CardTexture kind);

// A list file in `folder` of two such scenes (one.tss, two.tss beside it)
// played from the first scene, with `music` as its sound file and all a
// package needs (a show name, an author file about.txt).
std::string writeMovingList(const std::string& folder, const std::string& music);
// The same for the one scene at `scene`: list.tsl in `folder`.
std::string writeListOf(const std::string& folder, const std::string& scene, const std::string& music);

// A module file (show.ss in `folder`, beside its scene and author file) of
// one scene: a teapot lit by itself standing in the middle of the start-up
// camera's view, for the tests that look at what the screens show. Empty
// when the module could not be built.
std::string writeTeapotModule(const std::string& folder, const std::string& showName);

} // namespace tessarine::support
