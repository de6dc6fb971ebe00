#include "plugins/plugin_host.h"

#include "support/plugin_test_support.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace tessarine::plugins {
namespace {

using PluginHostTest = PluginFixture;

TEST_F(PluginHostTest, LibraryWithoutTheOptionalExportsLoadsRendersAndEnds)
{
    installPlugin("minimal", "minimal.ptx");
    const std::int32_t slot = generators().addGenerator(programFolder() + "plugins/minimal.ptx");
    ASSERT_EQ(slot, 0);
    EXPECT_EQ(at(0).library->entries().getData, nullptr);
    EXPECT_EQ(at(0).library->entries().remove, nullptr);
    ASSERT_TRUE(at(0).texture);

    generators().updateGenerators({640, 480, 32, 1.5f});
    EXPECT_EQ(at(0).texture->pixel(0, 0), 0xFF000096u); // the plug-in's 1.5 × 100
    EXPECT_TRUE(messages().empty());

    // Saving asks nothing of the missing export, and ending calls no "pDelete".
    const base::Bytes block = generators().writeBlock();
    generators().deleteAll();
    EXPECT_EQ(generators().count(), 0u);
    EXPECT_EQ(host().textureCount(), 0u);

    // The saved instance comes back as a new one: no data for "pAdd".
    ASSERT_TRUE(generators().readBlock(block));
    ASSERT_EQ(generators().count(), 1u);
    EXPECT_NE(calls(at(0)).find("pAdd(0) "), std::string::npos);
    EXPECT_EQ(calls(at(0)).find("pGetData"), std::string::npos);
}

TEST_F(PluginHostTest, LibraryWithoutTexIsRefusedWithTheMessage)
{
    installPlugin("no_tex", "no_tex.ptx");
    const std::string path = programFolder() + "plugins/no_tex.ptx";
    EXPECT_EQ(generators().addGenerator(path), -1);
    EXPECT_EQ(generators().count(), 0u);
    EXPECT_EQ(messages(), std::vector<std::string>{"Error while loading plugin :" + path});
}

TEST_F(PluginHostTest, MissingLibraryNamesThePathLastTried)
{
    EXPECT_EQ(generators().addGenerator("C:\\Shows\\Plugins\\gone.ptx"), -1);
    EXPECT_EQ(messages(), std::vector<std::string>{"Error while loading plugin :" + tempFolder() + "gone.ptx"});
}

TEST_F(PluginHostTest, TwoInstancesShareOneLoadAndGetTheirOwnHandles)
{
    installPlugin("recording", "recording.ptx");
    // A second copy under the same name in another case: never loaded,
    // because the first load is shared by name.
    install("marker", tempFolder() + "RECORDING.PTX");
    ::setenv("TESSARINE_PLUGIN_MARKER", (tempFolder() + "loaded").c_str(), 1);

    ASSERT_EQ(generators().addGenerator(programFolder() + "plugins/recording.ptx"), 0);
    ASSERT_EQ(generators().addGenerator(tempFolder() + "RECORDING.PTX"), 1);
    ::unsetenv("TESSARINE_PLUGIN_MARKER");

    EXPECT_EQ(at(0).library, at(1).library);
    EXPECT_EQ(at(1).path, programFolder() + "plugins/recording.ptx");
    EXPECT_EQ(at(1).displayName, "recording");
    EXPECT_NE(at(0).instanceHandle, at(1).instanceHandle);
    EXPECT_NE(at(0).texture, at(1).texture);
    EXPECT_FALSE(std::filesystem::exists(tempFolder() + "loaded"));
}

TEST_F(PluginHostTest, InitComesBeforeEveryInstanceSetupAndPreview)
{
    installPlugin("recording", "recording.ptx");
    ASSERT_EQ(generators().addGenerator(programFolder() + "plugins/recording.ptx"), 0);
    ASSERT_EQ(generators().addGenerator(programFolder() + "plugins/recording.ptx"), 1);
    generators().setup(1);
    generators().preview(0);
    generators().deleteGenerator(0);

    EXPECT_EQ(calls(at(0)), "pInit(0) pAdd(0) pTex(100,0) "
                            "pInit(0) pAdd(0) pTex(101,1) "
                            "pInit(1) pConfig(101) form(0,1.000,FF112233,a.bmp) pTex(101,1) "
                            "pInit(1) pPreview(100) "
                            "pDelete(100) ");
}

TEST_F(PluginHostTest, RenderReceivesTheDisplayAndTheTimeGiven)
{
    installPlugin("recording", "recording.ptx");
    ASSERT_EQ(generators().addGenerator(programFolder() + "plugins/recording.ptx"), 0);
    ASSERT_EQ(generators().addGenerator(programFolder() + "plugins/recording.ptx"), 1);
    generators().setEnabled(0, false);
    clearCalls(at(0));

    generators().updateGenerators({1024, 768, 32, 2.5f});
    generators().setEnabled(0, true);
    generators().updateGenerators({800, 600, 16, 0.25f});

    EXPECT_EQ(calls(at(0)), "pRender(101,1024,768,32,2.500) "
                            "pRender(100,800,600,16,0.250) pRender(101,800,600,16,0.250) ");
}

TEST_F(PluginHostTest, InstanceDataGoesBackToAddAsStored)
{
    installPlugin("recording", "recording.ptx");
    const base::Bytes data{4, 0, 0, 0, 9, 9};
    ASSERT_EQ(generators().addGenerator(programFolder() + "plugins/recording.ptx", data), 0);
    EXPECT_NE(calls(at(0)).find("pAdd(6) "), std::string::npos);

    storage::BlockContainer block;
    storage::BlockContainer saved;
    ASSERT_TRUE(block.parse(generators().writeBlock()));
    ASSERT_TRUE(saved.parse(*std::as_const(block).find(0)));
    const auto stored = std::as_const(saved).find(0);
    ASSERT_TRUE(stored);
    EXPECT_EQ(base::Bytes(stored->begin(), stored->end()), data);
}

// Forms: what the plug-in's fields become, and what comes back into them.
struct FormCase {
    const char* name;
    RecordingPluginUserInterface::FormAnswer answer;
    std::string logged; // the recording plug-in's "form(...)" entry
};

class PluginHostForm : public PluginFixture, public testing::WithParamInterface<FormCase> {};

TEST_P(PluginHostForm, AnswersComeBackIntoTheFields)
{
    installPlugin("recording", "recording.ptx");
    ASSERT_EQ(generators().addGenerator(programFolder() + "plugins/recording.ptx"), 0);
    pluginUi.queueFormAnswer(GetParam().answer);
    clearCalls(at(0));
    generators().setup(0);

    ASSERT_EQ(pluginUi.forms().size(), 1u);
    const auto& form = pluginUi.forms()[0];
    EXPECT_EQ(form.title, "Recording");
    ASSERT_EQ(form.fields.size(), 3u);
    EXPECT_EQ(form.fields[0].kind, PluginFormField::Kind::Number);
    EXPECT_EQ(form.fields[0].label, "Level");
    EXPECT_EQ(form.fields[1].color, 0xFF112233u);
    EXPECT_EQ(form.fields[2].path, "a.bmp");
    EXPECT_EQ(form.fields[2].filter, "*.BMP;*.JPG");
    EXPECT_NE(calls(at(0)).find(GetParam().logged), std::string::npos) << calls(at(0));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PluginHostForm,
    testing::Values(
        FormCase{"Cancelled", [](auto&) { return false; }, "form(0,1.000,FF112233,a.bmp)"},
        FormCase{"Confirmed",
                 [](auto& fields) {
                     fields[0].number = 2.5f;
                     fields[1].color = 0x80FF0000u;
                     fields[2].path = "sky.jpg";
                     return true;
                 },
                 "form(1,2.500,80FF0000,sky.jpg)"},
        FormCase{"NumberKeptInRange",
                 [](auto& fields) {
                     fields[0].number = 99.0f;
                     return true;
                 },
                 "form(1,10.000,FF112233,a.bmp)"},
        // 16 bytes hold 15 characters; a cut path would name another file.
        FormCase{"PathTooLongIsRefused",
                 [](auto& fields) {
                     fields[2].path = "a-very-long-name.bmp";
                     return true;
                 },
                 "form(1,1.000,FF112233,a.bmp)"},
        FormCase{"PathThatJustFits",
                 [](auto& fields) {
                     fields[2].path = "fifteen-chars.x";
                     return true;
                 },
                 "form(1,1.000,FF112233,fifteen-chars.x)"}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(PluginHostTest, FormsAndPreviewsOnlyShowFromTheDialog)
{
    installPlugin("recording", "recording.ptx");
    ASSERT_EQ(generators().addGenerator(programFolder() + "plugins/recording.ptx"), 0);
    generators().preview(0);
    ASSERT_EQ(pluginUi.previews().size(), 1u);
    EXPECT_EQ(pluginUi.previews()[0].title, "Recording");
    EXPECT_EQ(pluginUi.previews()[0].texture, at(0).texture);
    // Nothing from a frame: the frame loop must never stop for a window.
    generators().updateGenerators({800, 600, 16, 0.0f});
    EXPECT_EQ(pluginUi.forms().size(), 0u);
}

TEST_F(PluginHostTest, PreviewRendersTheInstanceWhileItIsOpen)
{
    installPlugin("recording", "recording.ptx");
    ASSERT_EQ(generators().addGenerator(programFolder() + "plugins/recording.ptx"), 0);
    generators().updateGenerators({1280, 720, 32, 7.0f});
    pluginUi.setPreviewTimes({0.0f, 0.5f});
    clearCalls(at(0));
    generators().preview(0);
    EXPECT_EQ(calls(at(0)), "pInit(1) pPreview(100) pRender(100,1280,720,32,0.000) "
                            "pRender(100,1280,720,32,0.500) ");
    EXPECT_EQ(at(0).texture->pixel(3, 3), 0xFF000032u);
}

TEST_F(PluginHostTest, SetupReplacesTheTextureAndTellsTheObjects)
{
    installPlugin("recording", "recording.ptx");
    // Id 0 is as good an id as any the draw gives.
    ASSERT_TRUE(generators().readBlock(sceneBlock({{"recording.ptx", "card", 0}})));
    ASSERT_EQ(generators().count(), 1u);
    std::vector<std::int32_t> told;
    generators().setTextureReplaced([&](std::int32_t id) {
        told.push_back(id);
        EXPECT_EQ(generators().textureFor(id)->width(), 8u); // already the new one
    });
    const engine::TexturePtr before = at(0).texture;
    generators().setup(0);

    EXPECT_EQ(told, std::vector<std::int32_t>{0});
    EXPECT_NE(at(0).texture, before);
    EXPECT_EQ(host().textureCount(), 1u); // the old one was destroyed by the plug-in
    // Objects still showing the old texture keep its last picture.
    EXPECT_EQ(before->width(), 4u);
}

TEST_F(PluginHostTest, TexturesEndWithTheirInstance)
{
    installPlugin("recording", "recording.ptx");
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(generators().addGenerator(programFolder() + "plugins/recording.ptx"), i);
    EXPECT_EQ(host().textureCount(), 3u);
    generators().deleteGenerator(1);
    EXPECT_EQ(host().textureCount(), 2u);
    generators().deleteAll();
    EXPECT_EQ(host().textureCount(), 0u);
}

// A player started on a module file: its package may carry a library, and
// loading it would run code that came with the data.
class ModuleFilePlayer : public PluginFixture {
protected:
    ModuleFilePlayer() : PluginFixture(PluginPolicy::ModuleFile) {}
};

TEST_F(ModuleFilePlayer, NeverLoadsALibraryFromTheTemporaryFolder)
{
    const std::string marker = tempFolder() + "marker-was-loaded";
    ::setenv("TESSARINE_PLUGIN_MARKER", marker.c_str(), 1);
    install("marker", tempFolder() + "marker.ptx"); // where the package put it
    installPlugin("recording", "recording.ptx");
    const base::Bytes block = sceneBlock({{"recording.ptx", "waves"}, {"marker.ptx", "flames"}});

    EXPECT_TRUE(generators().readBlock(block));
    ASSERT_EQ(generators().count(), 1u);
    EXPECT_EQ(at(0).displayName, "waves");
    // Named with its folder, it is refused as well.
    EXPECT_EQ(generators().addGenerator(tempFolder() + "marker.ptx"), -1);
    EXPECT_FALSE(std::filesystem::exists(marker));
    // A player says nothing of a plug-in it does not load.
    EXPECT_TRUE(messages().empty());

    // A packaged program's package is part of the program: there the library
    // loads, which shows the marker would have told.
    PluginHost own(folders(), PluginPolicy::PackagedProgram, ui, pluginUi);
    TextureGenerators packaged(own);
    EXPECT_TRUE(packaged.readBlock(block));
    EXPECT_EQ(packaged.count(), 2u);
    EXPECT_TRUE(std::filesystem::exists(marker));
    ::unsetenv("TESSARINE_PLUGIN_MARKER");
}

} // namespace
} // namespace tessarine::plugins
