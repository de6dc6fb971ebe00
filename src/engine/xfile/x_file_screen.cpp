#include "engine/xfile/x_file_screen.h"

#include "engine/xfile/compressed_content.h"
#include "engine/xfile/screen_refusal.h"
#include "engine/xfile/token_reader.h"

#include <cstdint>
#include <cstring>
#include <string>

namespace tessarine::engine::xfile {

namespace {

// Header: "xof ", version "0302" or "0303", format "txt ", "bin ", "tzip" or
// "bzip", float size "0032" or "0064".
constexpr std::size_t headerSize = xFileHeaderSize;
constexpr std::size_t formatOffset = 8;
constexpr std::size_t floatSizeOffset = 12;

// Frames nest by recursion, in Assimp and in the reader; a file nesting
// deeper than any model does is refused before it runs out of stack.
constexpr int maxFrameDepth = 256;

// Walks the objects of the data after the header as Assimp's X parser does,
// over the tokens it reads, checking each index against what it indexes.
// Where Assimp gives up, the walk may give up too; where Assimp carries on,
// the walk carries on the same way.
class Walker {
public:
    Walker(const char* data, std::size_t size, bool binary, unsigned floatBytes)
        : m_in(data, size, binary, floatBytes)
    {
    }

    void walkFile()
    {
        for (;;) {
            const std::string name = m_in.token();
            if (name.empty())
                return;
            if (name == "template")
                walkTemplate();
            else if (name == "Frame")
                walkFrame(0);
            else if (name == "Mesh")
                walkMesh();
            else if (name == "AnimTicksPerSecond")
                walkTicks();
            else if (name == "AnimationSet")
                walkAnimationSet();
            else if (name == "Material")
                walkMaterial();
            else if (name != "}")
                walkUnknown();
        }
    }

private:
    void walkTemplate()
    {
        m_in.readHead();
        m_in.token(); // the GUID
        for (;;) {
            const std::string part = m_in.token();
            if (part == "}")
                return;
            if (part.empty())
                refuse("unexpected end of file in a template");
        }
    }

    void walkUnknown()
    {
        for (;;) {
            const std::string part = m_in.token();
            if (part.empty())
                refuse("unexpected end of file in an unknown object");
            if (part == "{")
                break;
        }
        for (unsigned depth = 1; depth > 0;) {
            const std::string part = m_in.token();
            if (part.empty())
                refuse("unexpected end of file in an unknown object");
            if (part == "{")
                ++depth;
            else if (part == "}")
                --depth;
        }
    }

    void walkFrame(int depth)
    {
        if (depth >= maxFrameDepth)
            refuse("frames nested too deeply");
        m_in.readHead();
        for (;;) {
            const std::string name = m_in.token();
            if (name.empty())
                refuse("unexpected end of file in a frame");
            if (name == "}")
                return;
            if (name == "Frame")
                walkFrame(depth + 1);
            else if (name == "FrameTransformMatrix")
                walkMatrix();
            else if (name == "Mesh")
                walkMesh();
            else
                walkUnknown();
        }
    }

    void walkMatrix()
    {
        m_in.readHead();
        m_in.readFloats(16);
        m_in.checkForSemicolon();
        m_in.checkForClosingBrace();
    }

