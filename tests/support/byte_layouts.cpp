#include "byte_layouts.h"

#include "storage/block_container.h"

#include <gtest/gtest.h>

namespace tessarine::support {

base::Bytes words(std::initializer_list<std::int32_t> values)
{
    base::ByteWriter writer;
    for (const std::int32_t value : values)
        writer.i32(value);
    return writer.take();
}

base::Bytes join(std::initializer_list<base::Bytes> parts)
{
    base::Bytes all;
    for (const base::Bytes& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

base::Bytes containerOf(const std::vector<std::pair<std::int32_t, base::Bytes>>& blocks)
{
    storage::BlockContainer built;
    for (const auto& [key, bytes] : blocks)
        built.add(key, bytes);
    return built.serialize();
}

std::vector<std::int32_t> keysOf(base::ByteView container)
{
    storage::BlockContainer parsed;
    EXPECT_TRUE(parsed.parse(container));
    std::vector<std::int32_t> keys;
    for (const storage::BlockContainer::Block& block : parsed.blocks())
        keys.push_back(block.key);
    return keys;
}

base::Bytes blockOf(base::ByteView container, std::int32_t key)
{
    storage::BlockContainer parsed;
    EXPECT_TRUE(parsed.parse(container));
    const auto block = std::as_const(parsed).find(key);
    return block ? base::Bytes(block->begin(), block->end()) : base::Bytes{};
}

} // namespace tessarine::support
