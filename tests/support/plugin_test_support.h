#pragma once
// What the plug-in tests share: a scratch program folder and temporary
// folder per test, the test plug-ins copied into them, a host over a
// recording user interface, and the recording plug-in's call log.
//
// Each test copies the libraries it loads into its own folders. A library is
// never unloaded, and the system would hand a second load of the same file
// the first one's state; a fresh copy is a fresh library, with its call log
// and handles starting over.

#include "base/recording_user_interface.h"
#include "plugins/generator_record.h"
#include "plugins/plugin_host.h"
#include "plugins/recording_plugin_user_interface.h"
#include "plugins/texture_generators.h"
#include "storage/block_container.h"
#include "support/scratch_folder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace tessarine::plugins {

inline const std::filesystem::path testPlugins = TESSARINE_TEST_PLUGINS;
inline const std::filesystem::path samplePlugins = TESSARINE_SAMPLE_PLUGINS;

using support::ScratchFolder;
using support::writeFile;

inline void copyFile(const std::filesystem::path& from, const std::filesystem::path& to)
{
    std::filesystem::create_directories(to.parent_path());
    std::error_code error;
    std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing, error);
    ASSERT_FALSE(error) << from << " -> " << to << ": " << error.message();
}

// A 24-bit bottom-up BMP of one colour (0xRRGGBB).
inline std::vector<std::uint8_t> solidBmp(std::uint32_t width, std::uint32_t height, std::uint32_t rgb)
{
    const std::uint32_t rowSize = (width * 3 + 3) / 4 * 4;
    const std::uint32_t imageSize = rowSize * height;
    base::ByteWriter writer;
    writer.bytes(std::vector<std::uint8_t>{'B', 'M'});
    writer.u32(54 + imageSize);
    writer.u32(0);
    writer.u32(54);
    writer.u32(40);
    writer.i32(static_cast<std::int32_t>(width));
    writer.i32(static_cast<std::int32_t>(height));
    writer.bytes(std::vector<std::uint8_t>{1, 0, 24, 0});
    writer.u32(0);
    writer.u32(imageSize);
    writer.zeros(16);
    std::vector<std::uint8_t> image(imageSize, 0);
    for (std::uint32_t y = 0; y < height; ++y) {
        for (std::uint32_t x = 0; x < width; ++x) {
            std::uint8_t* pixel = image.data() + y * rowSize + x * 3;
            pixel[0] = static_cast<std::uint8_t>(rgb);
            pixel[1] = static_cast<std::uint8_t>(rgb >> 8);
            pixel[2] = static_cast<std::uint8_t>(rgb >> 16);
        }
    }
    writer.bytes(image);
    return writer.take();
}

// One generator as a scene file stores it.
struct StoredGenerator {
    std::string library;
    std::string displayName = "stored";
    std::int32_t generatorId = 0;
    std::int32_t enabled = 1;
    base::Bytes data = {};
};

// The procedural-texture block of a scene file, built by hand.
inline base::Bytes sceneBlock(const std::vector<StoredGenerator>& stored)
{
    storage::BlockContainer data;
    storage::BlockContainer records;
    for (std::size_t n = 0; n < stored.size(); ++n) {
        const auto key = static_cast<std::int32_t>(n);
        data.add(key, stored[n].data);
        records.add(key, encodeGeneratorRecord({stored[n].generatorId, stored[n].enabled, stored[n].displayName,
                                                stored[n].library}));
    }
    storage::BlockContainer block;
    block.add(0, data.serialize());
    block.add(1, records.serialize());
    return block.serialize();
}

// A program folder and a temporary folder of their own, a host over them
// and the scene's generators, with both user interfaces recording.
class PluginFixture : public testing::Test {
protected:
    explicit PluginFixture(PluginPolicy policy = PluginPolicy::Editor) : m_policy(policy) {}

    void SetUp() override
    {
        std::filesystem::create_directories(programFolder() + "plugins");
        std::filesystem::create_directories(tempFolder());
        m_host = std::make_unique<PluginHost>(folders(), m_policy, ui, pluginUi);
        m_generators = std::make_unique<TextureGenerators>(*m_host, [this] { return seconds; });
    }
    void TearDown() override
    {
        m_generators.reset();
        m_host.reset();
    }

    std::string programFolder() const { return m_scratch.path().string() + "/program/"; }
    std::string tempFolder() const { return m_scratch.path().string() + "/temp/"; }
    PluginFolders folders() const { return {programFolder(), tempFolder()}; }

    // A test plug-in (by its build name) copied to `to`, e.g. the plug-in folder.
    void install(const std::string& testPlugin, const std::string& to)
    {
        copyFile(testPlugins / (testPlugin + ".ptx"), to);
    }
    void installPlugin(const std::string& testPlugin, const std::string& fileName)
    {
        install(testPlugin, programFolder() + "plugins/" + fileName);
    }
    void installSample(const std::string& sample)
    {
        copyFile(samplePlugins / (sample + ".ptx"), programFolder() + "plugins/" + sample + ".ptx");
    }

    // What the recording plug-in was called with so far.
    static std::string calls(const PluginLibrary* library)
    {
        using Log = const char* (*)();
        if (library == nullptr)
            return "(no library)";
        auto log = reinterpret_cast<Log>(library->symbol("recordedCalls"));
        return log != nullptr ? log() : "(no log)";
    }
    static std::string calls(const TextureGenerator& generator) { return calls(generator.library); }
    static void clearCalls(const TextureGenerator& generator)
    {
        using Clear = void (*)();
        if (generator.library == nullptr)
            return;
        if (auto clear = reinterpret_cast<Clear>(generator.library->symbol("clearRecordedCalls")))
            clear();
    }

    PluginHost& host() { return *m_host; }
    TextureGenerators& generators() { return *m_generators; }
    const TextureGenerator& at(std::size_t slot)
    {
        const TextureGenerator* generator = m_generators->generator(slot);
        EXPECT_NE(generator, nullptr) << "slot " << slot;
        static const TextureGenerator none;
        return generator != nullptr ? *generator : none;
    }
    std::vector<std::string> messages() const { return ui.texts(base::UiEventKind::Message); }

    base::RecordingUserInterface ui;
    RecordingPluginUserInterface pluginUi;
    std::int64_t seconds = 1000000;

private:
    ScratchFolder m_scratch;
    PluginPolicy m_policy;
    std::unique_ptr<PluginHost> m_host;
    std::unique_ptr<TextureGenerators> m_generators;
};

} // namespace tessarine::plugins
