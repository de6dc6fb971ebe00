#pragma once
// The scene's procedural textures: 20 slots of TextureGenerator, filled from
// the first and kept without gaps (deleting moves the later ones down), the
// per-frame update, the ids objects refer to them by, and their block in
// scene files. The host must outlive this: ending a generator calls into it.
//
// The scene-file block (containers in the plain layout, n = 0 .. N-1 for the
// N generators in slot order):
//   key 0: a container whose key n holds generator n's instance data
//   key 1: a container whose key n holds generator n's 108-byte record
// An instance without "pGetData" keeps an empty data block, so it still
// loads, as a new instance of its library.

#include "base/little_endian.h"
#include "base/result.h"
#include "engine/texture.h"
#include "plugins/plugin_host.h"
#include "plugins/texture_generator.h"

#include <tessarine/plugin.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace tessarine::plugins {

class TextureGenerators {
public:
    static constexpr std::size_t slotCount = 20;
    static constexpr std::int32_t idCount = 500; // ids are 0 .. idCount - 1

    // The time in seconds the id draw is seeded with.
    using SecondsClock = std::function<std::int64_t()>;
    // Objects showing the generator of this id take its texture again.
    using TextureReplaced = std::function<void(std::int32_t generatorId)>;
    // A generator came or went, or slots moved down.
    using SlotsChanged = std::function<void()>;

    // Without a clock the id draw reads the system's.
    explicit TextureGenerators(PluginHost& host, SecondsClock clock = {});
    ~TextureGenerators();
    TextureGenerators(const TextureGenerators&) = delete;
    TextureGenerators& operator=(const TextureGenerators&) = delete;

    // A new instance of the library at `path` (a path or a file name) made
    // from `data` (empty: a new one), in the first empty slot, enabled, named
    // after the library. The slot, or -1 when every slot is taken or the
    // library fails to load (its message shown by the host's rule).
    std::int32_t addGenerator(std::string_view path, base::ByteView data = {});
    // Gives the generator of `slot` an id no other generator has: seeded
    // with the time in seconds, a pseudo-random number modulo 500, drawn on
    // while another generator holds it.
    void drawGeneratorId(std::size_t slot);

    // "pDelete", then the later generators move down one slot.
    void deleteGenerator(std::size_t slot);
    // "Delete All", and what a new scene does: every generator ends.
    void deleteAll();

    void setEnabled(std::size_t slot, bool enabled);
    void rename(std::size_t slot, std::string displayName);
    // The plug-in's own setup, then objects using the id take the new texture.
    void setup(std::size_t slot);
    void preview(std::size_t slot);
    void setTextureReplaced(TextureReplaced callback) { m_textureReplaced = std::move(callback); }
    // Whoever mirrors the slots (the scene's) is told after every change of them.
    void setSlotsChanged(SlotsChanged callback) { m_slotsChanged = std::move(callback); }

    // Once per frame before the scene moves: "pRender" for every enabled
    // generator, slot order, with the display and the scene's animation time.
    void updateGenerators(const PluginFrameInfo& frameInfo);

    base::Bytes writeBlock();
    // Replaces nothing: the caller has ended the old scene's generators. A
    // generator whose library is missing is left out (reported once per
    // library) and the rest load. Fails when the block or one of its two
    // containers is damaged; what could be read is loaded all the same.
    base::Status readBlock(base::ByteView block);

    // "%s (%s) %s": the display name, the library's file name without
    // extension, and " - Disabled" or nothing.
    std::string displayLine(std::size_t slot) const;

    std::size_t count() const;
    bool full() const { return count() == slotCount; }
    // Null for an empty slot or one past the end.
    const TextureGenerator* generator(std::size_t slot) const;
    // The texture of the generator with this id, for objects that show it;
    // null when no generator has the id or it gave no texture.
    engine::TexturePtr textureFor(std::int32_t generatorId) const;

private:
    struct Added {
        std::int32_t slot = -1;
        std::optional<base::Error> loadError;
    };
    Added add(std::string_view path, base::ByteView data);
    TextureGenerator* at(std::size_t slot);
    void slotsChanged() const;

    PluginHost& m_host;
    SecondsClock m_clock;
    TextureReplaced m_textureReplaced;
    SlotsChanged m_slotsChanged;
    std::array<std::unique_ptr<TextureGenerator>, slotCount> m_slots;
};

} // namespace tessarine::plugins
