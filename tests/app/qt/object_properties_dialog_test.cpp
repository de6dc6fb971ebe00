// The object properties dialog "WRAPDLG" and the picture chooser on the
// offscreen platform: the widgets show the object's record, the buttons
// run their rules, OK and Cancel close as the rules say, the preview box
// shows the selected picture, and the main window opens the dialog on the
// selected object. The rules themselves are tested in tests/scene.

#include "app/command_ids.h"
#include "app/qt/dialogs/object_properties_dialog.h"
#include "app/qt/dialogs/picture_chooser.h"
#include "app/qt/main_window.h"
#include "app/qt/qt_user_interface.h"
#include "base/paths.h"
#include "base/recording_user_interface.h"
#include "scene/recording_color_chooser.h"
#include "app/dialogs/recording_picture_dialogs.h"
#include "scene/scene.h"
#include "scene/scene_context.h"
#include "scene/scene_object.h"
#include "scene/selection.h"
#include "scene/textures.h"
#include "storage/material_list.h"
#include "support/dialog_polling.h"
#include "support/fixed_generator.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFileSystemModel>
#include <QFileDialog>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

namespace tessarine::app {
namespace {

// Checks the dialogs by letting a callback work each one while it is open and looking afterwards
// at the object, the material list and the recorders. The fixture loads one cube, and its edit()
// registers the callback, builds the dialog over the cube and runs editObjectProperties until the
// dialog closes. Answers to questions asked on the way, such as names, files, pictures and
// colours, are queued before edit() is called. The small helpers find controls by object name and
// throw when one is missing, which the wrapper around the callback turns into a test failure. The
// last two tests open the picture chooser and the main window without the fixture.
const std::string cubeFile = TESSARINE_CORPUS "/x/dxsdk/Cube.x";
const std::string sphereFile = TESSARINE_CORPUS "/x/dxsdk/sphere0.x";

// Once the next modal dialog is up, `act` works it; whatever it leaves
// open is cancelled, so a failed check cannot hang the test. A control
// that is not there fails the test from child().
void onNextDialog(std::function<void(QDialog&)> act)
{
    // The callback is moved into the lambda because it runs later, after this function has
    // returned.
    support::onNextDialog([act = std::move(act)](QDialog& dialog) {
        // Nothing may be thrown through Qt's event loop.
        try {
            act(dialog);
        } catch (const std::exception& error) {
            ADD_FAILURE() << error.what();
        }
        // Also reached after a throw or a failed ASSERT inside `act`, since both leave only `act`.
        // Closing the dialog here is what lets the blocked call that opened it return.
        if (dialog.isVisible())
            dialog.reject();
    });
}

// Throws instead of returning null, so callers can use the reference unchecked. It belongs inside
// a callback given to onNextDialog, which catches the exception. The default type suits controls
// whose class does not matter, such as the swatch.
template <typename Widget = QWidget>
Widget& child(QDialog& dialog, const char* name)
{
    auto* found = dialog.findChild<Widget*>(name);
    if (!found)
        throw std::runtime_error(std::string("no control ") + name);
    return *found;
}

// Sends a real mouse click, so a disabled button would not react, as for a user.
void click(QDialog& dialog, const char* button)
{
    QTest::mouseClick(&child<QAbstractButton>(dialog, button), Qt::LeftButton);
}

// Replaces the whole text key by key. Unlike setText, this passes through any validator or input
// limit of the field.
void type(QDialog& dialog, const char* field, const QString& text)
{
    auto& edit = child<QLineEdit>(dialog, field);
    edit.clear();
    QTest::keyClicks(&edit, text);
}

QString text(QDialog& dialog, const char* field)
{
    return child<QLineEdit>(dialog, field).text();
}

// `at` is in the widget's own coordinates, which match the grabbed image's pixels at a device
// pixel ratio of 1.
QRgb pixelOf(QWidget& widget, QPoint at)
{
    return widget.grab().toImage().pixel(at);
}

// A fire generator as the list names it.
std::unique_ptr<support::FixedGenerator> fire(std::uint32_t number)
{
    // The name carries the number, so fire(7) appears in the list as "Fire 7".
    return std::make_unique<support::FixedGenerator>(number, "Fire " + std::to_string(number));
}

class PropertiesDialog : public testing::Test {
protected:
    PropertiesDialog()
    {
        // Comes first because the camera frame is created under it.
        context.frames.sceneFrame = engine::Frame::create();
        context.frames.cameraFrame = engine::Frame::create(*context.frames.sceneFrame);
        scene::newScene(context);
        const int slot = scene::loadObject(context, cubeFile);
        // An EXPECT because the ASSERT macros return from the function, which a constructor does
        // not allow.
        EXPECT_GE(slot, 0);
        cube = context.scene.objects[std::size_t(std::max(slot, 0))].get();
    }

