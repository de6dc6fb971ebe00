#include "base/paths.h"
#include "base/recording_user_interface.h"
#include "disk_capture.h"
#include "music/music_player.h"

#include <gtest/gtest.h>

#include <SDL_mixer.h>

#include <cctype>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace tessarine::music {
namespace {

namespace fs = std::filesystem;
using base::UiEventKind;
using test::DiskCapture;
using test::secondBytes;

const fs::path corpus = fs::path(TESSARINE_CORPUS) / "music";

// The channel count of the open mixer device, 0 when none is open.
int openChannels()
{
    int rate = 0;
    Uint16 format = 0;
    int channels = 0;
    return Mix_QuerySpec(&rate, &format, &channels) ? channels : 0;
}

// A Fasttracker module of one looped square-wave note held for 16 rows.
// The corpus XM is a loader test whose only notes name no instrument, so it
// plays silence in any player; this one sounds.
std::vector<char> squareWaveXm()
{
    std::vector<char> xm(336, 0);
    auto put16 = [&](std::size_t at, unsigned value) {
        xm[at] = static_cast<char>(value & 0xff);
        xm[at + 1] = static_cast<char>(value >> 8);
    };
    auto put32 = [&](std::size_t at, unsigned value) {
        put16(at, value & 0xffff);
        put16(at + 2, value >> 16);
    };
    const std::string id = "Extended Module: ";
    std::copy(id.begin(), id.end(), xm.begin());
    xm[37] = 0x1a;
    put16(58, 0x0104); // version
    put32(60, 276);    // header size, counted from here
    put16(64, 1);      // song length
    put16(68, 2);      // channels
    put16(70, 1);      // patterns
    put16(72, 1);      // instruments
    put16(74, 1);      // linear frequencies
    put16(76, 6);      // ticks per row
    put16(78, 125);    // beats per minute
    // Pattern 0: C-4 of instrument 1 on the first row, then empty rows.
    std::vector<char> rows{static_cast<char>(0x83), 49, 1, static_cast<char>(0x80)};
    for (int row = 1; row < 16; ++row)
        rows.insert(rows.end(), {static_cast<char>(0x80), static_cast<char>(0x80)});
    std::vector<char> pattern(9, 0);
    pattern[0] = 9;  // header length
    pattern[5] = 16; // rows
    pattern[7] = static_cast<char>(rows.size());
    xm.insert(xm.end(), pattern.begin(), pattern.end());
    xm.insert(xm.end(), rows.begin(), rows.end());
    // Instrument 1 with one sample, every note mapped to it, no envelopes.
    std::vector<char> instrument(263, 0);
    instrument[0] = static_cast<char>(263);
    instrument[1] = 1;
    instrument[27] = 1;  // samples
    instrument[29] = 40; // sample header size
    xm.insert(xm.end(), instrument.begin(), instrument.end());
    constexpr int length = 32;
    std::vector<char> sample(40, 0);
    sample[0] = length;
    sample[8] = length; // loop length: all of it
    sample[12] = 64;    // volume
    sample[14] = 1;     // forward loop
    sample[15] = static_cast<char>(128);
    xm.insert(xm.end(), sample.begin(), sample.end());
    // Delta-coded 8-bit data: +64 for half the period, -64 for the other.
    std::vector<char> data(length, 0);
    data[0] = 64;
    data[length / 2] = static_cast<char>(-128);
    xm.insert(xm.end(), data.begin(), data.end());
    return xm;
}

fs::path makeFolder()
{
    std::string pattern = ::testing::TempDir() + "tessarine-music-XXXXXX";
    return mkdtemp(pattern.data());
}

// Waits, within a guard for broken builds, until `done` holds.
template <typename Condition>
bool eventually(Condition done)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

class MusicTest : public ::testing::Test {
protected:
    MusicTest() { test::useDiskAudio(m_folder / "device.raw"); }
    ~MusicTest() override
    {
        std::error_code error;
        fs::remove_all(m_folder, error);
    }

    std::string copyAs(const fs::path& source, const std::string& name) const
    {
        const fs::path target = m_folder / name;
        fs::copy_file(source, target);
        return target.string();
    }

