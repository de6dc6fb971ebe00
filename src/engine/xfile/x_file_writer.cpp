#include "engine/xfile/x_file_writer.h"

#include "engine/color.h"
#include "engine/material.h"

#include <bit>
#include <cstdio>
#include <fstream>
#include <map>
#include <tuple>
#include <utility>
#include <vector>

namespace tessarine::engine::xfile {

namespace {

// Version 3.2 with 32-bit floats, as the platform engine wrote them.
constexpr const char* binaryHeader = "xof 0302bin 0032";
constexpr const char* textHeader = "xof 0302txt 0032";

// Binary tokens.
constexpr std::uint16_t tokenName = 1;
constexpr std::uint16_t tokenString = 2;
constexpr std::uint16_t tokenIntegerList = 6;
constexpr std::uint16_t tokenFloatList = 7;
constexpr std::uint16_t tokenOpenBrace = 0x0a;
constexpr std::uint16_t tokenCloseBrace = 0x0b;
constexpr std::uint16_t tokenSemicolon = 0x14;

struct Failure {
    std::string reason;
};

// Writes the data objects of one file in either encoding. The calls follow
// the templates' members; the text form puts each member's separators, the
// binary form packs consecutive numbers of one kind into one list.
class XWriter {
public:
    explicit XWriter(bool binary) : m_binary(binary)
    {
        const char* header = binary ? binaryHeader : textHeader;
        m_out.insert(m_out.end(), header, header + 16);
        if (!binary)
            text("\n");
    }

    void begin(const std::string& type, const std::string& name = {})
    {
        if (m_binary) {
            flush();
            nameToken(type);
            if (!name.empty())
                nameToken(name);
            word(tokenOpenBrace);
        } else {
            line(name.empty() ? type + " {" : type + " " + name + " {");
        }
        ++m_depth;
    }

    void end()
    {
        --m_depth;
        if (m_binary) {
            flush();
            word(tokenCloseBrace);
        } else {
            line("}");
        }
    }

    // "n;"
    void count(std::size_t value)
    {
        if (m_binary)
            integer(static_cast<std::uint32_t>(value));
        else
            line(std::to_string(value) + ";");
    }

    // "p;"
    void scalar(float value)
    {
        if (m_binary)
            number(value);
        else
            line(format(value) + ";");
    }

    // One structure of `values`, members ending in ';', then ';' to end the
    // member that holds it: "r;g;b;a;;".
    void record(std::initializer_list<float> values)
    {
        if (m_binary) {
            for (const float value : values)
                number(value);
            return;
        }
        std::string row;
        for (const float value : values)
            row += format(value) + ";";
        line(row + ";");
    }

    // An array of structures of `components` floats: "x;y;z;," a row, the
    // last ending in ";;".
    void vectors(const std::vector<float>& values, std::size_t components)
    {
        const std::size_t rows = values.size() / components;
        for (std::size_t r = 0; r < rows; ++r) {
            if (m_binary) {
                for (std::size_t c = 0; c < components; ++c)
                    number(values[r * components + c]);
                continue;
            }
            std::string row;
            for (std::size_t c = 0; c < components; ++c)
                row += format(values[r * components + c]) + ";";
            line(row + (r + 1 < rows ? "," : ";"));
        }
    }

    // An array of index lists: "3;0,1,2;," a row, the last ending in ";;".
    void indexLists(const std::vector<std::vector<std::uint32_t>>& lists)
    {
        for (std::size_t r = 0; r < lists.size(); ++r) {
            const std::vector<std::uint32_t>& list = lists[r];
            if (m_binary) {
                integer(static_cast<std::uint32_t>(list.size()));
                for (const std::uint32_t index : list)
                    integer(index);
                continue;
            }
            std::string row = std::to_string(list.size()) + ";";
            for (std::size_t i = 0; i < list.size(); ++i)
                row += std::to_string(list[i]) + (i + 1 < list.size() ? "," : ";");
            line(row + (r + 1 < lists.size() ? "," : ";"));
        }
    }

    // An array of numbers: "0," a row, the last ending in ";;".
    void integers(const std::vector<std::uint32_t>& values)
    {
        for (std::size_t i = 0; i < values.size(); ++i) {
            if (m_binary)
                integer(values[i]);
            else
                line(std::to_string(values[i]) + (i + 1 < values.size() ? "," : ";;"));
        }
    }

    // A matrix: sixteen floats, "a,b,...,p;;".
    void matrix(const Matrix4& m)
    {
        std::string row;
        for (int column = 0; column < 4; ++column) {
            for (int r = 0; r < 4; ++r) {
                if (m_binary)
                    number(m[column][r]);
                else
                    row += format(m[column][r]) + (column == 3 && r == 3 ? ";;" : ",");
            }
        }
        if (!m_binary)
            line(row);
    }

