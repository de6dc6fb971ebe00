#include "scene/material_record.h"

#include "scene/record_vectors.h"
#include "storage/material_record_layout.h"
#include "storage/record_fields.h"

#include <cassert>

namespace tessarine::scene {
namespace {

namespace layout = storage::material_record;
using storage::RecordField;

static_assert(MaterialRecord::size == layout::size);

// The scene's vectors stand in the record as three f32 in a row.
struct MaterialWriter : storage::FieldWriter {
    using FieldWriter::FieldWriter;
    using FieldWriter::operator();
    void operator()(RecordField field, const engine::Vector3& v) { (*this)(field, toFloat3(v)); }
};

struct MaterialReader : storage::FieldReader {
    using FieldReader::FieldReader;
    using FieldReader::operator();
    void operator()(RecordField field, engine::Vector3& v)
    {
        storage::Float3 xyz{};
        (*this)(field, xyz);
        v = toVector(xyz);
    }
};

constexpr auto materialFields = [](auto& io, auto& record) {
    io(layout::color, record.color);
    io(layout::emissive, record.emissive);
    io(layout::specular, record.specular);
    io(layout::power, record.power);
    io(layout::useTexture, record.useTexture);
    io(layout::textureFile, record.textureFile.bytes);
    io(layout::alphaFile, record.alphaFile.bytes);
    io(layout::wrapType, record.wrapType);
    io(layout::useAlpha, record.useAlpha);
    io(layout::alphaFromSame, record.alphaFromSame);
    io(layout::invertAlpha, record.invertAlpha);
    io(layout::reserved535, record.reserved535);
    io(layout::tileU, record.tileU);
    io(layout::tileV, record.tileV);
    io(layout::originU, record.originU);
    io(layout::originV, record.originV);
    io(layout::moveTexture, record.moveTexture);
    io(layout::reserved553, record.reserved553);
    io(layout::moveX, record.moveX);
    io(layout::moveY, record.moveY);
    io(layout::wrapOrigin, record.wrapOrigin);
    io(layout::wrapUp, record.wrapUp);
    io(layout::wrapDirection, record.wrapDirection);
    io(layout::transparencyOn, record.transparencyOn);
    io(layout::transparentColor, record.transparentColor);
    io(layout::reserved608, record.reserved608);
    io(layout::rotationAxis, record.rotationAxis);
    io(layout::rotationSpeed, record.rotationSpeed);
};

} // namespace

std::array<std::uint8_t, MaterialRecord::size> encodeMaterialRecord(const MaterialRecord& record)
{
    std::array<std::uint8_t, MaterialRecord::size> out{};
    MaterialWriter writer(out);
    materialFields(writer, record);
    return out;
}

MaterialRecord decodeMaterialRecord(base::ByteView bytes)
{
    assert(bytes.size() >= MaterialRecord::size);
    MaterialRecord record;
    MaterialReader reader(bytes);
    materialFields(reader, record);
    return record;
}

} // namespace tessarine::scene