    // The command's road: the dialog over the cube, worked by `act`.
    void edit(std::function<void(QDialog&)> act)
    {
        // Registered before the dialog opens, because editObjectProperties blocks until the
        // callback has closed it.
        onNextDialog(std::move(act));
        QtObjectPropertiesDialog dialog(nullptr, context, *cube, materials, pictures);
        dialogs::editObjectProperties(context, *cube, materials, dialog);
    }

    // `ui` and `colors` must stay declared before `context`, which is constructed from them.
    base::RecordingUserInterface ui;
    scene::RecordingColorChooser colors;
    scene::SceneContext context{ui, colors};
    dialogs::RecordingPictureDialogs pictures;
    storage::MaterialList materials;
    // Points into context.scene.objects, which owns the object; valid as long as the object stays
    // in that list.
    scene::SceneObject* cube = nullptr;
};

TEST_F(PropertiesDialog, OpensOnTheRecordAndCancelKeepsIt)
{
    // The slot is 3 but the number is 7, and the material refers to the number. Empty slots get no
    // entry in the list, so the box below holds two: "Use Selected Texture" and "Fire 7".
    context.scene.textureGenerators[3] = fire(7);
    scene::setProceduralTexture(cube->material, 7);
    cube->material.tileU = 2.5f;
    cube->material.wrapType = scene::wrapSphere;
    // With wrapSphere and 0 here, the dialog must open with "wrap1042" and "alphaOther" checked.
    cube->material.alphaFromSame = 0;
    for (const char* name : {"wood", "Brick", "apple"})
        materials.addMaterial(scene::encodeMaterialRecord(cube->material), name);
    const scene::MaterialRecord before = cube->material;

    QString name;
    edit([&](QDialog& dialog) {
        name = dialog.objectName();
        EXPECT_EQ(text(dialog, "fileName").toStdString(), cubeFile);
        EXPECT_TRUE(child<QLineEdit>(dialog, "fileName").isReadOnly());
        // A fraction is shown with three decimals, 2.5 as "2.500"; a whole value such as -1 is
        // shown without any.
        EXPECT_EQ(text(dialog, "tileU"), "2.500");
        EXPECT_EQ(text(dialog, "wrapDirectionZ"), "-1");
        EXPECT_TRUE(child<QRadioButton>(dialog, "wrap1042").isChecked());
        EXPECT_TRUE(child<QRadioButton>(dialog, "alphaOther").isChecked());
        auto& sources = child<QComboBox>(dialog, "textureSource");
        ASSERT_EQ(sources.count(), 2);
        EXPECT_EQ(sources.itemText(0), "Use Selected Texture");
        EXPECT_EQ(sources.currentText(), "Fire 7");
        // The record's textureFile holds the generator's mark, not a file name, so the field stays
        // empty.
        EXPECT_EQ(text(dialog, "textureFile"), "");
        auto& list = child<QListWidget>(dialog, "materials");
        ASSERT_EQ(list.count(), 3);
        // Sorted without regard to case, whatever the order of adding: comparing bytes would put
        // "Brick" before "apple".
        EXPECT_EQ(list.item(0)->text(), "apple");
        EXPECT_EQ(list.item(1)->text(), "Brick");
        EXPECT_EQ(list.item(2)->text(), "wood");
        // Changed and then cancelled, so the record has to keep its 2.5.
        type(dialog, "tileU", "9");
        click(dialog, "cancel");
    });
    EXPECT_EQ(name, "WRAPDLG");
    EXPECT_EQ(cube->material.tileU, before.tileU);
    EXPECT_EQ(scene::proceduralTextureNumber(cube->material), 7);
}

TEST_F(PropertiesDialog, OkWaitsForTilesUpTo3000ThenAppliesTheControls)
{
    context.scene.textureGenerators[0] = fire(12);
    bool stayedOpen = false;
    QString keptText;
    bool closed = false;
    edit([&](QDialog& dialog) {
        // Above the limit of 3000: the first OK leaves the dialog open with the text as typed, and
        // no message is shown.
        type(dialog, "tileU", "3500");
        click(dialog, "ok");
        stayedOpen = dialog.isVisible();
        keptText = text(dialog, "tileU");
        type(dialog, "tileU", "2");
        child<QRadioButton>(dialog, "wrap1041").setChecked(true);
        // Entry 0 is "Use Selected Texture", so entry 1 is the only generator, "Fire 12".
        child<QComboBox>(dialog, "textureSource").setCurrentIndex(1);
        click(dialog, "ok");
        closed = !dialog.isVisible();
    });
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(keptText, "3500");
    EXPECT_TRUE(closed);
    EXPECT_TRUE(ui.texts(base::UiEventKind::Message).empty());
    EXPECT_EQ(cube->material.tileU, 2.0f);
    EXPECT_EQ(cube->material.wrapType, scene::wrapCylinder);
    // A procedural texture is kept in the file name field, marked by a leading '*'; its number is
    // read back from the same record.
    EXPECT_EQ(cube->material.textureFile.bytes[0], '*');
    EXPECT_EQ(scene::proceduralTextureNumber(cube->material), 12);
}

TEST_F(PropertiesDialog, NamesInAWindowsCodePageSurviveOkUntouched)
{
    // The escape ends before the 'u', which is no hex digit. A round trip through UTF-8 would
    // replace the lone byte E4, and the name would no longer match the file's.
    const std::string name = "C:\\Bilder\\H\xE4user.bmp"; // Latin-1, no UTF-8
    cube->material.textureFile.assign(name);
    cube->material.alphaFile.assign(name);
    edit([](QDialog& dialog) { click(dialog, "ok"); });
    EXPECT_EQ(cube->material.textureFile.text(), name);
    EXPECT_EQ(cube->material.alphaFile.text(), name);
}

TEST_F(PropertiesDialog, AColourButtonPaintsItsSwatchAndTheRepaintShowsThePowerWhole)
{
    // Queued before the dialog opens, because the colour button asks the chooser during the click.
    colors.queuePick(scene::ColorPick{255, 0, 0, "255"});
    QString typed;
    QString repainted;
    QRgb inside = 0;
    QRgb ring = 0;
    edit([&](QDialog& dialog) {
        type(dialog, "power", "2.7");
        typed = text(dialog, "power");
        // Choosing a colour repaints the other controls too: the power typed as "2.7" comes back
        // as "2". OK then reads the field, so the record ends up with 2.0.
        click(dialog, "colorButton");
        repainted = text(dialog, "power");
        auto& swatch = child(dialog, "colorSwatch");
        inside = pixelOf(swatch, swatch.rect().center());
        // The corner lies on the swatch's frame and must not take the chosen colour.
        ring = pixelOf(swatch, QPoint(0, 0));
        click(dialog, "ok");
    });
    EXPECT_EQ(typed, "2.7");
    EXPECT_EQ(repainted, "2");
    // Rebuilding the colour from its three channels leaves alpha out of the comparison.
    EXPECT_EQ(qRgb(qRed(inside), qGreen(inside), qBlue(inside)), qRgb(255, 0, 0));
    EXPECT_NE(qRgb(qRed(ring), qGreen(ring), qBlue(ring)), qRgb(255, 0, 0));
    EXPECT_EQ(colors.requests().size(), 1u);
    EXPECT_EQ(cube->material.color & 0xFFFFFFu, 0xFF0000u);
    EXPECT_EQ(cube->material.power, 2.0f);
}

struct RefusalCase {
    const char* name;
    const char* field; // filled first, when not empty
    const char* fieldText;
    const char* button;
    const char* message;
};

// WithParamInterface adds the parameter alone. Deriving from TestWithParam as well would bring in
// testing::Test a second time.
class PropertiesDialogRefusal : public PropertiesDialog, public testing::WithParamInterface<RefusalCase> {};

TEST_P(PropertiesDialogRefusal, TheButtonSaysWhyAndTheDialogStays)
{
    const RefusalCase& row = GetParam();
    bool open = false;
    edit([&](QDialog& dialog) {
        // Tests for an empty string, not for null, so a row without a field must give "".
        if (*row.field)
            type(dialog, row.field, row.fieldText);
        click(dialog, row.button);
        open = dialog.isVisible();
    });
    EXPECT_TRUE(open);
    // Exactly one message, so a button that reported twice would fail as well.
    EXPECT_EQ(ui.texts(base::UiEventKind::Message), std::vector<std::string>{row.message});
    // Matters for the two Show rows: a file that is not found must not reach the picture display.
    EXPECT_TRUE(pictures.shownPictures().empty());
}

// The messages are compared letter for letter, including the backtick in "Can`t".
INSTANTIATE_TEST_SUITE_P(
    Buttons, PropertiesDialogRefusal,
    testing::Values(
        RefusalCase{"transparentColourOff", "", "", "transparentButton", "First enable transp. color and then ..."},
        RefusalCase{"deleteWithoutSelection", "", "", "deleteMaterial", "You should select material"},
        RefusalCase{"applyWithoutSelection", "", "", "applyMaterial", "You must select material first."},
        RefusalCase{"showMissingTexture", "textureFile", "nowhere.bmp", "textureFileShow",
                    "Can`t find file 'nowhere.bmp'!!!"},
        RefusalCase{"showMissingAlpha", "alphaFile", "gone.jpg", "alphaFileShow", "Can`t find file 'gone.jpg'!!!"}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(PropertiesDialog, MaterialsAreAddedOnceByNameAndAppliedToTheControls)
{
    // The two names differ only in case, so the second is refused as a duplicate and the list
    // stays at one entry.
    ui.queueTextEntry("Wood");
    ui.queueTextEntry("wood");
    QStringList afterAdd;
    int afterDuplicate = 0;
    QString applied;
    edit([&](QDialog& dialog) {
        type(dialog, "tileU", "4");
        click(dialog, "addMaterial");
        auto& list = child<QListWidget>(dialog, "materials");
        for (int row = 0; row < list.count(); ++row)
            afterAdd << list.item(row)->text();
        click(dialog, "addMaterial");
        afterDuplicate = list.count();
        // Moves the field away from the stored 4, so the "4" read after Apply can only come from
        // the material.
        type(dialog, "tileU", "1");
        list.setCurrentRow(0);
        click(dialog, "applyMaterial");
        applied = text(dialog, "tileU");
        click(dialog, "cancel");
    });
    EXPECT_EQ(afterAdd, QStringList{"Wood"});
    EXPECT_EQ(afterDuplicate, 1);
    EXPECT_EQ(ui.texts(base::UiEventKind::TextEntry),
              (std::vector<std::string>{"Enter name of material", "Enter name of material"}));
    EXPECT_EQ(ui.texts(base::UiEventKind::Message), std::vector<std::string>{"Material with that name already exists"});
    EXPECT_EQ(applied, "4");
    // The dialog was cancelled, yet the material is still there: adding changes the list at once.
    // The lookup ignores case too, finding "Wood" as "wood".
    ASSERT_GE(materials.findMaterial("wood"), 0);
    EXPECT_EQ(scene::decodeMaterialRecord(*materials.record(materials.findMaterial("wood"))).tileU, 4.0f);
}

TEST_F(PropertiesDialog, BrowsingFillsTheFieldsAndSwapWithStaysAfterCancel)
{
    // Answers go out in the order queued: the texture's Browse gets the path, the alpha's Browse
    // gets nullopt, a cancelled choice.
    pictures.queueChoice("/pictures/wood.bmp");
    pictures.queueChoice(std::nullopt);
    ui.queueFileChoice(sphereFile);
    // Kept for comparison, because Swap With is expected to give the object another mesh builder.
    const auto oldMesh = cube->meshBuilder;
    QString texture;
    QString alpha;
    QString swapped;
    edit([&](QDialog& dialog) {
        click(dialog, "textureFileBrowse");
        texture = text(dialog, "textureFile");
        type(dialog, "alphaFile", "bw.bmp");
        click(dialog, "alphaFileBrowse");
        alpha = text(dialog, "alphaFile");
        click(dialog, "swapWith");
        swapped = text(dialog, "fileName");
        click(dialog, "cancel");
    });
    EXPECT_EQ(texture, "/pictures/wood.bmp");
    EXPECT_EQ(alpha, "bw.bmp"); // Cancel gives the field back as it was
    ASSERT_EQ(pictures.requests().size(), 2u);
    // Each request carries the text its field held when Browse was pressed: empty for the texture,
    // "bw.bmp" for the alpha.
    EXPECT_EQ(pictures.requests()[0], dialogs::selectTextureRequest(dialogs::texturePictureFilter(), ""));
    EXPECT_EQ(pictures.requests()[1], dialogs::selectTextureRequest(dialogs::alphaPictureFilter(), "bw.bmp"));
    EXPECT_EQ(swapped.toStdString(), sphereFile);
    // Swapping acts on the object itself while the dialog is open, so Cancel does not undo it. The
    // texture name was only in the control and is dropped.
    EXPECT_EQ(cube->fileName, sphereFile);
    EXPECT_NE(cube->meshBuilder, oldMesh);
    EXPECT_EQ(cube->material.textureFile.text(), "");
}

// --- the picture chooser ---------------------------------------------------

TEST(PictureChooser, PreviewsTheSelectionStretchedWithItsSizeAndRemembersTheFolder)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // Width and height differ, so labels showing them the wrong way round would fail.
    QImage red(4, 2, QImage::Format_RGB32);
    red.fill(qRgb(255, 0, 0));
    const QString path = folder.filePath("red.bmp");
    ASSERT_TRUE(red.save(path, "BMP"));

    QtUserInterface ui("/nowhere/");
    const scene::SceneEnvironment environment;
    QtPictureDialogs dialogs(ui, environment);
    QString title;
    QStringList filters;
    QString width;
    QString height;
    QRgb middle = 0;
    QRgb corner = 0;
    onNextDialog([&](QDialog& dialog) {
        // Holds because the chooser is a QFileDialog; the callback's type only promises a QDialog.
        auto& chooser = static_cast<QFileDialog&>(dialog);
        title = chooser.windowTitle();
        filters = chooser.nameFilters();
        // The user picks the file in the list once the dialog has listed the
        // folder (on a thread of its own).
        auto* model = chooser.findChild<QFileSystemModel*>();
        // A failed ASSERT leaves the callback, and the wrapper then rejects the dialog, so
        // choosePicture still returns.
        ASSERT_NE(model, nullptr);
        const QModelIndex root = model->index(folder.path());
        // The folder holds red.bmp alone, so one row means the listing is complete. The wait keeps
        // the event loop running for up to five seconds.
        ASSERT_TRUE(QTest::qWaitFor([&] { return model->rowCount(root) == 1; }, 5000));
        child<QListView>(dialog, "listView")
            .selectionModel()
            ->setCurrentIndex(model->index(path), QItemSelectionModel::ClearAndSelect);
        auto& preview = child<PicturePreviewBox>(dialog, "preview");
        width = child<QLabel>(dialog, "pictureWidth").text();
        height = child<QLabel>(dialog, "pictureHeight").text();
        QWidget& area = *preview.area();
        middle = pixelOf(area, area.rect().center());
        // The picture stops 6 pixels short of the box's right and bottom.
        corner = pixelOf(area, QPoint(area.width() - 3, area.height() - 3));
        // The name field keeps what it shows while it has the focus: the user
        // types the name too.
        child<QLineEdit>(dialog, "fileNameEdit").setText("red.bmp");
        // accept() is protected in QFileDialog but public in QDialog; being virtual, the call
        // still reaches the file dialog's version.
        dialog.accept(); // the file dialog's own accept, through QDialog's
    });
    // The name passed in is old.bmp, which does not exist; its folder is the one holding red.bmp.
    const std::string chosen = dialogs::choosePicture(
        dialogs, dialogs::selectTextureRequest(dialogs::texturePictureFilter(), (folder.path() + "/old.bmp").toStdString()));
    EXPECT_EQ(title, "Select Texture");
    EXPECT_EQ(filters.front(), "All Picture Files (*.BMP *.AVI *.JPG)");
    EXPECT_EQ(width, "4");
    EXPECT_EQ(height, "2");
    EXPECT_EQ(middle, qRgb(255, 0, 0));
    EXPECT_NE(corner, qRgb(255, 0, 0));
    // cleanPath brings the expected path to Qt's normal form before the comparison.
    EXPECT_EQ(QString::fromStdString(chosen), QDir::cleanPath(path));
    EXPECT_EQ(ui.lastChosenFolder(), std::string(base::folderOf(chosen)));
}

// --- the command in the main window ------------------------------------------

TEST(PropertiesCommand, SpaceOpensTheDialogOnTheSelectedObject)
{
    ProgramContext program;
    program.shell.programFolder = "/opt/tessarine/";
    QtUserInterface ui(program.shell.programFolder);
    scene::RecordingColorChooser colors;
    scene::SceneContext context(ui, colors);
    MainWindow window(program, context, ui, MainWindowOptions{false});
    window.setLoopEnd([] {});
    window.show();
    window.activateWindow();
    // A widget gets the keyboard focus only in an active window, so setFocus below depends on this
    // wait.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    const int slot = scene::loadObject(context, cubeFile);
    ASSERT_GE(slot, 0);
    scene::SceneObject& object = *context.scene.objects[std::size_t(slot)];
    // Space acts on the selection, so the object is selected by its mesh builder and frame before
    // the key is sent.
    scene::selectVisual(context.selection, object.meshBuilder, object.frame);

    QString name;
    QString fileName;
    onNextDialog([&](QDialog& dialog) {
        name = dialog.objectName();
        fileName = text(dialog, "fileName");
        click(dialog, "cancel");
    });
    window.view()->setFocus();
    // The dialog opens and closes within this call, so both names are filled in when it returns.
    QTest::keyClick(window.view(), Qt::Key_Space);
    EXPECT_EQ(name, "WRAPDLG");
    EXPECT_EQ(fileName.toStdString(), cubeFile);
}

} // namespace
} // namespace tessarine::app