    void string(const std::string& value)
    {
        if (m_binary) {
            flush();
            word(tokenString);
            dword(static_cast<std::uint32_t>(value.size()));
            m_out.insert(m_out.end(), value.begin(), value.end());
            word(tokenSemicolon); // the terminator, two bytes as the platform wrote it
            return;
        }
        if (value.find('"') != std::string::npos)
            throw Failure{"a texture name with a quotation mark cannot be written: " + value};
        line("\"" + value + "\";");
    }

    base::Bytes take()
    {
        flush();
        return std::move(m_out);
    }

private:
    enum class ListKind { none, integers, floats };

    static std::string format(float value)
    {
        // Nine significant digits bring every float back as itself. Each
        // number gets a decimal point: readers take a comma between digits
        // as one ("1,0" is one number), so "1,0," must be "1.0,0.0,".
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "%.9g", static_cast<double>(value));
        std::string number(buffer);
        if (number.find_first_of(".ni") == std::string::npos) {
            const std::size_t exponent = number.find('e');
            number.insert(exponent == std::string::npos ? number.size() : exponent, ".0");
        }
        return number;
    }

    void text(const std::string& value) { m_out.insert(m_out.end(), value.begin(), value.end()); }
    void line(const std::string& value)
    {
        text(std::string(static_cast<std::size_t>(m_depth) * 2, ' ') + value + "\n");
    }

    void word(std::uint16_t value)
    {
        m_out.push_back(static_cast<std::uint8_t>(value & 0xFFu));
        m_out.push_back(static_cast<std::uint8_t>(value >> 8));
    }
    void dword(std::uint32_t value)
    {
        for (int shift = 0; shift < 32; shift += 8)
            m_out.push_back(static_cast<std::uint8_t>((value >> shift) & 0xFFu));
    }
    void nameToken(const std::string& value)
    {
        word(tokenName);
        dword(static_cast<std::uint32_t>(value.size()));
        m_out.insert(m_out.end(), value.begin(), value.end());
    }

    void integer(std::uint32_t value)
    {
        if (m_list != ListKind::integers)
            flush();
        m_list = ListKind::integers;
        m_values.push_back(value);
    }
    void number(float value)
    {
        if (m_list != ListKind::floats)
            flush();
        m_list = ListKind::floats;
        m_values.push_back(std::bit_cast<std::uint32_t>(value));
    }
    void flush()
    {
        if (m_list == ListKind::none)
            return;
        word(m_list == ListKind::integers ? tokenIntegerList : tokenFloatList);
        dword(static_cast<std::uint32_t>(m_values.size()));
        for (const std::uint32_t value : m_values)
            dword(value);
        m_values.clear();
        m_list = ListKind::none;
    }

