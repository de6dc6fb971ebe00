// The "LIGHT" and "GENNORM1" dialogs and the colour swatch on the offscreen
// platform, and "Light Properties" through the main window.

#include "app/command_ids.h"
#include "app/qt/dialogs/light_dialog.h"
#include "app/qt/dialogs/swatch_widget.h"
#include "app/qt/main_window.h"
#include "app/qt/object_dialogs.h"
#include "app/qt/qt_user_interface.h"
#include "scene/recording_color_chooser.h"
#include "scene/scene.h"
#include "scene/scene_light.h"
#include "support/dialog_polling.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace tessarine::app {
namespace {

using support::click;
using support::onNextDialog;

// Works modal dialogs from the inside: each test registers a callback with onNextDialog, then
// makes the call that opens the dialog. The callback reads the controls into locals, edits some
// and presses a button, which lets the blocked call return; the checks then compare those locals
// and the caller's state. This shows that OK writes the edits back and Cancel drops them. The
// swatch is checked on its own through its pixels, and the last test follows the whole way from a
// menu item to the light in the scene.
QLineEdit* field(QDialog& dialog, const char* name)
{
    auto* found = dialog.findChild<QLineEdit*>(name);
    EXPECT_NE(found, nullptr) << name;
    return found;
}

// The five texts all differ, so two fields filled in the wrong order would be noticed.
dialogs::LightDialogState spotState()
{
    dialogs::LightDialogState state;
    state.constantAttenuation = "1";
    state.linearAttenuation = "0.250";
    state.quadraticAttenuation = "0";
    state.umbra = "30";
    state.penumbra = "45";
    state.coneEnabled = true;
    state.workingColor = 0xFFEEEEEEu;
    return state;
}

// --- LIGHT ---------------------------------------------------------------------

struct OpenCase {
    const char* name;
    // True for a spot light, whose umbra and penumbra can be edited; false leaves both fields
    // disabled.
    bool coneEnabled;
};

class LightDialogOpening : public testing::TestWithParam<OpenCase> {};

TEST_P(LightDialogOpening, ShowsTheFieldsAndEnablesTheConeForSpotLightsOnly)
{
    scene::RecordingColorChooser colors;
    QtLightDialog lightDialog(nullptr, colors);
    dialogs::LightDialogState state = spotState();
    state.coneEnabled = GetParam().coneEnabled;
    // A light without a cone brings empty angles, so the point case expects the texts "1",
    // "0.250", "0", "" and "".
    if (!state.coneEnabled)
        state.umbra = state.penumbra = "";
    // Kept apart because exec works on `state` itself; the expected texts must be those the dialog
    // was opened with.
    const dialogs::LightDialogState before = state;

    QString title;
    QStringList labels;
    QStringList texts;
    // Both start as the opposite of what is expected, so the checks fail if the callback never
    // runs.
    bool umbraEnabled = !GetParam().coneEnabled;
    bool penumbraEnabled = !GetParam().coneEnabled;
    engine::Color swatch = 0;
    // Has to be registered before exec, which blocks until the dialog is closed.
    onNextDialog([&](QDialog& dialog) {
        EXPECT_EQ(dialog.objectName(), "LIGHT");
        title = dialog.windowTitle();
        for (const QLabel* label : dialog.findChildren<QLabel*>())
            labels << label->text();
        for (const char* name : {"constantAttenuation", "linearAttenuation", "quadraticAttenuation", "umbra", "penumbra"})
            texts << field(dialog, name)->text();
        umbraEnabled = field(dialog, "umbra")->isEnabled();
        penumbraEnabled = field(dialog, "penumbra")->isEnabled();
        swatch = dialog.findChild<SwatchWidget*>("lightColor")->color();
        // An edit for Cancel to throw away; the last check finds "0.250" still in the state.
        field(dialog, "linearAttenuation")->setText("9");
        click(dialog, "cancel");
    });
    EXPECT_FALSE(lightDialog.exec(state));

    EXPECT_EQ(title, "Light Settings");
    // Compared exactly, in the order the labels are found: the trailing space after "Quadratic
    // Attenuation" and the two spaces after "Umbra" count.
    EXPECT_EQ(labels, (QStringList{"Constant Attenuation", "Linear Attenuation", "Quadratic Attenuation ",
                                   "Umbra  (Degrees)", "Penumbra (Degrees)", "Light Color"}));
    EXPECT_EQ(texts, (QStringList{"1", "0.250", "0", QString::fromStdString(before.umbra),
                                  QString::fromStdString(before.penumbra)}));
    EXPECT_EQ(umbraEnabled, GetParam().coneEnabled);
    EXPECT_EQ(penumbraEnabled, GetParam().coneEnabled);
    EXPECT_EQ(swatch, 0xFFEEEEEEu);
    EXPECT_EQ(state.linearAttenuation, "0.250"); // Cancel
}

INSTANTIATE_TEST_SUITE_P(Lights, LightDialogOpening,
                         testing::Values(OpenCase{"spot", true}, OpenCase{"point", false}),
                         [](const auto& row) { return std::string(row.param.name); });

struct ColorCase {
    const char* name;
    const char* button;
    // What exec returns, and with it whether the colour and the fields reach the caller's state.
    bool confirmed;
};

class LightDialogColour : public testing::TestWithParam<ColorCase> {};

TEST_P(LightDialogColour, ChevronsRepaintTheSwatchAndOnlyOkKeepsColourAndFields)
{
    scene::RecordingColorChooser colors;
    // The fourth part is the alpha as decimal text: "128" is 0x80, which with 10, 20 and 30 makes
    // the 0x80102030 expected below.
    colors.queuePick(scene::ColorPick{0x10, 0x20, 0x30, "128"});
    QtLightDialog lightDialog(nullptr, colors);
    dialogs::LightDialogState state = spotState();

    engine::Color repainted = 0;
    onNextDialog([&](QDialog& dialog) {
        click(dialog, "chooseColor");
        // Read while the dialog is still open: the swatch shows the new colour before OK or Cancel
        // decides about it.
        repainted = dialog.findChild<SwatchWidget*>("lightColor")->color();
        field(dialog, "umbra")->setText("12");
        field(dialog, "quadraticAttenuation")->setText("0.5");
        click(dialog, GetParam().button);
    });
    EXPECT_EQ(lightDialog.exec(state), GetParam().confirmed);

    ASSERT_EQ(colors.requests().size(), 1u);
    // The chooser starts from the working colour, whose red byte is EE in 0xFFEEEEEE.
    EXPECT_EQ(colors.requests()[0].red, 0xEE);
    EXPECT_EQ(repainted, 0x80102030u);
    EXPECT_EQ(state.workingColor, GetParam().confirmed ? 0x80102030u : 0xFFEEEEEEu);
    EXPECT_EQ(state.umbra, GetParam().confirmed ? "12" : "30");
    EXPECT_EQ(state.quadraticAttenuation, GetParam().confirmed ? "0.5" : "0");
}

INSTANTIATE_TEST_SUITE_P(Buttons, LightDialogColour,
                         testing::Values(ColorCase{"ok", "ok", true}, ColorCase{"cancel", "cancel", false}),
                         [](const auto& row) { return std::string(row.param.name); });

// --- the swatch ----------------------------------------------------------------

struct SwatchCase {
    const char* name;
    engine::Color color;
    // The colour expected inside the frame; alpha is masked off before comparing.
    QRgb inside;
};

class Swatch : public testing::TestWithParam<SwatchCase> {};

TEST_P(Swatch, PaintsInsideItsOnePixelFrame)
{
    SwatchWidget swatch;
    swatch.resize(40, 20);
    swatch.setColor(GetParam().color);
    const QImage picture = swatch.grab().toImage();
    ASSERT_EQ(picture.size(), QSize(40, 20));
    // In a 40 by 20 widget the frame takes columns 0 and 39 and rows 0 and 19, so the inside runs
    // from (1, 1) to (38, 18), the two outer points here.
    for (const QPoint inside : {QPoint(1, 1), QPoint(20, 10), QPoint(38, 18)})
        EXPECT_EQ(picture.pixel(inside) & 0xFFFFFFu, GetParam().inside & 0xFFFFFFu) << inside.x() << "," << inside.y();
    // Points on the top, right and bottom edges of the frame, which must differ from the colour
    // inside.
    for (const QPoint ring : {QPoint(0, 0), QPoint(20, 0), QPoint(39, 10), QPoint(20, 19)})
        EXPECT_NE(picture.pixel(ring) & 0xFFFFFFu, GetParam().inside & 0xFFFFFFu) << ring.x() << "," << ring.y();
}

// White is expected back as 254 in each channel. The blue keeps its channels exactly: its alpha of
// 0x80 does not blend it with what lies behind.
INSTANTIATE_TEST_SUITE_P(Colours, Swatch,
                         testing::Values(SwatchCase{"white", 0xFFFFFFFFu, qRgb(254, 254, 254)},
                                         SwatchCase{"blue", 0x80123456u, qRgb(0x12, 0x34, 0x56)}),
                         [](const auto& row) { return std::string(row.param.name); });

// --- GENNORM1 --------------------------------------------------------------------

TEST(NormalsDialog, AsksForTheAngleAndGivesTheTextOnOkOnly)
{
    scene::RecordingColorChooser colors;
    const ObjectDialogs dialogs = qtObjectDialogs(nullptr, colors);
    QString title;
    QString label;
    QString initial;
    // The first argument of creaseAngle becomes the label and the second the text the field starts
    // with; both are captured here and checked after the call.
    onNextDialog([&](QDialog& dialog) {
        EXPECT_EQ(dialog.objectName(), "GENNORM1");
        title = dialog.windowTitle();
        label = dialog.findChild<QLabel*>()->text();
        initial = field(dialog, "angle")->text();
        field(dialog, "angle")->setText("30");
        click(dialog, "ok");
    });
    // The result is the text as typed, not a parsed number.
    EXPECT_EQ(dialogs.creaseAngle("Angle", "45"), std::optional<std::string>("30"));
    EXPECT_EQ(title, "Generate Mesh Normals");
    EXPECT_EQ(label, "Angle");
    EXPECT_EQ(initial, "45");
    // The second call opens a new dialog, so it needs a callback of its own.
    onNextDialog([](QDialog& dialog) { click(dialog, "cancel"); });
    // Cancel gives no value at all, not the initial "45".
    EXPECT_EQ(dialogs.creaseAngle("Angle", "45"), std::nullopt);
}

// --- through the main window ---------------------------------------------------------

TEST(LightPropertiesCommand, TheLightsMenuOpensTheLightDialogOnTheSelectedSpotLight)
{
    ProgramContext program;
    program.shell.programFolder = "/opt/tessarine/";
    QtUserInterface ui(program.shell.programFolder);
    scene::RecordingColorChooser colors;
    scene::SceneContext scene(ui, colors);
    MainWindow window(program, scene, ui, MainWindowOptions{false});
    window.setLoopEnd([] {});
    window.show();

    const int slot = scene::addLight(scene, scene::commandSpotLight);
    ASSERT_EQ(slot, 0);
    scene::SceneLight& spot = *scene.scene.lights[0];
    // The command works on the selection. A light is selected by its frame, with no mesh builder.
    scene::selectVisual(scene.selection, nullptr, spot.frame);
    bool opened = false;
    onNextDialog([&](QDialog& dialog) {
        opened = dialog.objectName() == "LIGHT";
        field(dialog, "umbra")->setText("30");
        click(dialog, "ok");
    });
    // The "Lights" menu's own item for the command.
    QAction* item = nullptr;
    // Several actions may share this command number, so the text picks the one wanted.
    for (QAction* action : window.commandActions(commandProperties)) {
        if (action->text() == "Light Properties")
            item = action;
    }
    ASSERT_NE(item, nullptr);
    // Returns after the dialog has closed, so `opened` and the light can be checked straight away.
    item->trigger();
    EXPECT_TRUE(opened);
    // The light holds the angle in radians, converted with 3.14 for pi: 30 * 3.14 / 180 = 0.52333.
    // The full value of pi would give 0.52360, which is outside the tolerance.
    EXPECT_NEAR(spot.light->umbra(), 0.52333f, 1e-5f);
}

} // namespace
} // namespace tessarine::app
