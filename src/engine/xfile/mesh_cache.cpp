#include "engine/xfile/mesh_cache.h"

#include "engine/material.h"

#include <sys/stat.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <functional>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

namespace tessarine::engine::xfile {
namespace {

namespace fs = std::filesystem;

// Coarser than any clock a Linux file system stamps with (FAT's is 2 s).
constexpr std::int64_t sameTick = std::int64_t{2'000'000'000};

std::int64_t nanoseconds(const timespec& time)
{
    // The product needs 64 bits: 1,700,000,000 s gives 1.7e18, under the limit of about 9.2e18.
    return std::int64_t{time.tv_sec} * 1'000'000'000 + time.tv_nsec;
}

std::size_t contentHash(const std::vector<std::uint8_t>& bytes)
{
    return std::hash<std::string_view>{}(
        std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

std::size_t bytesOf(const MeshBuilder& mesh)
{
    std::size_t bytes = sizeof(MeshBuilder) + mesh.vertexCount() * (sizeof(Vector3) + sizeof(glm::vec2))
                        + mesh.vertexColors().size() * (sizeof(Color) + 1) + mesh.normalCount() * sizeof(Vector3)
                        + mesh.faceCount() * (sizeof(FaceCorners) + sizeof(std::uint32_t))
                        + mesh.lookCount() * sizeof(FaceLook);
    for (std::size_t f = 0; f < mesh.faceCount(); ++f) {
        // A face with more corners than fit in place is charged for an array of all its corners,
        // on top of the FaceCorners counted above.
        const std::size_t corners = mesh.faceCorners(f).size();
        if (corners > FaceCorners::inPlace)
            bytes += corners * sizeof(FaceCorner);
    }
    return bytes;
}

} // namespace

struct MeshCache::Entry {
    // Where the faces of a look take their material and texture from in a
    // copy: 1 + its index in `materials` and in `asked`, or 0 for none.
    struct LookSource {
        std::uint32_t material = 0;
        std::uint32_t texture = 0;
    };

    std::string path;
    std::uintmax_t size = 0;
    std::int64_t modified = 0; // nanoseconds since the epoch
    std::int64_t read = 0;     // when the content was last seen to be this
    std::size_t hash = 0;
    // The parse, its looks as the file gives them. Copies share its
    // geometry and faces and fill in looks of their own.
    MeshBuilderPtr mesh;
    std::vector<MaterialPtr> materials; // the file's, each once
    std::vector<TexturePtr> asked;      // stand-ins named as the file names them, in the order the parse asked
    std::vector<LookSource> sources;    // one per entry of the parse's looks
    std::size_t bytes = 0;

    // Modified at 10.0 s and read at 11.5 s is racy (1.5 s is under 2 s); read at 12.0 s it is
    // not. A modification time in the future gives a negative difference and counts as racy too.
    bool racy() const { return read - modified < sameTick; }

    void findSources()
    {
        sources.resize(mesh->lookCount());
        for (std::size_t l = 0; l < mesh->lookCount(); ++l) {
            const FaceLook& look = mesh->look(l);
            if (look.material) {
                const auto known = std::find(materials.begin(), materials.end(), look.material);
                // Computed before the push, which may invalidate `known`: with two materials
                // listed, a new one gives 2 + 1 = 3, matching the index 2 it is about to get.
                sources[l].material = static_cast<std::uint32_t>(known - materials.begin()) + 1;
                if (known == materials.end())
                    materials.push_back(look.material);
            }
            if (look.texture) {
                const auto standIn = std::find(asked.begin(), asked.end(), look.texture);
                // A texture that did not come through the recording callback keeps source 0, so
                // copies get none for it.
                if (standIn != asked.end())
                    sources[l].texture = static_cast<std::uint32_t>(standIn - asked.begin()) + 1;
            }
        }
    }

    MeshBuilderPtr copy(const TextureCallback& loadTexture, FileMaterials fileMaterials) const
    {
        // Slot 0 holds the null that a source of 0 picks, so real textures start at 1. The loader
        // is called once per recorded ask, repeated names included.
        std::vector<TexturePtr> textures{nullptr};
        for (const TexturePtr& standIn : asked)
            textures.push_back(loadTexture ? loadTexture(standIn->name()) : nullptr);
        // Starts out all null, so leaving the materials out needs no case of its own when the
        // looks are set.
        std::vector<MaterialPtr> own(materials.size() + 1);
        if (fileMaterials == FileMaterials::copied) {
            for (std::size_t m = 0; m < materials.size(); ++m)
                own[m + 1] = std::make_shared<Material>(*materials[m]);
        }
        MeshBuilderPtr copied = mesh->clone();
        for (std::size_t l = 0; l < sources.size(); ++l)
            copied->setLook(l, own[sources[l].material], textures[sources[l].texture]);
        return copied;
    }
};

MeshCache::MeshCache(std::size_t byteBudget) : m_budget(byteBudget) {}

MeshCache::~MeshCache() = default;

// The hit and miss counts are left running.
void MeshCache::clear()
{
    m_byPath.clear();
    m_entries.clear();
    m_bytes = 0;
}

void MeshCache::setByteBudget(std::size_t byteBudget)
{
    m_budget = byteBudget;
    keepWithinBudget();
}

void MeshCache::keepWithinBudget()
{
    // The total is the sum of the entries' bytes, so it is 0 once the list is empty, and the loop
    // ends before std::prev could be taken on an empty list.
    while (m_bytes > m_budget)
        drop(std::prev(m_entries.end()));
}

void MeshCache::drop(Entries::iterator entry)
{
    m_bytes -= entry->bytes;
    // Must come before the list erase, which destroys the path used as the key here.
    m_byPath.erase(entry->path);
    m_entries.erase(entry);
}

base::Result<MeshBuilderPtr> MeshCache::load(const std::string& path, const TextureCallback& loadTexture,
                                             FileMaterials materials)
{
    std::error_code error;
    // Normalising works on the text alone: "a/../b.x" and "b.x" share an entry, while a symbolic
    // link to the file gets one of its own.
    const std::string key = fs::absolute(path, error).lexically_normal().string();
    Entry fresh;
    fresh.path = error ? path : key;
    // One look at the file for both: a scene asks once for every object.
    struct stat file {};
    if (::stat(path.c_str(), &file) != 0 || !S_ISREG(file.st_mode)) {
        // Not a file to keep: the reader says why it cannot be read.
        auto mesh = MeshBuilder::create();
        LoadOptions options;
        options.loadTexture = loadTexture;
        if (base::Status loaded = loadXFileIntoMeshBuilder(path, *mesh, options); !loaded)
            return base::fail(loaded.message());
        return mesh;
    }
    fresh.size = static_cast<std::uintmax_t>(file.st_size);
    fresh.modified = nanoseconds(file.st_mtim);
    // Taken before the content is read, so the stamp can be early but not late; an early one
    // merely makes racy() hold for longer.
    timespec now {};
    clock_gettime(CLOCK_REALTIME, &now);
    fresh.read = nanoseconds(now);

    std::vector<std::uint8_t> bytes;
    if (const auto found = m_byPath.find(fresh.path); found != m_byPath.end()) {
        const Entries::iterator entry = found->second;
        bool same = entry->size == fresh.size && entry->modified == fresh.modified;
        if (same && entry->racy()) {
            base::Result<std::vector<std::uint8_t>> read = readXFileBytes(path);
            if (!read)
                return read.error();
            bytes = std::move(*read);
            same = contentHash(bytes) == entry->hash;
            // Moves the stamp forward: modified at 10.0 s, read at 11.0 s and confirmed at 13.0 s,
            // the file is now 3 s old, and later hits need no reading.
            if (same)
                entry->read = fresh.read;
        }
        if (same) {
            ++m_counts.hits;
            // Splicing relinks the node without moving it, so the iterator stored in the path map
            // stays valid.
            m_entries.splice(m_entries.begin(), m_entries, entry);
            return entry->copy(loadTexture, materials);
        }
        // Dropped before the parse, so a failing parse leaves no outdated entry, and the emplace
        // below, which would not replace an existing key, finds the path free.
        drop(entry);
    }

    ++m_counts.misses;
    // Content already read for the hash comparison is used again.
    if (bytes.empty()) {
        base::Result<std::vector<std::uint8_t>> read = readXFileBytes(path);
        if (!read)
            return read.error();
        bytes = std::move(*read);
    }
    fresh.hash = contentHash(bytes);
    fresh.mesh = MeshBuilder::create();
    LoadOptions options;
    // The pointer returned is the one recorded, which lets findSources match looks to asks by
    // identity. The lambda refers to fresh.asked, so the parse must be over before `fresh` is
    // moved.
    options.loadTexture = [&asked = fresh.asked](const std::string& name) {
        auto standIn = std::make_shared<Texture>(0, 0, std::vector<std::uint32_t>{});
        standIn->setName(name);
        return asked.emplace_back(std::move(standIn));
    };
    if (base::Status loaded = loadXFileIntoMeshBuilder(base::ByteView(bytes), *fresh.mesh, options); !loaded)
        return base::fail(loaded.message());
    fresh.findSources();
    fresh.bytes = bytesOf(*fresh.mesh) + fresh.sources.size() * sizeof(Entry::LookSource);
    // Made while `fresh` is still whole, since it is moved into the list below, and needed even
    // when the parse is too large to keep.
    MeshBuilderPtr copied = fresh.copy(loadTexture, materials);
    if (fresh.bytes > m_budget)
        return copied;
    m_bytes += fresh.bytes;
    m_entries.push_front(std::move(fresh));
    m_byPath.emplace(m_entries.front().path, m_entries.begin());
    // The new entry fits the budget by itself and stands at the front, so trimming from the back
    // stops at it at the latest.
    keepWithinBudget();
    return copied;
}

} // namespace tessarine::engine::xfile
