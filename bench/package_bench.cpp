// Making and unpacking a package of about 50 MB: the scene of a show whose
// objects are real meshes of the corpus (copied many times over, with their
// textures), an AVI written with libavcodec, module music, and filler files
// that zlib can and cannot shrink. Each step is timed against zlib's own
// one-shot compress and uncompress of the same plain bytes (the body's
// layout and its 1000 zero bytes), and the peak resident memory it added is
// read from the kernel's high-water mark, reset before each step. Unpacking
// makes and writes every file; uncompress only fills memory, but also sums
// the stream, which the player's reader, stopping at the end of its layout,
// has no use for.
//
// usage: package_bench [RUNS]

#include "base/recording_user_interface.h"
#include "player/package_builder.h"
#include "player/package_format.h"
#include "player/package_reader.h"
#include "scene/material_record.h"
#include "storage/scene_file.h"
#include "video_test_clip.h"

#include <malloc.h> // Required for: malloc_trim()
#include <zlib.h>

#include <stdlib.h> // Required for: mkdtemp()

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace tessarine::player {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr std::size_t megabyte = std::size_t{1} << 20;
constexpr int meshCopies = 8;
constexpr int randomFiles = 10;
constexpr int textFiles = 21;

double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// The kernel's peak of resident memory starts again from what is resident
// now, with the heap's free pages given back first.
void resetPeak()
{
    ::malloc_trim(0);
    std::ofstream("/proc/self/clear_refs") << "5";
}

long statusKilobytes(const char* field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(field, 0) == 0)
            return std::atol(line.c_str() + std::char_traits<char>::length(field));
    }
    return 0;
}

void writeInPieces(const fs::path& path, std::size_t size, const std::function<void(base::Bytes&)>& fill)
{
    std::ofstream out(path, std::ios::binary);
    base::Bytes piece(megabyte);
    for (std::size_t done = 0; done < size; done += piece.size()) {
        fill(piece);
        out.write(reinterpret_cast<const char*>(piece.data()), static_cast<std::streamsize>(piece.size()));
    }
}

// Everything the show carries, in `folder`; answers the object files.
std::vector<std::string> writeContent(const fs::path& folder)
{
    std::vector<std::string> objects;
    const fs::path meshes = fs::path(TESSARINE_CORPUS) / "x" / "dxsdk";
    for (const fs::directory_entry& entry : fs::directory_iterator(meshes)) {
        const fs::path name = entry.path().filename();
        if (name.extension() != ".x") {
            fs::copy_file(entry.path(), folder / name); // the meshes' textures, found beside them
            continue;
        }
        for (int copy = 0; copy < meshCopies; ++copy) {
            const fs::path to = folder / (std::to_string(copy) + "_" + name.string());
            fs::copy_file(entry.path(), to);
            objects.push_back(to.string());
        }
    }
    std::mt19937_64 random(7);
    for (int i = 0; i < randomFiles; ++i) {
        const fs::path path = folder / ("noise" + std::to_string(i) + ".bin");
        writeInPieces(path, megabyte, [&](base::Bytes& piece) {
            std::generate(piece.begin(), piece.end(), [&] { return static_cast<std::uint8_t>(random()); });
        });
        objects.push_back(path.string());
    }
    static constexpr const char* words[] = {"frame ", "mesh ", "light ", "0.25;", "texture ", "key ", "-1.5;\n"};
    for (int i = 0; i < textFiles; ++i) {
        const fs::path path = folder / ("notes" + std::to_string(i) + ".txt");
        writeInPieces(path, megabyte, [&](base::Bytes& piece) {
            std::size_t at = 0;
            while (at < piece.size()) {
                const std::string_view word = words[random() % std::size(words)];
                for (std::size_t k = 0; k < word.size() && at < piece.size(); ++k)
                    piece[at++] = static_cast<std::uint8_t>(word[k]);
            }
        });
        objects.push_back(path.string());
    }
    engine::quietVideoLog();
    const std::string clip = (folder / "clip.avi").string();
    if (const base::Status written = engine::writeTestClip(clip, {320, 240, 25, 250, 25}); !written)
        std::fprintf(stderr, "package_bench: %s\n", written.message().c_str());
    objects.push_back(clip);
    return objects;
}

std::string writeScene(const fs::path& folder, const std::vector<std::string>& objects)
{
    storage::SceneFileContent content;
    int slot = 0;
    for (const std::string& object : objects) {
        storage::SceneFileObject placed;
        scene::MaterialRecord material;
        material.emissive = 0x808080;
        placed.record.material = scene::encodeMaterialRecord(material);
        placed.record.fileName = object;
        placed.record.position = {static_cast<float>(slot % 10), 10.0f, -30.0f};
        content.objects.emplace(slot++, placed);
    }
    const std::string path = (folder / "show.tss").string();
    const base::Bytes bytes = storage::encodeSceneFile(content);
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
    return path;
}

struct Step {
    double seconds = 1e9; // the best of the runs
    long peakKilobytes = 0;
};

template <typename Run>
bool measure(Step& step, Run run)
{
    resetPeak();
    const long before = statusKilobytes("VmRSS:");
    const Clock::time_point start = Clock::now();
    if (!run())
        return false;
    step.seconds = std::min(step.seconds, secondsSince(start));
    step.peakKilobytes = std::max(step.peakKilobytes, statusKilobytes("VmHWM:") - before);
    return true;
}

