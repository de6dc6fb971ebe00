/*
 * Edits an object's material through a working copy and the texts of the dialog's controls.
 * showWorkingCopy fills the controls from the copy and readControls takes them back; colours,
 * power and the transparency switch also go into the copy at once, because repainting reads them
 * there. OK marks the state confirmed, and editObjectProperties then gives the copy to the object
 * and applies it. swapMesh is the exception: it changes the object straight away, so a later
 * Cancel does not bring the old mesh back.
 */
#include "app/dialogs/object_properties_dialog.h"

#include "app/dialogs/named_materials.h"
#include "app/dialogs/picture_dialogs.h"
#include "base/dialog_numbers.h"
#include "base/format.h"
#include "scene/color_chooser.h"
#include "scene/mesh_files.h"
#include "scene/scene_context.h"
#include "scene/textures.h"

#include <algorithm>

namespace tessarine::app::dialogs {
namespace {

// A tile count above this is taken for a slip of the keyboard: OK waits
// until it is put right.
constexpr float largestTile = 3000.0f;
// Opening on a procedural texture clears this much of the name, which is
// all the field ever shows.
constexpr std::size_t clearedNameBytes = 100;

std::string numberText(float value)
{
    return base::formatNumber(value);
}

float numberOf(const std::string& text)
{
    return static_cast<float>(base::leadingNumber(text));
}

std::array<std::string, 3> vectorText(const engine::Vector3& v)
{
    return {numberText(v.x), numberText(v.y), numberText(v.z)};
}

engine::Vector3 vectorOf(const std::array<std::string, 3>& texts)
{
    return {numberOf(texts[0]), numberOf(texts[1]), numberOf(texts[2])};
}

std::string wholeNumberText(float value)
{
    return base::formatMessage("%d", value);
}

// Empty generator entries are skipped, so a line number is no index into the scene's generators;
// the instance number stored with each line identifies the texture instead.
std::vector<TextureSource> textureSources(const scene::Scene& scene)
{
    std::vector<TextureSource> sources{{"Use Selected Texture", 0}};
    for (const auto& generator : scene.textureGenerators) {
        if (generator)
            sources.push_back({generator->displayLine(), static_cast<std::int32_t>(generator->instanceNumber())});
    }
    return sources;
}

base::FileChooserRequest newObjectRequest(const std::string& initialPath)
{
    return {"Select New Object", {{"X-Objects (*.X)", "*.X"}}, base::FileChooserMode::Open, initialPath};
}

} // namespace

void editObjectProperties(scene::SceneContext& context, scene::SceneObject& object, const storage::MaterialList& materials,
                          ObjectPropertiesDialog& dialog)
{
    // Comes before the copy is taken, so that what it updates in the object's material is in the
    // working copy as well.
    scene::readPose(context, object);
    ObjectPropertiesState state = openObjectProperties(context.scene, object, materials);
    dialog.exec(state);
    if (!state.confirmed)
        return;
    object.material = state.working;
    // The apply calls are given the object and not the state, so its material must have been
    // replaced before them.
    scene::applyPose(context, object, scene::poseAll);
    scene::applyTexture(context, object);
    const scene::MaterialRecord& record = object.material;
    // The transparent colour is an argument of loading the mesh, so a mesh already loaded has to
    // be loaded again to get it. This is done only when no texture file is named.
    if (record.transparencyOn == scene::transparentColorInUse && record.textureFile.empty())
        scene::reloadMesh(context, object, record.transparentColor);
}

ObjectPropertiesState openObjectProperties(const scene::Scene& scene, const scene::SceneObject& object,
                                           const storage::MaterialList& materials)
{
    ObjectPropertiesState state;
    state.working = object.material;
    // May clear the texture name, but only in the state's copy; the object's own material keeps it
    // until OK.
    showWorkingCopy(state, scene);
    state.fileName = object.fileName;
    state.materials = sortedMaterialNames(materials);
    return state;
}

void showWorkingCopy(ObjectPropertiesState& state, const scene::Scene& scene)
{
    scene::MaterialRecord& working = state.working;
    state.power = wholeNumberText(working.power);
    state.rotationAxis = vectorText(working.rotationAxis);
    state.rotationSpeed = numberText(working.rotationSpeed);
    // Only 1 counts as ticked, here and for the other flags; readControls writes back just 0 or 1.
    state.useTexture = working.useTexture == 1;
    // A texture name that begins with '*' refers to a procedural texture. The file field is then
    // left empty, so the reference is not shown as a file name.
    const bool procedural = working.textureFile.bytes[0] == '*';
    state.textureFile = procedural ? std::string() : working.textureFile.text();
    state.useAlpha = working.useAlpha == 1;
    state.alphaFromSame = working.alphaFromSame == 1;
    state.alphaFile = working.alphaFile.text();
    state.invertAlpha = working.invertAlpha == 1;
    state.wrapType = working.wrapType;
    state.tileU = numberText(working.tileU);
    state.tileV = numberText(working.tileV);
    state.originU = numberText(working.originU);
    state.originV = numberText(working.originV);
    state.moveTexture = working.moveTexture == 1;
    state.moveX = numberText(working.moveX);
    state.moveY = numberText(working.moveY);
    state.wrapOrigin = vectorText(working.wrapOrigin);
    state.wrapDirection = vectorText(working.wrapDirection);
    state.wrapUp = vectorText(working.wrapUp);
    state.transparentColor = working.transparencyOn == scene::transparentColorInUse;

    // The first line is no procedural texture, whatever number it carries,
    // so an instance numbered 0 is found and chosen like any other.
    state.textureSources = textureSources(scene);
    state.textureSource = 0;
    if (procedural) {
        const std::int32_t number = scene::proceduralTextureNumber(working);
        for (std::size_t line = 1; line < state.textureSources.size(); ++line) {
            if (state.textureSources[line].value == number) {
                state.textureSource = line;
                std::fill_n(working.textureFile.bytes.begin(), clearedNameBytes, '\0');
                break;
            }
        }
    }
}

// The colours are missing here because the choosers write them directly into the working copy. The
// texture name is overwritten with the file field, so a procedural texture has to be set after
// this call.
void readControls(ObjectPropertiesState& state)
{
    scene::MaterialRecord& working = state.working;
    working.power = numberOf(state.power);
    working.rotationAxis = vectorOf(state.rotationAxis);
    working.rotationSpeed = numberOf(state.rotationSpeed);
    working.useTexture = state.useTexture ? 1 : 0;
    working.textureFile.assign(state.textureFile);
    working.useAlpha = state.useAlpha ? 1 : 0;
    working.alphaFromSame = state.alphaFromSame ? 1 : 0;
    working.alphaFile.assign(state.alphaFile);
    working.invertAlpha = state.invertAlpha ? 1 : 0;
    working.wrapType = state.wrapType;
    working.tileU = numberOf(state.tileU);
    working.tileV = numberOf(state.tileV);
    working.originU = numberOf(state.originU);
    working.originV = numberOf(state.originV);
    working.moveTexture = state.moveTexture ? 1 : 0;
    working.moveX = numberOf(state.moveX);
    working.moveY = numberOf(state.moveY);
    working.wrapOrigin = vectorOf(state.wrapOrigin);
    working.wrapDirection = vectorOf(state.wrapDirection);
    working.wrapUp = vectorOf(state.wrapUp);
    working.transparencyOn = state.transparentColor ? scene::transparentColorInUse : scene::transparentColorUnused;
}

PropertySwatches repaintObjectProperties(ObjectPropertiesState& state)
{
    const scene::MaterialRecord& working = state.working;
    // The text is rewritten from the working copy at each repaint, which is why editPower stores
    // the number there at once.
    state.power = wholeNumberText(working.power);
    PropertySwatches swatches;
    swatches.color = working.color;
    swatches.emissive = working.emissive;
    swatches.specular = working.specular;
    // The swatch gets 0 while the transparent colour is not in use; the colour itself stays in the
    // working copy for when it is switched on again.
    swatches.transparentColor = working.transparencyOn > scene::transparentColorUnused ? working.transparentColor : 0;
    return swatches;
}

void editPower(ObjectPropertiesState& state, const std::string& text)
{
    state.power = text;
    // If only the text were kept, the next repaint would put the old power back in the field.
    state.working.power = numberOf(text);
}

void choosePropertyColor(ObjectPropertiesState& state, scene::ColorChooser& chooser, PropertyColor which)
{
    // The chooser edits the working copy in place, so the object keeps its colours unless OK
    // follows.
    scene::MaterialRecord& working = state.working;
    switch (which) {
    case PropertyColor::object:
        scene::chooseColor(chooser, working.color);
        break;
    case PropertyColor::emissive:
        scene::chooseColor(chooser, working.emissive);
        break;
    case PropertyColor::specular:
        scene::chooseColor(chooser, working.specular);
        break;
    }
}

void setTransparentColorUsed(ObjectPropertiesState& state, bool checked)
{
    state.transparentColor = checked;
    // Both places must agree: the repaint and chooseTransparentColor look at the working copy,
    // while readControls later sets it from the check box.
    state.working.transparencyOn = checked ? scene::transparentColorInUse : scene::transparentColorUnused;
}

void chooseTransparentColor(ObjectPropertiesState& state, scene::SceneContext& context)
{
    if (state.working.transparencyOn >= scene::transparentColorInUse)
        scene::chooseColor(context.colorChooser, state.working.transparentColor);
    else
        context.ui.showMessage("First enable transp. color and then ...");
}

void browseTexture(ObjectPropertiesState& state, PictureDialogs& dialogs)
{
    // Changes the field only; the working copy gets the name in readControls. A procedural texture
    // chosen in the source box still wins over this file on OK.
    state.textureFile = choosePicture(dialogs, selectTextureRequest(texturePictureFilter(), state.textureFile));
}

void browseAlpha(ObjectPropertiesState& state, PictureDialogs& dialogs)
{
    state.alphaFile = choosePicture(dialogs, selectTextureRequest(alphaPictureFilter(), state.alphaFile));
}

void showPictureFile(scene::SceneContext& context, PictureDialogs& dialogs, const std::string& name)
{
    // In player mode a missing picture is passed over without a message.
    if (const std::optional<std::string> file = scene::existingFile(name))
        dialogs.showPicture(*file);
    else if (!context.environment.playerMode)
        context.ui.showMessage(base::formatMessage("Can`t find file '%s'!!!", name));
}

void swapMesh(scene::SceneContext& context, scene::SceneObject& object, ObjectPropertiesState& state)
{
    const std::optional<std::string> chosen = context.ui.chooseFile(newObjectRequest(state.fileName));
    // A cancelled chooser and a file that cannot be found both end here with nothing changed.
    const std::optional<std::string> file = chosen ? scene::existingFile(*chosen) : std::nullopt;
    if (!file)
        return;
    state.fileName = *file;
    // An object that has no mesh of its own has no frame to show another.
    if (!object.frame || !context.frames.sceneFrame)
        return;
    if (object.meshBuilder)
        object.frame->deleteVisual(*object.meshBuilder);
    object.meshBuilder.reset();
    const scene::MaterialRecord& working = state.working;
    // The same condition as after OK, but it asks the field for the texture file, because the
    // working copy does not have the latest text until readControls runs.
    const std::uint32_t colorArgument = working.transparencyOn == scene::transparentColorInUse && state.textureFile.empty()
                                            ? working.transparentColor
                                            : scene::noTransparentColor;
    const engine::FramePtr loaded = scene::loadFrameFile(context, *file, colorArgument);
    if (!loaded)
        return;
    auto builder = engine::MeshBuilder::create();
    builder->addFrame(*loaded);
    // The file was loaded as a frame under the scene frame. Its content is in the builder by now,
    // and without this the loaded frame would stay in the scene beside the object.
    context.frames.sceneFrame->deleteChild(*loaded);
    object.frame->addVisual(builder);
    object.meshBuilder = std::move(builder);
    // The new mesh starts without the scale steps counted for the old one.
    object.scaleSteps = 0.0f;
    object.fileName = *file;
}

bool acceptObjectProperties(ObjectPropertiesState& state)
{
    const bool procedural = state.textureSource > 0 && state.textureSource < state.textureSources.size();
    readControls(state);
    // A tile count of 3000 passes and 3001 is refused. By then the working copy has already taken
    // the controls, which does no harm, as the next OK reads them again and the object is not
    // touched unless the state is confirmed.
    if (state.working.tileU > largestTile || state.working.tileV > largestTile)
        return false;
    state.confirmed = true;
    // Comes after readControls, which would otherwise replace the procedural texture with the text
    // of the file field.
    if (procedural)
        scene::setProceduralTexture(state.working, state.textureSources[state.textureSource].value);
    return true;
}

void cancelObjectProperties(ObjectPropertiesState& state)
{
    // Clearing the flag is enough to drop the edits, since editObjectProperties returns before it
    // copies the material to the object.
    state.confirmed = false;
}

} // namespace tessarine::app::dialogs