    void walkMesh()
    {
        m_in.readHead();
        const std::uint32_t vertices = m_in.count();
        for (std::uint32_t i = 0; i < vertices; ++i)
            m_in.readVector(3);
        const std::uint32_t faces = m_in.count();
        for (std::uint32_t f = 0; f < faces; ++f) {
            const std::uint32_t corners = m_in.count();
            for (std::uint32_t c = 0; c < corners; ++c) {
                if (m_in.readInt() >= vertices)
                    refuse("face " + std::to_string(f) + " names a vertex past the " + std::to_string(vertices)
                           + " of its mesh");
            }
            m_in.testForSeparator();
        }
        int coordinateSets = 0;
        int colorSets = 0;
        bool hasMaterialList = false;
        for (;;) {
            const std::string name = m_in.token();
            if (name.empty())
                refuse("unexpected end of file in a mesh");
            if (name == "}")
                return;
            if (name == "MeshNormals") {
                walkNormals(faces);
            } else if (name == "MeshTextureCoords") {
                if (++coordinateSets > 8)
                    refuse("too many sets of texture coordinates");
                walkPerVertex(vertices, 2, false);
            } else if (name == "MeshVertexColors") {
                if (++colorSets > 8)
                    refuse("too many sets of vertex colours");
                walkPerVertex(vertices, 4, true);
            } else if (name == "MeshMaterialList") {
                // Assimp appends a second list's face materials to the
                // first's and then reads faces that are not there.
                if (hasMaterialList)
                    refuse("a mesh with two material lists");
                hasMaterialList = true;
                walkMaterialList(faces);
            } else if (name == "XSkinMeshHeader") {
                m_in.readHead();
                m_in.readInt();
                m_in.readInt();
                m_in.readInt();
                m_in.checkForClosingBrace();
            } else if (name == "SkinWeights") {
                walkSkinWeights(vertices);
            } else {
                walkUnknown();
            }
        }
    }

    void walkNormals(std::uint32_t faces)
    {
        m_in.readHead();
        const std::uint32_t normals = m_in.count();
        for (std::uint32_t i = 0; i < normals; ++i)
            m_in.readVector(3);
        const std::uint32_t normalFaces = m_in.readInt();
        if (normalFaces != faces)
            refuse("the normals give another number of faces than the mesh");
        for (std::uint32_t f = 0; f < normalFaces; ++f) {
            const std::uint32_t corners = m_in.count();
            for (std::uint32_t c = 0; c < corners; ++c) {
                if (m_in.readInt() >= normals)
                    refuse("face " + std::to_string(f) + " names a normal past the " + std::to_string(normals)
                           + " of its mesh");
            }
            m_in.testForSeparator();
        }
        m_in.checkForClosingBrace();
    }

    // Texture coordinates (two numbers a vertex, in vertex order) or vertex
    // colours (an index and four numbers each).
    void walkPerVertex(std::uint32_t vertices, int components, bool indexed)
    {
        m_in.readHead();
        if (m_in.readInt() != vertices)
            refuse("a per-vertex list of another length than the vertices");
        for (std::uint32_t i = 0; i < vertices; ++i) {
            if (indexed && m_in.readInt() >= vertices)
                refuse("a vertex colour for a vertex past the end");
            m_in.readVector(components);
            if (indexed)
                m_in.testForSeparator();
        }
        m_in.checkForClosingBrace();
    }

    void walkMaterialList(std::uint32_t faces)
    {
        m_in.readHead();
        m_in.readInt(); // the material count, which Assimp does not use
        const std::uint32_t indices = m_in.count();
        // One index is given to every face; otherwise one a face. Without
        // faces, a single index would make Assimp read a face that is not there.
        if (indices != faces && !(indices == 1 && faces > 0))
            refuse("the material list gives another number of faces than the mesh");
        for (std::uint32_t i = 0; i < indices; ++i)
            m_in.readInt();
        m_in.skipAdjacentSemicolon();
        std::uint32_t materials = 0;
        for (;;) {
            const std::string name = m_in.token();
            if (name.empty())
                refuse("unexpected end of file in a material list");
            if (name == "}")
                break;
            if (name == "{") {
                m_in.token(); // the name of a material given before
                m_in.checkForClosingBrace();
                ++materials;
            } else if (name == "Material") {
                walkMaterial();
                ++materials;
            } else if (name != ";") {
                walkUnknown();
            }
        }
        if (indices > 0 && materials == 0)
            refuse("a material list without materials");
    }

    void walkMaterial()
    {
        m_in.readHead();
        m_in.readVector(4); // face colour
        m_in.readFloat();   // power
        m_in.readVector(3); // specular
        m_in.readVector(3); // emissive
        for (;;) {
            const std::string name = m_in.token();
            if (name.empty())
                refuse("unexpected end of file in a material");
            if (name == "}")
                return;
            if (name == "TextureFilename" || name == "TextureFileName" || name == "NormalmapFilename"
                || name == "NormalmapFileName") {
                m_in.readHead();
                m_in.readString();
                m_in.checkForClosingBrace();
            } else {
                walkUnknown();
            }
        }
    }

