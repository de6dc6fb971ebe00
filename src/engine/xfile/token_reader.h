#pragma once
// The tokens and numbers of an X file's data, in either encoding, read
// exactly as Assimp's X parser reads them: the same tokens, the same numbers
// in the same order, so that the screening checks every index where Assimp
// will find it. Where Assimp would read past the data this reader stops at
// its end; where Assimp refuses, it raises a ScreenRefusal.

#include <cstddef>
#include <cstdint>
#include <string>

namespace tessarine::engine::xfile {

class TokenReader {
public:
    // `data` is what follows the 16-byte header; floats take 4 or 8 bytes.
    TokenReader(const char* data, std::size_t size, bool binary, unsigned floatBytes);

    // The next name, string or punctuation; binary lists and GUIDs come as a
    // placeholder ("<int_list>"). Empty at the end of the data, and at a
    // binary token Assimp does not know, which ends its reading too.
    std::string token();
    // A count of elements, each taking at least a byte, cannot exceed the
    // bytes left; Assimp would allocate for it before finding the data short.
    std::uint32_t count();
    std::uint32_t readInt();
    void readFloat();
    void readFloats(int count);
    // `components` numbers and the separator that may follow them.
    void readVector(int components);
    void readString();
    // An object's optional name, then its opening brace.
    void readHead();

    // In text a ',' or ';' must follow (check) or may follow (test); binary
    // data has none.
    void checkForSeparator();
    void testForSeparator();
    void checkForSemicolon();
    void checkForClosingBrace();
    // A ';' right here in text, with no space before it, is passed over.
    void skipAdjacentSemicolon();

private:
    std::int64_t left() const { return m_size - m_at; }
    // The byte at `offset` from here; Assimp's buffer ends in a zero.
    char peek(std::int64_t offset = 0) const;
    std::uint32_t word();
    std::uint32_t dword();
    void skipLine();
    void skipWhiteSpace();
    void skipDigits();

    const char* m_data;
    std::int64_t m_size;
    std::int64_t m_at = 0;
    bool m_binary;
    std::int64_t m_floatBytes;
    std::uint32_t m_numbersLeft = 0; // of the binary number list being read
};

} // namespace tessarine::engine::xfile