    bool m_binary;
    base::Bytes m_out;
    int m_depth = 0;
    ListKind m_list = ListKind::none;
    std::vector<std::uint32_t> m_values; // of the list being gathered, floats as their bits
};

// What an X material holds, for telling faces' materials apart.
using Look = std::tuple<Color, const Material*, const Texture*>;

void writeMesh(XWriter& out, const MeshBuilder& mesh, const SaveOptions& options)
{
    const std::size_t faceCount = mesh.faceCount();
    out.begin("Mesh");
    std::vector<float> values;
    for (const Vector3& vertex : mesh.vertices())
        values.insert(values.end(), {vertex.x, vertex.y, vertex.z});
    out.count(mesh.vertexCount());
    out.vectors(values, 3);
    std::vector<std::vector<std::uint32_t>> corners;
    for (std::size_t f = 0; f < faceCount; ++f) {
        std::vector<std::uint32_t>& list = corners.emplace_back();
        for (const FaceCorner& corner : mesh.faceCorners(f))
            list.push_back(corner.vertex);
    }
    out.count(faceCount);
    out.indexLists(corners);

    if ((options.flags & saveNormals) != 0 && faceCount > 0) {
        // Every corner needs a normal in the file; one without a normal of
        // its own is lit with its face's, so it gets that.
        std::vector<Vector3> normals(mesh.normals().begin(), mesh.normals().end());
        std::vector<std::vector<std::uint32_t>> normalCorners;
        for (std::size_t f = 0; f < faceCount; ++f) {
            std::vector<std::uint32_t>& list = normalCorners.emplace_back();
            std::uint32_t faceNormal = noNormal;
            for (const FaceCorner& corner : mesh.faceCorners(f)) {
                if (corner.normal == noNormal && faceNormal == noNormal) {
                    faceNormal = static_cast<std::uint32_t>(normals.size());
                    normals.push_back(mesh.faceNormal(f));
                }
                list.push_back(corner.normal != noNormal ? corner.normal : faceNormal);
            }
        }
        values.clear();
        for (const Vector3& normal : normals)
            values.insert(values.end(), {normal.x, normal.y, normal.z});
        out.begin("MeshNormals");
        out.count(normals.size());
        out.vectors(values, 3);
        out.count(faceCount);
        out.indexLists(normalCorners);
        out.end();
    }

    if ((options.flags & saveTextureCoordinates) != 0 && mesh.vertexCount() > 0) {
        values.clear();
        for (std::size_t v = 0; v < mesh.vertexCount(); ++v) {
            const glm::vec2& uv = mesh.textureCoordinates(v);
            values.insert(values.end(), {uv.x, uv.y});
        }
        out.begin("MeshTextureCoords");
        out.count(mesh.vertexCount());
        out.vectors(values, 2);
        out.end();
    }

    if ((options.flags & saveMaterials) != 0 && faceCount > 0) {
        std::map<Look, std::uint32_t> indexOf;
        std::vector<const FaceLook*> firstLooks; // in the order faces first show them
        std::vector<std::uint32_t> faceMaterials;
        for (std::size_t f = 0; f < faceCount; ++f) {
            const FaceLook& faceLook = mesh.look(mesh.faceLookIndex(f));
            const Look look{faceLook.color, faceLook.material.get(), faceLook.texture.get()};
            const auto [it, added] = indexOf.emplace(look, static_cast<std::uint32_t>(firstLooks.size()));
            if (added)
                firstLooks.push_back(&faceLook);
            faceMaterials.push_back(it->second);
        }
        out.begin("MeshMaterialList");
        out.count(firstLooks.size());
        out.count(faceCount);
        out.integers(faceMaterials);
        for (const FaceLook* face : firstLooks) {
            out.begin("Material");
            out.record({colorRed(face->color), colorGreen(face->color), colorBlue(face->color), colorAlpha(face->color)});
            const Material* material = face->material.get();
            out.scalar(material != nullptr ? material->power() : 0.0f);
            const Vector3 specular = material != nullptr ? material->specular() : Vector3(0.0f);
            const Vector3 emissive = material != nullptr ? material->emissive() : Vector3(0.0f);
            out.record({specular.x, specular.y, specular.z});
            out.record({emissive.x, emissive.y, emissive.z});
            if ((options.flags & saveTextureNames) != 0 && face->texture && options.textureName) {
                const std::string name = options.textureName(*face->texture);
                if (!name.empty()) {
                    out.begin("TextureFilename");
                    out.string(name);
                    out.end();
                }
            }
            out.end();
        }
        out.end();
    }
    out.end();
}

// Frames get names: Assimp folds an unnamed frame that only holds a mesh
// into its parent, which would change the tree read back.
void writeFrame(XWriter& out, const Frame& frame, const SaveOptions& options, unsigned& frameNumber)
{
    out.begin("Frame", "frame" + std::to_string(frameNumber++));
    out.begin("FrameTransformMatrix");
    out.matrix(frame.transform());
    out.end();
    for (const std::shared_ptr<Visual>& visual : frame.visuals()) {
        if (const auto* mesh = dynamic_cast<const MeshBuilder*>(visual.get()))
            writeMesh(out, *mesh, options);
    }
    for (const FramePtr& child : frame.children())
        writeFrame(out, *child, options, frameNumber);
    out.end();
}

base::Status saveBytes(const base::Result<base::Bytes>& bytes, const std::string& path)
{
    if (!bytes)
        return bytes.error();
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file)
        return base::fail("cannot create " + path);
    file.write(reinterpret_cast<const char*>(bytes->data()), static_cast<std::streamsize>(bytes->size()));
    file.close();
    if (!file)
        return base::fail("cannot write " + path);
    return {};
}

} // namespace

base::Result<base::Bytes> writeXFile(const MeshBuilder& mesh, const SaveOptions& options)
{
    try {
        XWriter out(options.format == XFormat::binary);
        writeMesh(out, mesh, options);
        return out.take();
    } catch (const Failure& failure) {
        return base::fail(failure.reason);
    }
}

base::Result<base::Bytes> writeXFile(const Frame& frame, const SaveOptions& options)
{
    try {
        XWriter out(options.format == XFormat::binary);
        unsigned frameNumber = 0;
        writeFrame(out, frame, options, frameNumber);
        return out.take();
    } catch (const Failure& failure) {
        return base::fail(failure.reason);
    }
}

base::Status saveXFile(const MeshBuilder& mesh, const std::string& path, const SaveOptions& options)
{
    return saveBytes(writeXFile(mesh, options), path);
}

base::Status saveXFile(const Frame& frame, const std::string& path, const SaveOptions& options)
{
    return saveBytes(writeXFile(frame, options), path);
}

} // namespace tessarine::engine::xfile
