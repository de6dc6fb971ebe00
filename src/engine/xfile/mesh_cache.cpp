#include "engine/xfile/mesh_cache.h"

#include "engine/material.h"

#include <chrono>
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
constexpr auto sameTick = std::chrono::seconds(2);

std::size_t contentHash(const std::vector<std::uint8_t>& bytes)
{
    return std::hash<std::string_view>{}(
        std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

std::size_t bytesOf(const MeshBuilder& mesh)
{
    std::size_t bytes = sizeof(MeshBuilder) + mesh.vertexCount() * (sizeof(Vector3) + sizeof(glm::vec2))
                        + mesh.vertexColors().size() * (sizeof(Color) + 1) + mesh.normalCount() * sizeof(Vector3);
    for (const Face& face : mesh.faces())
        bytes += sizeof(Face) + face.corners.size() * sizeof(FaceCorner);
    return bytes;
}

} // namespace

struct MeshCache::Entry {
    std::string path;
    std::uintmax_t size = 0;
    fs::file_time_type modified;
    fs::file_time_type read; // when the content was last seen to be this
    std::size_t hash = 0;
    // Its faces hold the file's materials and, for each texture the parse
    // asked for, a stand-in named as the file names it.
    MeshBuilderPtr mesh;
    std::vector<TexturePtr> asked; // in the order the parse asked
    std::size_t bytes = 0;

    bool racy() const { return read - modified < sameTick; }

    MeshBuilderPtr copy(const TextureCallback& loadTexture) const
    {
        std::vector<TexturePtr> textures(asked.size());
        for (std::size_t i = 0; i < asked.size(); ++i)
            textures[i] = loadTexture ? loadTexture(asked[i]->name()) : nullptr;
        std::vector<std::pair<const Material*, MaterialPtr>> materials;
        const auto ownMaterial = [&materials](const MaterialPtr& kept) -> MaterialPtr {
            if (!kept)
                return nullptr;
            for (const auto& [from, to] : materials) {
                if (from == kept.get())
                    return to;
            }
            return materials.emplace_back(kept.get(), std::make_shared<Material>(*kept)).second;
        };
        MeshBuilderPtr copied = mesh->clone();
        for (std::size_t f = 0; f < copied->faceCount(); ++f) {
            const Face& face = copied->face(f);
            TexturePtr texture;
            for (std::size_t i = 0; i < asked.size() && face.texture; ++i) {
                if (face.texture == asked[i])
                    texture = textures[i];
            }
            copied->setFaceLook(f, ownMaterial(face.material), texture);
        }
        return copied;
    }
};

MeshCache::MeshCache(std::size_t byteBudget) : m_budget(byteBudget) {}

MeshCache::~MeshCache() = default;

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
    while (m_bytes > m_budget)
        drop(std::prev(m_entries.end()));
}

void MeshCache::drop(Entries::iterator entry)
{
    m_bytes -= entry->bytes;
    m_byPath.erase(entry->path);
    m_entries.erase(entry);
}

base::Result<MeshBuilderPtr> MeshCache::load(const std::string& path, const TextureCallback& loadTexture)
{
    std::error_code error;
    const std::string key = fs::absolute(path, error).lexically_normal().string();
    Entry fresh;
    fresh.path = error ? path : key;
    fresh.size = fs::file_size(path, error);
    if (!error)
        fresh.modified = fs::last_write_time(path, error);
    if (error) {
        // Not a file to keep: the reader says why it cannot be read.
        auto mesh = MeshBuilder::create();
        LoadOptions options;
        options.loadTexture = loadTexture;
        if (base::Status loaded = loadXFileIntoMeshBuilder(path, *mesh, options); !loaded)
            return base::fail(loaded.message());
        return mesh;
    }
    fresh.read = fs::file_time_type::clock::now();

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
            if (same)
                entry->read = fresh.read;
        }
        if (same) {
            ++m_counts.hits;
            m_entries.splice(m_entries.begin(), m_entries, entry);
            return entry->copy(loadTexture);
        }
        drop(entry);
    }

    ++m_counts.misses;
    if (bytes.empty()) {
        base::Result<std::vector<std::uint8_t>> read = readXFileBytes(path);
        if (!read)
            return read.error();
        bytes = std::move(*read);
    }
    fresh.hash = contentHash(bytes);
    fresh.mesh = MeshBuilder::create();
    LoadOptions options;
    options.loadTexture = [&asked = fresh.asked](const std::string& name) {
        auto standIn = std::make_shared<Texture>(0, 0, std::vector<std::uint32_t>{});
        standIn->setName(name);
        return asked.emplace_back(std::move(standIn));
    };
    if (base::Status loaded = loadXFileIntoMeshBuilder(base::ByteView(bytes), *fresh.mesh, options); !loaded)
        return base::fail(loaded.message());
    fresh.bytes = bytesOf(*fresh.mesh);
    MeshBuilderPtr copied = fresh.copy(loadTexture);
    if (fresh.bytes > m_budget)
        return copied;
    m_bytes += fresh.bytes;
    m_entries.push_front(std::move(fresh));
    m_byPath.emplace(m_entries.front().path, m_entries.begin());
    keepWithinBudget();
    return copied;
}

} // namespace tessarine::engine::xfile
