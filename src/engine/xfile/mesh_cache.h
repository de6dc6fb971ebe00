#pragma once
// MeshCache: X files parsed once and handed out to every object that shows
// them. A scene of hundreds of objects mostly shows a handful of meshes, and
// the parse is nearly all of its load, while copying a builder is cheap.
// What an object changes (scale, colours, materials, textures) it changes
// on its own copy, so a kept parse holds only what the file says. Each copy
// gets materials of its own, and the file's textures are asked for again,
// in the order a parse asks, since the texture loader has state of its own
// (the scene's shared textures, the messages it shows).
//
// A file is known by its path, size and modification time. A file written
// again within one tick of the file system's clock keeps its time, so while
// the time stored lies that close to when it was last read the content is
// compared too.
//
// Parses are dropped least recently used first once their bytes pass the
// budget; one larger than the whole budget is handed out but not kept.

#include "base/result.h"
#include "engine/mesh_builder.h"
#include "engine/xfile/x_file_reader.h"

#include <cstddef>
#include <cstdint>
#include <list>
#include <string>
#include <unordered_map>

namespace tessarine::engine::xfile {

struct MeshCacheCounts {
    std::uint64_t hits = 0;
    std::uint64_t misses = 0;
};

class MeshCache {
public:
    static constexpr std::size_t defaultByteBudget = std::size_t{128} << 20;

    explicit MeshCache(std::size_t byteBudget = defaultByteBudget);
    ~MeshCache();
    MeshCache(const MeshCache&) = delete;
    MeshCache& operator=(const MeshCache&) = delete;

    // Every mesh of the X file at `path` in a new builder of its own, as
    // loadXFileIntoMeshBuilder appends them to an empty one. A caller that
    // gives every face a material of its own right away leaves the file's
    // out: each would be made only to be released.
    enum class FileMaterials { copied, leftOut };
    base::Result<MeshBuilderPtr> load(const std::string& path, const TextureCallback& loadTexture,
                                      FileMaterials materials = FileMaterials::copied);

    // A smaller budget drops what no longer fits at once; 0 keeps nothing.
    void setByteBudget(std::size_t byteBudget);
    std::size_t byteBudget() const { return m_budget; }
    std::size_t bytes() const { return m_bytes; }
    std::size_t files() const { return m_entries.size(); }
    const MeshCacheCounts& counts() const { return m_counts; }
    void clear();

private:
    struct Entry;
    using Entries = std::list<Entry>;

    void drop(Entries::iterator entry);
    void keepWithinBudget();

    std::size_t m_budget;
    std::size_t m_bytes = 0;
    MeshCacheCounts m_counts;
    Entries m_entries; // the most recently used first
    std::unordered_map<std::string, Entries::iterator> m_byPath;
};

} // namespace tessarine::engine::xfile