    void walkSkinWeights(std::uint32_t vertices)
    {
        m_in.readHead();
        m_in.readString(); // the frame the weights follow
        const std::uint32_t weights = m_in.count();
        for (std::uint32_t i = 0; i < weights; ++i) {
            if (m_in.readInt() >= vertices)
                refuse("a skin weight for vertex past the " + std::to_string(vertices) + " of its mesh");
        }
        for (std::uint32_t i = 0; i < weights; ++i)
            m_in.readFloat();
        m_in.readFloats(16); // offset matrix
        m_in.checkForSemicolon();
        m_in.checkForClosingBrace();
    }

    void walkTicks()
    {
        m_in.readHead();
        m_in.readInt();
        m_in.checkForClosingBrace();
    }

    void walkAnimationSet()
    {
        m_in.readHead();
        for (;;) {
            const std::string name = m_in.token();
            if (name.empty())
                refuse("unexpected end of file in an animation set");
            if (name == "}")
                return;
            if (name == "Animation")
                walkAnimation();
            else
                walkUnknown();
        }
    }

    void walkAnimation()
    {
        m_in.readHead();
        for (;;) {
            const std::string name = m_in.token();
            if (name.empty())
                refuse("unexpected end of file in an animation");
            if (name == "}")
                return;
            if (name == "AnimationKey") {
                walkAnimationKey();
            } else if (name == "{") {
                m_in.token(); // the animated frame's name
                m_in.checkForClosingBrace();
            } else {
                walkUnknown();
            }
        }
    }

    void walkAnimationKey()
    {
        m_in.readHead();
        const std::uint32_t type = m_in.readInt();
        const std::uint32_t keys = m_in.count();
        for (std::uint32_t k = 0; k < keys; ++k) {
            m_in.readInt(); // time
            const std::uint32_t values = m_in.readInt();
            if ((type == 0 && values != 4) || ((type == 1 || type == 2) && values != 3)
                || ((type == 3 || type == 4) && values != 16) || type > 4)
                refuse("a damaged animation key");
            if (type == 1 || type == 2) {
                m_in.readVector(3);
            } else {
                m_in.readFloats(static_cast<int>(values));
                m_in.checkForSemicolon();
            }
            m_in.checkForSeparator();
        }
        m_in.checkForClosingBrace();
    }

    TokenReader m_in;
};

} // namespace

base::Result<std::vector<char>> screenXFile(base::ByteView file)
{
    try {
        if (file.size() < headerSize || std::memcmp(file.data(), "xof ", 4) != 0)
            refuse("not an X file");
        const std::string format(reinterpret_cast<const char*>(file.data() + formatOffset), 4);
        const std::string floats(reinterpret_cast<const char*>(file.data() + floatSizeOffset), 4);
        if (floats != "0032" && floats != "0064")
            refuse("unknown float size \"" + floats + "\"");
        const unsigned floatBytes = floats == "0032" ? 4 : 8;
        const bool binary = format == "bin " || format == "bzip";
        if (!binary && format != "txt " && format != "tzip")
            refuse("unknown X file format \"" + format + "\"");

        std::vector<char> text(file.begin(), file.end());
        if (format == "tzip" || format == "bzip") {
            const std::vector<char> content = inflateContent(file);
            // Handed on as the plain form; a text header is followed by a
            // line break because the reader skips the rest of the header line.
            text.assign(file.begin(), file.begin() + headerSize);
            std::memcpy(text.data() + formatOffset, binary ? "bin " : "txt ", 4);
            if (!binary)
                text.push_back('\n');
            text.insert(text.end(), content.begin(), content.end());
        }
        Walker walker(text.data() + headerSize, text.size() - headerSize, binary, floatBytes);
        walker.walkFile();
        return text;
    } catch (const ScreenRefusal& refusal) {
        return base::fail(refusal.reason);
    } catch (const std::bad_alloc&) {
        return base::fail("out of memory");
    }
}

} // namespace tessarine::engine::xfile
