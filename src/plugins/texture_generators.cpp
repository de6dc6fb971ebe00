#include "plugins/texture_generators.h"

#include "base/format.h"
#include "base/paths.h"
#include "plugins/generator_record.h"
#include "storage/block_container.h"

#include <algorithm>
#include <ctime>
#include <set>
#include <utility>

namespace tessarine::plugins {
namespace {

constexpr std::int32_t dataKey = 0;
constexpr std::int32_t recordKey = 1;

// The C library's rand() as the ids were always drawn with, reproduced so
// the same second gives the same first id on every system.
class IdRandom {
public:
    explicit IdRandom(std::int64_t seed) : m_state(static_cast<std::uint32_t>(seed)) {}
    std::int32_t next()
    {
        m_state = m_state * 214013u + 2531011u;
        return static_cast<std::int32_t>((m_state >> 16) & 0x7FFFu);
    }

private:
    std::uint32_t m_state;
};

std::string_view withoutExtension(std::string_view name)
{
    return name.substr(0, name.size() - base::extension(name).size());
}

} // namespace

TextureGenerators::TextureGenerators(PluginHost& host, SecondsClock clock)
    : m_host(host), m_clock(std::move(clock))
{
    if (!m_clock)
        m_clock = [] { return static_cast<std::int64_t>(std::time(nullptr)); };
}

TextureGenerators::~TextureGenerators()
{
    deleteAll();
}

TextureGenerator* TextureGenerators::at(std::size_t slot)
{
    return slot < slotCount ? m_slots[slot].get() : nullptr;
}

const TextureGenerator* TextureGenerators::generator(std::size_t slot) const
{
    return slot < slotCount ? m_slots[slot].get() : nullptr;
}

std::size_t TextureGenerators::count() const
{
    return static_cast<std::size_t>(std::count_if(m_slots.begin(), m_slots.end(), [](const auto& g) { return g != nullptr; }));
}

TextureGenerators::Added TextureGenerators::add(std::string_view path, base::ByteView data)
{
    Added added;
    const auto empty = std::find(m_slots.begin(), m_slots.end(), nullptr);
    if (empty == m_slots.end())
        return added;
    auto library = m_host.library(path);
    if (!library) {
        added.loadError = library.error();
        return added;
    }

    const auto slot = static_cast<std::int32_t>(empty - m_slots.begin());
    auto generator = std::make_unique<TextureGenerator>();
    generator->path = (*library)->path();
    generator->displayName = std::string(withoutExtension(base::fileName(generator->path)));
    // In its slot before the plug-in is called, so that a texture lookup
    // from inside the calls already finds it.
    TextureGenerator& made = *(*empty = std::move(generator));
    m_host.makeInstance(made, **library, data, slot);
    added.slot = slot;
    slotsChanged();
    return added;
}

std::int32_t TextureGenerators::addGenerator(std::string_view path, base::ByteView data)
{
    Added added = add(path, data);
    if (added.loadError)
        m_host.report(*added.loadError);
    return added.slot;
}

void TextureGenerators::drawGeneratorId(std::size_t slot)
{
    TextureGenerator* target = at(slot);
    if (target == nullptr)
        return;
    const auto taken = [this, target](std::int32_t id) {
        return std::any_of(m_slots.begin(), m_slots.end(),
                           [&](const auto& g) { return g && g.get() != target && g->generatorId == id; });
    };
    // Seeding again within the same second would give the same number for
    // the rest of that second; drawing on from one seed finds a free id at
    // once. At most 19 of the 500 are taken, so the fallback is for form.
    IdRandom random(m_clock());
    for (std::int32_t draw = 0; draw < 4 * idCount; ++draw) {
        const std::int32_t id = random.next() % idCount;
        if (!taken(id)) {
            target->generatorId = id;
            return;
        }
    }
    for (std::int32_t id = 0; id < idCount; ++id) {
        if (!taken(id)) {
            target->generatorId = id;
            return;
        }
    }
}

void TextureGenerators::deleteGenerator(std::size_t slot)
{
    TextureGenerator* ending = at(slot);
    if (ending == nullptr)
        return;
    m_host.endInstance(*ending);
    std::move(m_slots.begin() + static_cast<std::ptrdiff_t>(slot) + 1, m_slots.end(),
              m_slots.begin() + static_cast<std::ptrdiff_t>(slot));
    m_slots.back().reset();
    slotsChanged();
}

void TextureGenerators::deleteAll()
{
    bool ended = false;
    for (auto& generator : m_slots) {
        if (generator) {
            m_host.endInstance(*generator);
            generator.reset();
            ended = true;
        }
    }
    if (ended)
        slotsChanged();
}

void TextureGenerators::slotsChanged() const
{
    if (m_slotsChanged)
        m_slotsChanged();
}

void TextureGenerators::setEnabled(std::size_t slot, bool enabled)
{
    if (TextureGenerator* generator = at(slot))
        generator->enabled = enabled;
}

void TextureGenerators::rename(std::size_t slot, std::string displayName)
{
    if (TextureGenerator* generator = at(slot))
        generator->displayName = std::move(displayName);
}

void TextureGenerators::setup(std::size_t slot)
{
    TextureGenerator* generator = at(slot);
    if (generator == nullptr)
        return;
    m_host.setup(*generator, static_cast<std::int32_t>(slot));
    // Every id counts here, 0 included: the draw hands out 0 like any other.
    if (m_textureReplaced)
        m_textureReplaced(generator->generatorId);
}

void TextureGenerators::preview(std::size_t slot)
{
    if (TextureGenerator* generator = at(slot))
        m_host.preview(*generator);
}

void TextureGenerators::updateGenerators(const PluginFrameInfo& frameInfo)
{
    for (auto& generator : m_slots) {
        if (generator && generator->enabled)
            m_host.render(*generator, frameInfo);
    }
}

base::Bytes TextureGenerators::writeBlock()
{
    storage::BlockContainer data;
    storage::BlockContainer records;
    std::int32_t n = 0;
    for (auto& generator : m_slots) {
        if (!generator)
            continue;
        data.add(n, m_host.instanceData(*generator));
        GeneratorRecord record;
        record.generatorId = generator->generatorId;
        record.enabled = generator->enabled ? 1 : 0;
        record.displayName = generator->displayName;
        record.libraryName = std::string(base::fileName(generator->path));
        records.add(n, encodeGeneratorRecord(record));
        ++n;
    }
    storage::BlockContainer block;
    block.add(dataKey, data.serialize());
    block.add(recordKey, records.serialize());
    return block.serialize();
}

base::Status TextureGenerators::readBlock(base::ByteView bytes)
{
    storage::BlockContainer block;
    storage::BlockContainer data;
    storage::BlockContainer records;
    base::Status status = block.parse(bytes);
    if (const auto found = block.find(dataKey)) {
        if (base::Status parsed = data.parse(*found); !parsed && status)
            status = parsed;
    }
    if (const auto found = block.find(recordKey)) {
        if (base::Status parsed = records.parse(*found); !parsed && status)
            status = parsed;
    }

    std::set<std::string> reported;
    for (std::int32_t n = 0; n < static_cast<std::int32_t>(slotCount); ++n) {
        const auto instanceData = std::as_const(data).find(n);
        const auto recordBytes = std::as_const(records).find(n);
        if (!instanceData || !recordBytes)
            continue;
        const auto record = decodeGeneratorRecord(*recordBytes);
        if (!record)
            continue;
        // Only the file name: a record names a library, never a folder.
        const std::string_view library = base::fileName(record->libraryName);
        const Added added = add(library, *instanceData);
        // Once per library, as libraries are told apart: by name, in any case.
        if (added.loadError && reported.insert(base::lowerAscii(library)).second)
            m_host.report(*added.loadError);
        TextureGenerator* generator = added.slot >= 0 ? at(static_cast<std::size_t>(added.slot)) : nullptr;
        if (generator == nullptr)
            continue;
        generator->enabled = record->enabled != 0;
        generator->generatorId = record->generatorId;
        generator->displayName = record->displayName;
    }
    return status;
}

std::string TextureGenerators::displayLine(std::size_t slot) const
{
    const TextureGenerator* shown = generator(slot);
    if (shown == nullptr)
        return {};
    return base::formatMessage("%s (%s) %s", shown->displayName, withoutExtension(base::fileName(shown->path)),
                               shown->enabled ? "" : " - Disabled");
}

engine::TexturePtr TextureGenerators::textureFor(std::int32_t generatorId) const
{
    for (const auto& generator : m_slots) {
        if (generator && generator->generatorId == generatorId)
            return generator->texture;
    }
    return nullptr;
}

} // namespace tessarine::plugins