void print(const char* name, const Step& ours, double zlibSeconds, const char* zlibName, double plainMegabytes)
{
    std::printf("%-8s %7.3f s %7.1f MB/s   zlib %-10s %7.3f s %7.1f MB/s   ratio %.2f   peak RSS +%.1f MB\n", name,
                ours.seconds, plainMegabytes / ours.seconds, zlibName, zlibSeconds, plainMegabytes / zlibSeconds,
                zlibSeconds / ours.seconds, static_cast<double>(ours.peakKilobytes) / 1024.0);
}

// The body's plain layout and its zero bytes, as zlib is given them.
base::Bytes plainBytesOf(const fs::path& module)
{
    std::ifstream in(module, std::ios::binary);
    const base::Bytes file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const base::Result<BodyLocation> location = findPackageBody(file);
    if (!location)
        return {};
    const base::ByteView body = base::ByteView(file).subspan(location->offset, location->size);
    const base::Result<PackageBody> parsed = PackageBody::parseCompressed(body);
    if (!parsed)
        return {};
    base::Bytes plain = parsed->container().serialize();
    plain.resize(plain.size() + 1000, 0);
    return plain;
}

int run(int runs)
{
    std::string pattern = (fs::temp_directory_path() / "package-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr)
        return 1;
    const fs::path root = pattern;
    const fs::path content = root / "content";
    const fs::path temp = root / "temp";
    fs::create_directories(content);
    fs::create_directories(temp);

    SceneList scenes;
    (void)scenes.add(writeScene(content, writeContent(content)));
    ListSettings settings;
    settings.showName = "Bench";
    settings.authorInfoFile = (content / "about.txt").string();
    std::ofstream(settings.authorInfoFile) << "Tessarine's package benchmark\n";
    settings.soundFile = (content / "tune.mod").string();
    fs::copy_file(fs::path(TESSARINE_CORPUS) / "music" / "openmpt_test.mod", settings.soundFile);
    const PackageSources sources{TESSARINE_PROGRAM_FOLDER, "", {}};
    const fs::path module = root / "bench.ss";

    const auto build = [&] {
        base::RecordingUserInterface ui;
        if (makeModuleFile(module, scenes, settings, sources, ui))
            return true;
        for (const std::string& text : ui.texts(base::UiEventKind::Message))
            std::fprintf(stderr, "package_bench: %s\n", text.c_str());
        return false;
    };
    std::size_t files = 0;
    const auto extract = [&] {
        const base::Result<LoadedPackage> loaded = loadPackage(module, temp.string() + "/", false);
        if (!loaded) {
            std::fprintf(stderr, "package_bench: %s\n", loaded.error().message.c_str());
            return false;
        }
        files = loaded->extracted.size();
        return true;
    };
    if (!build())
        return 1;
    const base::Bytes plain = plainBytesOf(module);
    if (plain.empty())
        return 1;

    // Turn about with zlib alone on the same bytes, memory to memory, so a
    // machine busy at one moment slows both alike.
    Step ours[2];
    double zlibSeconds[2] = {1e9, 1e9};
    uLongf packedSize = compressBound(static_cast<uLong>(plain.size()));
    base::Bytes packed(packedSize);
    base::Bytes unpacked(plain.size());
    for (int i = 0; i < runs; ++i) {
        if (!measure(ours[0], build))
            return 1;
        packedSize = compressBound(static_cast<uLong>(plain.size()));
        Clock::time_point start = Clock::now();
        compress(packed.data(), &packedSize, plain.data(), static_cast<uLong>(plain.size()));
        zlibSeconds[0] = std::min(zlibSeconds[0], secondsSince(start));
        if (!measure(ours[1], extract))
            return 1;
        // Emptied outside the timing: freeing the files' pages is no part of unpacking.
        fs::remove_all(temp);
        fs::create_directories(temp);
        uLongf unpackedSize = static_cast<uLong>(unpacked.size());
        start = Clock::now();
        uncompress(unpacked.data(), &unpackedSize, packed.data(), packedSize);
        zlibSeconds[1] = std::min(zlibSeconds[1], secondsSince(start));
    }

    const double plainMegabytes = static_cast<double>(plain.size()) / static_cast<double>(megabyte);
    std::printf("package of %zu files: %.1f MB plain, %.1f MB compressed, %d runs, best of each\n", files,
                plainMegabytes, static_cast<double>(fs::file_size(module)) / static_cast<double>(megabyte), runs);
    print("build", ours[0], zlibSeconds[0], "compress", plainMegabytes);
    print("extract", ours[1], zlibSeconds[1], "uncompress", plainMegabytes);
    fs::remove_all(root);
    return 0;
}

} // namespace
} // namespace tessarine::player

int main(int argc, char** argv)
{
    // Options meant for the other benchmarks of a run (--benchmark_filter=...) are not ours.
    const bool given = argc > 1 && argv[1][0] != '-';
    const int runs = given ? std::max(1, std::atoi(argv[1])) : 3;
    return tessarine::player::run(runs);
}
