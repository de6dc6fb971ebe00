// The rules of the object properties dialog "WRAPDLG" and of its named
// materials, as the Qt dialog runs them.

#include "app/dialogs/object_properties_dialog.h"

#include "app/dialogs/named_materials.h"
#include "app/dialogs/recording_picture_dialogs.h"
#include "scene/textures.h"
#include "storage/material_list.h"
#include "support/fixed_generator.h"
#include "support/texture_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace tessarine::app::dialogs {
namespace {

using base::UiEventKind;
using scene::caseName;
using scene::TextureFixture;

// The dialog as a user works it: the script runs the buttons while the
// dialog is open, then the dialog closes as OK or Cancel left it.
class ScriptedDialog final : public ObjectPropertiesDialog {
public:
    // Takes the script by value and moves it in, so a lambda can be passed straight to the
    // constructor.
    explicit ScriptedDialog(std::function<void(ObjectPropertiesState&)> script) : m_script(std::move(script)) {}
    void exec(ObjectPropertiesState& state) override
    {
        m_script(state);
        // Copied after the script has run, so it includes what OK or Cancel wrote into the state.
        shown = state;
    }
    ObjectPropertiesState shown; // as it was when the dialog closed

private:
    std::function<void(ObjectPropertiesState&)> m_script;
};

// A fire generator as the list names it.
std::unique_ptr<support::FixedGenerator> fire(std::uint32_t number)
{
    // Fire 300 becomes "Fire 300 (fire) ", trailing space included, and the dialog must show this
    // text unchanged as a texture source.
    return std::make_unique<support::FixedGenerator>(number, "Fire " + std::to_string(number) + " (fire) ");
}

// Gives each test a loaded cube and two ways in: open() for the dialog's state alone, edit() for
// the whole round that also applies the result.
class ObjectProperties : public TextureFixture {
protected:
    void SetUp() override { cube = &loadCube(); }

    // Builds the state from the object's record without running a dialog, so changes to it do not
    // reach the object unless a called function is given the object itself.
    ObjectPropertiesState open() { return openObjectProperties(context.scene, *cube, materials); }
    // Runs the script inside editObjectProperties(), which applies the state to the object only if
    // the script ended with a successful accept.
    void edit(std::function<void(ObjectPropertiesState&)> script)
    {
        ScriptedDialog dialog(std::move(script));
        editObjectProperties(context, *cube, materials, dialog);
        shown = dialog.shown;
    }

