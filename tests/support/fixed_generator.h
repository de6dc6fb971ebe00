#pragma once
// A texture generator that stands still: one green texel, the instance
// number it was given and the line a list shows for it, for tests of what
// dialogs make of the scene's generators.

#include "engine/texture.h"
#include "scene/texture_generator_slot.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace tessarine::support {

class FixedGenerator final : public scene::TextureGeneratorInstance {
public:
    FixedGenerator(std::uint32_t number, std::string displayLine) : m_number(number), m_line(std::move(displayLine)) {}
    void release() override {}
    std::uint32_t instanceNumber() const override { return m_number; }
    engine::TexturePtr texture() const override
    {
        return std::make_shared<engine::Texture>(1, 1, std::vector<std::uint32_t>{0xFF00FF00u});
    }
    std::string displayLine() const override { return m_line; }

private:
    std::uint32_t m_number;
    std::string m_line;
};

} // namespace tessarine::support
