/*
 * Hands the block to the generator manager; after a failed read the old generators are gone too.
 */
#include "runtime/generator_store.h"

namespace tessarine::runtime {

base::Bytes GeneratorStore::writeBlock()
{
    return m_generators.writeBlock();
}

base::Status GeneratorStore::readBlock(base::ByteView block)
{
    m_generators.deleteAll();
    return m_generators.readBlock(block);
}

} // namespace tessarine::runtime