    // A borrowed pointer to the object under edit. A test may point it at another object, and
    // edit() and open() then follow.
    scene::SceneObject* cube = nullptr;
    // Lives as long as the fixture, so named materials outlast any single dialog state.
    storage::MaterialList materials;
    RecordingPictureDialogs pictures;
    ObjectPropertiesState shown;
};

TEST_F(ObjectProperties, OpeningShowsTheRecord)
{
    cube->material.tileU = 2.5f;
    cube->material.wrapType = scene::wrapSphere;
    cube->material.alphaFromSame = 0;
    // Power is cut to a whole number for display: 7.9 shows as "7", not "8".
    cube->material.power = 7.9f;
    cube->material.textureFile.assign("C:\\t\\wood.bmp");
    const ObjectPropertiesState state = open();
    EXPECT_EQ(state.fileName, cube->fileName);
    EXPECT_EQ(state.tileU, "2.500");
    EXPECT_EQ(state.tileV, "1");
    EXPECT_EQ(state.wrapType, scene::wrapSphere);
    EXPECT_FALSE(state.alphaFromSame);
    EXPECT_EQ(state.power, "7");
    EXPECT_EQ(state.textureFile, "C:\\t\\wood.bmp");
    EXPECT_EQ(state.wrapDirection, (std::array<std::string, 3>{"0", "1", "-1"}));
    // The plain file texture is the first entry even when no generator exists, so index 0 never
    // means a generator.
    EXPECT_EQ(state.textureSources, (std::vector<TextureSource>{{"Use Selected Texture", 0}}));
    EXPECT_EQ(state.textureSource, 0u);
}

TEST_F(ObjectProperties, OkWithATileAbove3000StaysOpenAndChangesNothing)
{
    const scene::MaterialRecord before = cube->material;
    ObjectPropertiesState state = open();
    state.tileU = "3500";
    // A valid change beside the invalid tile. It must not be applied either: OK takes all fields
    // or none.
    state.power = "40";
    EXPECT_FALSE(acceptObjectProperties(state));
    EXPECT_FALSE(state.confirmed);
    EXPECT_TRUE(messages().empty());

    edit([](ObjectPropertiesState& s) {
        // Just above the limit; the next test shows that exactly 3000 is accepted.
        s.tileV = "3000.5";
        EXPECT_FALSE(acceptObjectProperties(s));
        // A refused OK leaves the dialog open, so the script still has to close it with Cancel.
        cancelObjectProperties(s);
    });
    EXPECT_EQ(cube->material.tileV, before.tileV);
    EXPECT_EQ(cube->material.power, before.power);
}

TEST_F(ObjectProperties, OkAppliesTheWorkingCopyToTheObject)
{
    const std::string picture = writePicture("t.bmp", 2, 2, [](int, int) { return 0xFFFFFFu; });
    edit([&](ObjectPropertiesState& s) {
        s.textureFile = picture;
        s.tileU = "3000";
        s.rotationAxis = {"0", "1", "0"};
        s.rotationSpeed = "90";
        EXPECT_TRUE(acceptObjectProperties(s));
    });
    EXPECT_EQ(cube->material.tileU, 3000.0f);
    EXPECT_EQ(cube->material.textureFile.text(), picture);
    ASSERT_TRUE(cube->texture);
    // The axis and speed were entered as text, and the frame now turns. Only a turn above zero is
    // checked, not the exact angle.
    EXPECT_GT(cube->frame->rotation(cube->frame.get()).angle, 0.0f);
}

TEST_F(ObjectProperties, ATransparentColourWithoutATextureLoadsTheMeshAgainWithIt)
{
    const int slot = load(writeTexturedCard("keyed.x", "keyed.bmp"));
    ASSERT_GE(slot, 0);
    // From here on edit() works on the textured card, because the test needs a mesh that names a
    // texture of its own.
    cube = &object(slot);
    std::vector<std::uint32_t> arguments;
    // Installed after the card was first loaded, so only a later reload is recorded. The hook
    // returns no texture, as the test needs just the argument.
    context.hooks.loadMeshTexture = [&](const std::string&, std::uint32_t argument, const std::string&) {
        arguments.push_back(argument);
        return engine::TexturePtr{};
    };
    edit([&](ObjectPropertiesState& s) {
        s.useTexture = false;
        // Switched on before OK, since the colour is passed to the mesh loader only while it is in
        // use.
        setTransparentColorUsed(s, true);
        s.working.transparentColor = 0xFF102030u;
        EXPECT_TRUE(acceptObjectProperties(s));
    });
    EXPECT_EQ(arguments, (std::vector<std::uint32_t>{0xFF102030u}));

    // With a texture named, the mesh stays as it is.
    edit([&](ObjectPropertiesState& s) {
        // The file does not exist, yet naming it is enough to prevent the reload; the count below
        // stays at 1.
        s.textureFile = "C:\\nowhere\\t.bmp";
        EXPECT_TRUE(acceptObjectProperties(s));
    });
    EXPECT_EQ(arguments.size(), 1u);
}

TEST_F(ObjectProperties, AProceduralTextureIsStoredAsStarAndItsNumberAndSelectedOnReopening)
{
    context.scene.textureGenerators[0] = fire(12);
    // Slot 1 stays empty. The dialog skips it, so slot 2 becomes the third entry of the sources,
    // after the plain texture and Fire 12.
    context.scene.textureGenerators[2] = fire(300);
    edit([](ObjectPropertiesState& s) {
        // A failed ASSERT leaves only this lambda, and does so before the indexing below could run
        // past the end.
        ASSERT_EQ(s.textureSources.size(), 3u);
        EXPECT_EQ(s.textureSources[2], (TextureSource{"Fire 300 (fire) ", 300}));
        s.textureSource = 2;
        EXPECT_TRUE(acceptObjectProperties(s));
    });
    EXPECT_EQ(cube->material.textureFile.bytes[0], '*');
    // 300 does not fit in one byte; a store that kept just the low byte would give back 44.
    EXPECT_EQ(scene::proceduralTextureNumber(cube->material), 300);
    EXPECT_TRUE(cube->texture) << "the instance's texture is on the object";

    const ObjectPropertiesState reopened = open();
    // The stored number is looked up among the present generators to find the entry, here 300 at
    // index 2.
    EXPECT_EQ(reopened.textureSource, 2u);
    // The star reference is not a file name, so it must not appear in the file field.
    EXPECT_EQ(reopened.textureFile, "");
    EXPECT_TRUE(reopened.working.textureFile.empty()) << "the reference is made again on OK";
}

TEST_F(ObjectProperties, AnInstanceNumbered0CanBeChosen)
{
    context.scene.textureGenerators[0] = fire(0);
    edit([](ObjectPropertiesState& s) {
        // The plain texture entry also carries the number 0. The choice therefore has to go by
        // index, or generator 0 could not be told from no generator.
        s.textureSource = 1;
        EXPECT_TRUE(acceptObjectProperties(s));
    });
    EXPECT_EQ(cube->material.textureFile.bytes[0], '*');
    EXPECT_EQ(open().textureSource, 1u);
}

TEST_F(ObjectProperties, APowerOf27ShowsAs2AfterARepaint)
{
    ObjectPropertiesState state = open();
    // Typing updates the working copy at once with the full value 2.7; the repaint then writes the
    // field anew from it, cut to a whole number.
    editPower(state, "2.7");
    EXPECT_EQ(state.working.power, 2.7f);
    repaintObjectProperties(state);
    EXPECT_EQ(state.power, "2");
}

TEST_F(ObjectProperties, TheTransparentSwatchIsBlackUntilTheColourIsInUse)
{
    ObjectPropertiesState state = open();
    state.working.transparentColor = 0xFF00FF00u;
    // The repaint returns the swatch colours. While the colour is off the swatch is 0, although
    // the working copy already holds green.
    EXPECT_EQ(repaintObjectProperties(state).transparentColor, 0u);
    chooseTransparentColor(state, context);
    EXPECT_EQ(messages(), (std::vector<std::string>{"First enable transp. color and then ..."}));
    // The refusal comes before the chooser is opened, so no request is recorded.
    EXPECT_TRUE(colors.requests().empty());

    setTransparentColorUsed(state, true);
    EXPECT_EQ(state.working.transparencyOn, scene::transparentColorInUse);
    // Switching the colour on reveals the value stored earlier; it was hidden, not erased.
    EXPECT_EQ(repaintObjectProperties(state).transparentColor, 0xFF00FF00u);
    colors.queuePick(scene::ColorPick{255, 0, 0, "255"});
    chooseTransparentColor(state, context);
    EXPECT_EQ(state.working.transparentColor, 0xFFFF0000u);
}

TEST_F(ObjectProperties, TheColourButtonsChooseTheirOwnColour)
{
    ObjectPropertiesState state = open();
    colors.queuePick(scene::ColorPick{0, 0, 255, "128"});
    choosePropertyColor(state, colors, PropertyColor::specular);
    // The alpha comes from the chooser's text: "128" is 0x80, which with blue 255 gives
    // 0x800000FF.
    EXPECT_EQ(state.working.specular, 0x800000FFu);
    EXPECT_EQ(repaintObjectProperties(state).specular, 0x800000FFu);
    EXPECT_EQ(state.working.color, cube->material.color);
}

TEST_F(ObjectProperties, BrowsingFillsTheFieldAndShowNamesMissingFiles)
{
    ObjectPropertiesState state = open();
    state.alphaFile = "C:\\old\\mask.bmp";
    // One choice for two browse calls: the texture takes it, and the alpha call finds the queue
    // empty and counts as cancelled.
    pictures.queueChoice("/pictures/new.bmp");
    browseTexture(state, pictures);
    browseAlpha(state, pictures);
    EXPECT_EQ(state.textureFile, "/pictures/new.bmp");
    EXPECT_EQ(state.alphaFile, "C:\\old\\mask.bmp") << "Cancel keeps the field";
    ASSERT_EQ(pictures.requests().size(), 2u);
    EXPECT_EQ(pictures.requests()[1].filter, alphaPictureFilter());
    // The request starts from the field's present text, even though that file was never checked.
    EXPECT_EQ(pictures.requests()[1].initialPath, "C:\\old\\mask.bmp");

    const std::string picture = writeBmp("shown.bmp", 3, 3);
    showPictureFile(context, pictures, picture);
    showPictureFile(context, pictures, "/nowhere/x.bmp");
    // Only the existing picture is shown; the missing one gives a message instead.
    EXPECT_EQ(pictures.shownPictures(), (std::vector<std::string>{picture}));
    EXPECT_EQ(messages(), (std::vector<std::string>{"Can`t find file '/nowhere/x.bmp'!!!"}));
}

TEST_F(ObjectProperties, CancelAfterSwapWithKeepsTheNewMeshAndName)
{
    const std::string other = writeTexturedCard("card.x", "none.bmp");
    ui.queueFileChoice(other);
    edit([&](ObjectPropertiesState& s) {
        // Swapping changes the object itself and not just the working copy, so Cancel afterwards
        // has nothing to undo it with.
        swapMesh(context, *cube, s);
        cancelObjectProperties(s);
    });
    EXPECT_EQ(shown.fileName, other);
    EXPECT_EQ(cube->fileName, other);
    EXPECT_EQ(cube->meshBuilder->faceCount(), 1u) << "the card, not the cube";
    // The new mesh must replace the old one on the frame; a count of 2 would mean both are drawn.
    ASSERT_EQ(cube->frame->visuals().size(), 1u);
    EXPECT_EQ(cube->frame->visuals()[0], cube->meshBuilder);
    ASSERT_EQ(ui.fileRequests().size(), 1u);
    EXPECT_EQ(ui.fileRequests()[0].title, "Select New Object");
    EXPECT_EQ(ui.fileRequests()[0].filter, (std::vector<base::FileFilter>{{"X-Objects (*.X)", "*.X"}}));
}

// Adds helpers that play the user's part in the named material list. They change both the state,
// which shows the names, and the shared list, which holds the materials.
class NamedMaterials : public ObjectProperties {
protected:
    void add(ObjectPropertiesState& state, const std::string& name)
    {
        // Queued first, because addNamedMaterial() asks for the name as it runs.
        ui.queueTextEntry(name);
        addNamedMaterial(state, materials, ui);
    }
    void select(ObjectPropertiesState& state, const std::string& name)
    {
        const auto at = std::find(state.materials.begin(), state.materials.end(), name);
        // On a failed search only this helper returns: the test goes on with its earlier
        // selection, but is marked as failed.
        ASSERT_NE(at, state.materials.end()) << name;
        state.selectedMaterial = static_cast<std::size_t>(at - state.materials.begin());
    }
};

TEST_F(NamedMaterials, AddingANameThatExistsShowsTheMessageAndAddsNothing)
{
    ObjectPropertiesState state = open();
    add(state, "Gold");
    add(state, "Gold");
    // Names are compared without regard to case, so "GOLD" clashes with "Gold" and the spelling
    // already in the list stays.
    add(state, "GOLD");
    add(state, "");
    EXPECT_EQ(state.materials, (std::vector<std::string>{"Gold"}));
    EXPECT_EQ(messages(), (std::vector<std::string>{"Material with that name already exists",
                                                    "Material with that name already exists",
                                                    "You must enter the name of material."}));
    ASSERT_EQ(ui.texts(UiEventKind::TextEntry).front(), "Enter name of material");
}

TEST_F(NamedMaterials, TheListIsSortedWithoutRegardToCase)
{
    ObjectPropertiesState state = open();
    for (const char* name : {"wood", "Brass", "stone", "Amber"})
        add(state, name);
    // A comparison by character code would put "Brass" first by accident as well, but only after
    // "Amber"; the lower-case names show the order holds across both cases.
    EXPECT_EQ(state.materials, (std::vector<std::string>{"Amber", "Brass", "stone", "wood"}));
}

TEST_F(NamedMaterials, AddTakesTheControlsAndApplyGivesThemBack)
{
    ObjectPropertiesState state = open();
    state.tileU = "4";
    state.wrapType = scene::wrapCylinder;
    // Adding takes the text "4" from the controls as they stand; no readControls() call is needed
    // before it.
    add(state, "Tiled");
    state.tileU = "1";
    state.wrapType = scene::wrapFlat;
    // Brings the working copy to the changed controls, so the 4.0 checked at the end can only come
    // from the applied material.
    readControls(state);

    // Adding a material does not select it, so applying straight afterwards is refused with a
    // message.
    applyNamedMaterial(state, materials, context.scene, ui);
    EXPECT_EQ(messages(), (std::vector<std::string>{"You must select material first."}));
    select(state, "Tiled");
    applyNamedMaterial(state, materials, context.scene, ui);
    EXPECT_EQ(state.tileU, "4");
    EXPECT_EQ(state.wrapType, scene::wrapCylinder);
    // Applying has to refresh the working copy along with the visible controls, or OK and the
    // display could disagree.
    EXPECT_EQ(state.working.tileU, 4.0f);
}

TEST_F(NamedMaterials, DeleteRemovesTheSelectedOne)
{
    ObjectPropertiesState state = open();
    add(state, "Red");
    add(state, "Blue");
    deleteNamedMaterial(state, materials, ui);
    EXPECT_EQ(messages(), (std::vector<std::string>{"You should select material"}));
    select(state, "Red");
    deleteNamedMaterial(state, materials, ui);
    EXPECT_EQ(state.materials, (std::vector<std::string>{"Blue"}));
    // findMaterial() gives a negative result for a name that is absent, which shows the deletion
    // reached the list and not just the displayed names.
    EXPECT_LT(materials.findMaterial("Red"), 0);

    deleteAllNamedMaterials(state, materials);
    EXPECT_TRUE(state.materials.empty());
    EXPECT_LT(materials.findMaterial("Blue"), 0);
}

TEST_F(NamedMaterials, RenameChecksTheNewName)
{
    ObjectPropertiesState state = open();
    add(state, "Old");
    add(state, "Other");
    renameNamedMaterial(state, materials, ui); // none selected: nothing
    // Both prompts come from the two adds. Unlike apply and delete, rename without a selection
    // neither asks nor complains.
    EXPECT_EQ(ui.texts(UiEventKind::TextEntry).size(), 2u);

    select(state, "Old");
    // Clashes with "Other" although the case differs, as it would when adding.
    ui.queueTextEntry("other");
    renameNamedMaterial(state, materials, ui);
    // Selected again before each attempt, so the test does not depend on the selection outlasting
    // a refused rename.
    select(state, "Old");
    ui.queueTextEntry("");
    renameNamedMaterial(state, materials, ui);
    select(state, "Old");
    // Cancel, which ends quietly: three attempts fail, but the list below holds only two messages.
    ui.queueTextEntry(std::nullopt);
    renameNamedMaterial(state, materials, ui);
    select(state, "Old");
    ui.queueTextEntry("New");
    renameNamedMaterial(state, materials, ui);

    EXPECT_EQ(ui.texts(UiEventKind::TextEntry).back(), "Rename material 'Old' to ...");
    EXPECT_EQ(messages(), (std::vector<std::string>{"Material with that name already exists.", "Invalid material name !"}));
    EXPECT_EQ(state.materials, (std::vector<std::string>{"New", "Other"}));
}

TEST_F(NamedMaterials, SaveLoadAndMergeGoThroughTheirFileDialogs)
{
    ObjectPropertiesState state = open();
    add(state, "Steel");
    const std::string file = scratchPath("m.TSMAT");
    ui.queueFileChoice(file);
    saveMaterialFile(state, materials, ui);
    ASSERT_TRUE(exists(file));

    // Added after saving, so "Glass" is not in the file and must vanish when the file is loaded.
    add(state, "Glass");
    ui.queueFileChoice(file);
    loadMaterialFile(state, materials, ui);
    EXPECT_EQ(state.materials, (std::vector<std::string>{"Steel"})) << "loading replaces the list";

    ui.queueFileChoice(file);
    mergeMaterialFile(state, materials, ui);
    // The file's "Steel" meets one already in the list. Merging keeps both and gives the incoming
    // one a numbered name.
    EXPECT_EQ(state.materials, (std::vector<std::string>{"Steel", "Steel_1"}));

    // No choice is queued, so the chooser is cancelled and the merged list stays as it is.
    loadMaterialFile(state, materials, ui); // Cancel
    EXPECT_EQ(state.materials.size(), 2u);

    const auto& requests = ui.fileRequests();
    // Save, load, merge and the cancelled load each asked once; the cancelled one counts too.
    ASSERT_EQ(requests.size(), 4u);
    EXPECT_EQ(requests[0].title, "Save materials list");
    EXPECT_EQ(requests[0].mode, base::FileChooserMode::Save);
    EXPECT_EQ(requests[1].title, "Load materials list");
    EXPECT_EQ(requests[2].title, "Merge materials list");
    EXPECT_EQ(requests[2].filter, (std::vector<base::FileFilter>{{"Materials (*.TSMAT)", "*.TSMAT"}}));
}

} // namespace
} // namespace tessarine::app::dialogs