    std::string writeFile(const std::string& name, const std::vector<char>& bytes) const
    {
        const fs::path target = m_folder / name;
        std::ofstream(target, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return target.string();
    }

    bool play(std::string path)
    {
        const bool started = m_music.playMusic(path);
        EXPECT_TRUE(started) << path << ": " << m_music.lastFailure();
        return started;
    }

    // `seconds` of output from the first loud sample on; empty if the music
    // never sounds.
    std::vector<std::int16_t> soundAfterStart(double seconds) const
    {
        const auto start = m_capture.waitForSound();
        if (!start)
            return {};
        const auto bytes = static_cast<std::size_t>(seconds * static_cast<double>(secondBytes(openChannels())));
        EXPECT_TRUE(m_capture.waitFor(*start + bytes));
        return m_capture.samples(*start, bytes / 2);
    }

    fs::path m_folder = makeFolder();
    DiskCapture m_capture{m_folder / "device.raw"};
    base::RecordingUserInterface m_ui;
    std::string m_sceneFolder;
    bool m_playerMode = false;
    MusicPlayer m_music{m_ui, MusicContext{[this] { return m_sceneFolder; }, [this] { return m_playerMode; }}};
};

// --- every kind of the corpus sounds, and stopping silences it ---

struct CorpusCase {
    const char* file;
    int state; // musicPlaying once the first tick has run
};

class MusicCorpusTest : public MusicTest, public ::testing::WithParamInterface<CorpusCase> {};

TEST_P(MusicCorpusTest, SoundsUntilStopped)
{
    ASSERT_TRUE(play((corpus / GetParam().file).string()));
    m_music.update();
    EXPECT_EQ(m_music.musicPlaying(), GetParam().state);
    EXPECT_GT(test::loudSamples(soundAfterStart(0.5)), 1000u);

    m_music.stopMusic();
    EXPECT_EQ(m_music.musicPlaying(), musicStopped);
    EXPECT_FALSE(m_music.trackRunning());
    EXPECT_EQ(openChannels(), 0) << "a stopped player keeps the device open";
}

INSTANTIATE_TEST_SUITE_P(Corpus, MusicCorpusTest,
                         ::testing::Values(CorpusCase{"openmpt_test.mod", moduleMusic},
                                           CorpusCase{"openmpt_test.s3m", moduleMusic},
                                           CorpusCase{"libxmp_it_sample_porta.it", moduleMusic},
                                           CorpusCase{"bach_846.mid", streamMusic},
                                           CorpusCase{"bach_format0.mid", streamMusic},
                                           CorpusCase{"tinytag_cbr.mp3", streamMusic},
                                           CorpusCase{"tinytag_vbr_xing_header.mp3", streamMusic}),
                         [](const ::testing::TestParamInfo<CorpusCase>& row) {
                             std::string name = row.param.file;
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return name;
                         });

TEST_F(MusicTest, XmModulesSound)
{
    ASSERT_TRUE(play(writeFile("square.xm", squareWaveXm())));
    m_music.update();
    EXPECT_EQ(m_music.musicPlaying(), moduleMusic);
    EXPECT_GT(test::loudSamples(soundAfterStart(0.5)), 10000u);
}

TEST_F(MusicTest, CorpusXmPlaysAsModuleToItsEnd)
{
    // Silent by its content (see squareWaveXm), but loaded, played and ended.
    ASSERT_TRUE(play((corpus / "openmpt_test.xm").string()));
    m_music.update();
    EXPECT_EQ(m_music.musicPlaying(), moduleMusic);
    ASSERT_TRUE(eventually([this] { return !m_music.trackRunning(); }));
    m_music.update();
    EXPECT_EQ(m_music.musicPlaying(), musicStopped);
}

// --- modules: musicPlaying follows the module; stop releases it ---

TEST_F(MusicTest, ModuleThatEndsByItselfIsReleasedByStop)
{
    ASSERT_TRUE(play((corpus / "openmpt_test.mod").string()));
    EXPECT_EQ(m_music.musicPlaying(), musicStopped) << "a module counts as playing from the first tick";
    m_music.update();
    EXPECT_EQ(m_music.musicPlaying(), moduleMusic);

    ASSERT_TRUE(eventually([this] { return !m_music.trackRunning(); }));
    m_music.update();
    EXPECT_EQ(m_music.musicPlaying(), musicStopped);
    m_music.update();
    EXPECT_EQ(m_music.musicPlaying(), musicStopped);
    EXPECT_NE(openChannels(), 0);

    m_music.stopMusic();
    EXPECT_EQ(openChannels(), 0);
}

TEST_F(MusicTest, ModuleStoppedBeforeItsFirstTickStops)
{
    ASSERT_TRUE(play((corpus / "openmpt_test.s3m").string()));
    m_music.stopMusic();
    EXPECT_FALSE(m_music.trackRunning());
    EXPECT_EQ(openChannels(), 0);
    m_music.update();
    EXPECT_EQ(m_music.musicPlaying(), musicStopped);
}

// --- MIDI and MP3 play once; one stream at a time ---

TEST_F(MusicTest, Mp3PlaysOnceToItsEnd)
{
    ASSERT_TRUE(play((corpus / "tinytag_cbr.mp3").string()));
    ASSERT_TRUE(m_capture.waitForSound());
    ASSERT_TRUE(eventually([this] { return !m_music.trackRunning(); }));
    EXPECT_EQ(m_music.musicPlaying(), streamMusic);
    // The device goes on, silent: nothing restarts the file. The buffers the
    // mixer filled before the track ended may still reach the capture, so
    // the silence is looked for past half a second of them.
    const std::size_t settled = m_capture.size() + secondBytes(2) / 2;
    ASSERT_TRUE(m_capture.waitFor(settled + secondBytes(2)));
    EXPECT_EQ(test::loudSamples(m_capture.samples(settled, secondBytes(2) / 2)), 0u);
}

TEST_F(MusicTest, Mp3PlayedTwiceLeavesOneStream)
{
    const std::string mp3 = (corpus / "tinytag_vbr_xing_header.mp3").string();
    ASSERT_TRUE(play(mp3));
    const auto once = soundAfterStart(1.0);
    ASSERT_FALSE(once.empty());
    // Each play opens the device afresh, so the capture now holds the second
    // play alone; two streams layered would be louder than one.
    ASSERT_TRUE(play(mp3));
    const auto again = soundAfterStart(1.0);
    ASSERT_EQ(again.size(), once.size());
    EXPECT_NEAR(test::rms(again) / test::rms(once), 1.0, 0.1);
}

TEST_F(MusicTest, ModuleAfterMp3Plays)
{
    ASSERT_TRUE(play((corpus / "tinytag_vbr_xing_header.mp3").string()));
    ASSERT_TRUE(play((corpus / "libxmp_it_sample_porta.it").string()));
    m_music.update();
    EXPECT_EQ(m_music.musicPlaying(), moduleMusic);
    EXPECT_EQ(openChannels(), 1) << "the module's own description, not the MP3's stereo";
    EXPECT_GT(test::loudSamples(soundAfterStart(0.5)), 1000u);
}

// --- mono and stereo ---

struct OutputCase {
    const char* name;
    bool stereo;
    std::uint16_t format;
    int channels;
};

class MusicOutputTest : public MusicTest, public ::testing::WithParamInterface<OutputCase> {};

TEST_P(MusicOutputTest, ModuleOpensTheDescribedDevice)
{
    m_music.setStereoOutput(GetParam().stereo);
    EXPECT_EQ(m_music.audioDescription(), (AudioDescription{65535, GetParam().format, 44100}));
    ASSERT_TRUE(play((corpus / "openmpt_test.mod").string()));
    int rate = 0;
    Uint16 format = 0;
    int channels = 0;
    ASSERT_NE(Mix_QuerySpec(&rate, &format, &channels), 0);
    EXPECT_EQ(rate, 44100);
    EXPECT_EQ(channels, GetParam().channels);
    EXPECT_GT(test::loudSamples(soundAfterStart(0.3)), 1000u);
}

INSTANTIATE_TEST_SUITE_P(Output, MusicOutputTest,
                         ::testing::Values(OutputCase{"mono", false, monoFormat, 1},
                                           OutputCase{"stereo", true, stereoFormat, 2}),
                         [](const ::testing::TestParamInfo<OutputCase>& row) { return std::string(row.param.name); });

TEST_F(MusicTest, MonoUntilStereoIsChosen)
{
    EXPECT_FALSE(m_music.stereoOutput());
    EXPECT_EQ(m_music.audioDescription().format, monoFormat);
}

// --- the extension decides ---

struct KindCase {
    const char* name;
    const char* source; // corpus file, or "" for the generated XM
    const char* copyName;
    int stateBeforeTick;
    int stateAfterTick;
};

class MusicKindTest : public MusicTest, public ::testing::WithParamInterface<KindCase> {};

TEST_P(MusicKindTest, ExtensionDecides)
{
    const KindCase& row = GetParam();
    const std::string path = *row.source ? copyAs(corpus / row.source, row.copyName) : writeFile(row.copyName, squareWaveXm());
    std::string text = path;
    EXPECT_TRUE(m_music.playMusic(text)) << m_music.lastFailure();
    EXPECT_EQ(m_music.musicPlaying(), row.stateBeforeTick);
    m_music.update();
    EXPECT_EQ(m_music.musicPlaying(), row.stateAfterTick);
    EXPECT_TRUE(m_ui.events().empty());
}

INSTANTIATE_TEST_SUITE_P(Kinds, MusicKindTest,
                         ::testing::Values(KindCase{"midiInCapitals", "bach_format0.mid", "BACH.MID", streamMusic, streamMusic},
                                           KindCase{"mp3InCapitals", "tinytag_cbr.mp3", "TUNE.Mp3", streamMusic, streamMusic},
                                           KindCase{"xmIsModule", "", "tune.xm", musicStopped, moduleMusic},
                                           KindCase{"noExtensionIsModule", "", "tune", musicStopped, moduleMusic},
                                           KindCase{"modWithoutExtensionIsModule", "openmpt_test.mod", "TUNE", musicStopped, moduleMusic}),
                         [](const ::testing::TestParamInfo<KindCase>& row) { return std::string(row.param.name); });

// --- which file plays, and what is said ---

TEST_F(MusicTest, ShortPathIsIgnoredQuietly)
{
    for (std::string path : {std::string(), std::string("x")}) {
        EXPECT_FALSE(m_music.playMusic(path));
        EXPECT_EQ(m_music.musicPlaying(), musicStopped);
    }
    EXPECT_TRUE(m_ui.events().empty());
    EXPECT_EQ(openChannels(), 0);
}

TEST_F(MusicTest, ShortPathLeavesMusicPlaying)
{
    ASSERT_TRUE(play((corpus / "tinytag_vbr_xing_header.mp3").string()));
    std::string path = "x";
    EXPECT_FALSE(m_music.playMusic(path));
    EXPECT_TRUE(m_music.trackRunning());
}

struct MovedCase {
    const char* name;
    const char* stored; // the path the scene keeps
    const char* onDisk; // the file's name in the scene's folder
};

class MusicMovedTest : public MusicTest, public ::testing::WithParamInterface<MovedCase> {};

TEST_P(MusicMovedTest, PlaysFromTheScenesFolder)
{
    copyAs(corpus / "openmpt_test.mod", GetParam().onDisk);
    m_sceneFolder = (m_folder / "").string();
    std::string path = GetParam().stored;
    ASSERT_TRUE(m_music.playMusic(path)) << m_music.lastFailure();
    EXPECT_EQ(path, m_sceneFolder + std::string(base::fileName(GetParam().stored)));
    EXPECT_GT(test::loudSamples(soundAfterStart(0.3)), 1000u);
    EXPECT_TRUE(m_ui.events().empty());
}

INSTANTIATE_TEST_SUITE_P(Moved, MusicMovedTest,
                         ::testing::Values(MovedCase{"windowsPath", "C:\\Scenes\\Old\\song.mod", "song.mod"},
                                           MovedCase{"linuxPath", "/nowhere/any/song.mod", "song.mod"},
                                           MovedCase{"otherCase", "D:\\MUSIC\\SONG.MOD", "song.mod"}),
                         [](const ::testing::TestParamInfo<MovedCase>& row) { return std::string(row.param.name); });

TEST_F(MusicTest, SceneFolderWithoutSeparator)
{
    copyAs(corpus / "openmpt_test.mod", "song.mod");
    m_sceneFolder = m_folder.string();
    std::string path = "/nowhere/song.mod";
    EXPECT_TRUE(m_music.playMusic(path)) << m_music.lastFailure();
    EXPECT_EQ(path, (m_folder / "song.mod").string());
}

struct MissingCase {
    const char* name;
    bool playerMode;
    bool message;
};

class MusicMissingTest : public MusicTest, public ::testing::WithParamInterface<MissingCase> {};

TEST_P(MusicMissingTest, MissingFileIsReportedInTheEditorOnly)
{
    ASSERT_TRUE(play((corpus / "tinytag_vbr_xing_header.mp3").string()));
    m_playerMode = GetParam().playerMode;
    m_sceneFolder = "/scenes/";
    std::string path = "/old/gone.xm";
    EXPECT_FALSE(m_music.playMusic(path));
    EXPECT_EQ(path, "/scenes/gone.xm");
    const std::vector<std::string> expected =
        GetParam().message ? std::vector<std::string>{"Sound file '/scenes/gone.xm' does not exist!"} : std::vector<std::string>{};
    EXPECT_EQ(m_ui.texts(UiEventKind::Message), expected);
    EXPECT_TRUE(m_music.trackRunning()) << "a missing file stops nothing";
}

INSTANTIATE_TEST_SUITE_P(Missing, MusicMissingTest,
                         ::testing::Values(MissingCase{"editor", false, true}, MissingCase{"player", true, false}),
                         [](const ::testing::TestParamInfo<MissingCase>& row) { return std::string(row.param.name); });

// --- without an audio device ---

TEST_F(MusicTest, NoDeviceMeansNoMusicAndNoMessage)
{
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    std::string missing = "/old/gone.mid";
    EXPECT_FALSE(m_music.playMusic(missing));
    std::string mp3 = (corpus / "tinytag_cbr.mp3").string();
    EXPECT_FALSE(m_music.playMusic(mp3));
    EXPECT_EQ(m_music.lastFailure(), "no audio device");
    EXPECT_EQ(m_music.musicPlaying(), musicStopped);
    EXPECT_TRUE(m_ui.events().empty());
    EXPECT_EQ(missing, "/old/gone.mid") << "nothing is looked up without a device";
    m_music.update();
    m_music.stopMusic();

    // A device that turns up later is used.
    test::useDiskAudio(m_folder / "device.raw");
    EXPECT_TRUE(play(mp3));
}

} // namespace
} // namespace tessarine::music
