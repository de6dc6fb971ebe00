/*
 * Walks the data of an X file in text or binary form with a single cursor, handing out tokens and
 * integers, while floats and quoted strings are passed over without returning their values. Text
 * reads skip white space and comments first and require a separator after a number; binary reads
 * take numbers from lists whose remaining length is kept between calls. A binary skip may carry
 * the cursor past the end, so the count of bytes left is signed and is tested before bytes are
 * fetched. Broken syntax is refused by throwing, while binary data that runs out may give empty
 * tokens or zeros.
 */
#include "engine/xfile/token_reader.h"

#include "engine/xfile/screen_refusal.h"

#include <cstring>

namespace tessarine::engine::xfile {
namespace {

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

} // namespace

TokenReader::TokenReader(const char* data, std::size_t size, bool binary, unsigned floatBytes)
    : m_data(data), m_size(static_cast<std::int64_t>(size)), m_binary(binary), m_floatBytes(floatBytes)
{
    if (!m_binary)
        skipLine(); // the rest of the header line
}

// Outside the data this gives a zero, which is neither digit nor punctuation, so callers can look
// ahead and loop on it without testing for the end.
char TokenReader::peek(std::int64_t offset) const
{
    const std::int64_t at = m_at + offset;
    return at >= 0 && at < m_size ? m_data[at] : '\0';
}

// The caller must have made sure that two bytes are left. The low byte comes first: 1f 00 gives
// 0x1f, the "template" token.
std::uint32_t TokenReader::word()
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(m_data + m_at);
    m_at += 2;
    return std::uint32_t{bytes[0]} | std::uint32_t{bytes[1]} << 8;
}

std::uint32_t TokenReader::dword()
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(m_data + m_at);
    m_at += 4;
    return std::uint32_t{bytes[0]} | std::uint32_t{bytes[1]} << 8 | std::uint32_t{bytes[2]} << 16
           | std::uint32_t{bytes[3]} << 24;
}

std::uint32_t TokenReader::count()
{
    const std::uint32_t value = readInt();
    // Compared in 64 bits after the number and, in text, its separator are consumed: "3;" with two
    // bytes behind it is refused. A text "-1" arrives as 4294967295 and fails in any data shorter
    // than that.
    if (static_cast<std::int64_t>(value) > left())
        refuse("a count of " + std::to_string(value) + " runs past the end of the file");
    return value;
}

void TokenReader::skipLine()
{
    while (m_at < m_size) {
        // Stops after the first line-end character; the '\n' of a "\r\n" pair is left over as
        // white space.
        const char c = m_data[m_at++];
        if (c == '\n' || c == '\r')
            return;
    }
}

void TokenReader::skipWhiteSpace()
{
    if (m_binary)
        return;
    // Loops because a comment may be followed by more space and further comments. A single '/' is
    // no comment and stays for the token.
    for (;;) {
        while (m_at < m_size && isSpace(m_data[m_at]))
            ++m_at;
        if (m_at >= m_size)
            return;
        if ((peek() == '/' && peek(1) == '/') || peek() == '#')
            skipLine();
        else
            return;
    }
}

std::string TokenReader::token()
{
    std::string text;
    if (m_binary) {
        if (left() < 2)
            return text;
        switch (word()) {
        case 1: { // name
            if (left() < 4)
                return text;
            const std::uint32_t length = dword();
            // Checked before the copy, which would otherwise read beyond the buffer.
            if (static_cast<std::int64_t>(length) > left())
                refuse("a name runs past the end of the file");
            text.assign(m_data + m_at, length);
            m_at += length;
            return text;
        }
        case 2: { // string, then a two-byte terminator
            if (left() < 4)
                return text;
            const std::uint32_t length = dword();
            if (static_cast<std::int64_t>(length) > left())
                refuse("a string runs past the end of the file");
            text.assign(m_data + m_at, length);
            // The terminator is skipped unchecked; if it is missing the cursor ends past the data,
            // the bytes left turn negative and the next token is empty.
            m_at += std::int64_t{length} + 2;
            return text;
        }
        case 3:
            m_at += 4;
            return "<integer>";
        case 5:
            m_at += 16;
            return "<guid>";
        case 6: {
            if (left() < 4)
                return text;
            const std::uint32_t length = dword();
            // A length of 1073741825 times 4 wraps to 4, so the cursor moves by 4 bytes only.
            m_at += static_cast<std::uint32_t>(length * 4u); // Assimp's arithmetic, wrap included
            return "<int_list>";
        }
        case 7: {
            if (left() < 4)
                return text;
            const std::uint32_t length = dword();
            // The product is formed in 64 bits and then cut to 32: 536870913 doubles of 8 bytes
            // move the cursor by 8.
            m_at += static_cast<std::uint32_t>(length * m_floatBytes);
            return "<flt_list>";
        }
        case 0x0a: return "{";
        case 0x0b: return "}";
        case 0x0c: return "(";
        case 0x0d: return ")";
        case 0x0e: return "[";
        case 0x0f: return "]";
        case 0x10: return "<";
        case 0x11: return ">";
        case 0x12: return ".";
        case 0x13: return ",";
        case 0x14: return ";";
        case 0x1f: return "template";
        case 0x28: return "WORD";
        case 0x29: return "DWORD";
        case 0x2a: return "FLOAT";
        case 0x2b: return "DOUBLE";
        case 0x2c: return "CHAR";
        case 0x2d: return "UCHAR";
        case 0x2e: return "SWORD";
        case 0x2f: return "SDWORD";
        case 0x30: return "void";
        case 0x31: return "string";
        case 0x32: return "unicode";
        case 0x33: return "cstring";
        case 0x34: return "array";
        default: return text; // an unknown token ends the walk, as it ends Assimp's
        }
    }
    skipWhiteSpace();
    // A word ends at white space or at one of four punctuation marks, so "Mesh{" gives "Mesh" and
    // then "{". Other marks, such as '<', remain part of the word, as does a "//" inside it.
    while (m_at < m_size && !isSpace(m_data[m_at])) {
        const char c = m_data[m_at];
        if (c == ';' || c == '}' || c == '{' || c == ',') {
            // With nothing collected the mark is the token itself; otherwise it is left unread for
            // the next call.
            if (text.empty()) {
                text.push_back(c);
                ++m_at;
            }
            break;
        }
        text.push_back(c);
        ++m_at;
    }
    return text;
}

std::uint32_t TokenReader::readInt()
{
    if (m_binary) {
        if (m_numbersLeft == 0 && left() >= 2) {
            const std::uint32_t kind = word();
            // The header is read just once per list: after kind 6 and length 3, this call and the
            // next two take a number each, and the fourth looks for a new header. Any other kind
            // is taken to introduce a single number. readFloat shares the counter.
            m_numbersLeft = kind == 6 && left() >= 4 ? dword() : 1;
        }
        --m_numbersLeft;
        if (left() >= 4)
            return dword();
        // Too few bytes for a number: the cursor is set to the exact end, so later reads find
        // nothing left.
        m_at = m_size;
        return 0;
    }
    skipWhiteSpace();
    bool negative = false;
    if (peek() == '-') {
        negative = true;
        ++m_at;
    }
    // A '-' may precede the digits but a '+' may not, unlike in readFloat.
    if (!isDigit(peek()))
        refuse("number expected");
    std::uint32_t number = 0;
    // Unsigned arithmetic wraps on overflow, so 4294967296 reads as 0; the negation below likewise
    // turns "-5" into 4294967291.
    while (m_at < m_size && isDigit(m_data[m_at]))
        number = number * 10u + static_cast<std::uint32_t>(m_data[m_at++] - '0');
    checkForSeparator();
    return negative ? 0u - number : number;
}

void TokenReader::skipDigits()
{
    while (isDigit(peek()))
        ++m_at;
}

// Moves past one number and checks its form; the value itself is not kept.
void TokenReader::readFloat()
{
    if (m_binary) {
        if (m_numbersLeft == 0 && left() >= 2) {
            const std::uint32_t kind = word();
            m_numbersLeft = kind == 7 && left() >= 4 ? dword() : 1;
        }
        --m_numbersLeft;
        if (left() >= m_floatBytes)
            m_at += m_floatBytes;
        else
            m_at = m_size;
        return;
    }
    skipWhiteSpace();
    const auto startsWith = [this](const char* text) {
        const std::size_t length = std::strlen(text);
        for (std::size_t i = 0; i < length; ++i) {
            if (peek(static_cast<std::int64_t>(i)) != text[i])
                return false;
        }
        return true;
    };
    // These spellings have to be caught before the general syntax, which would stop after "1." and
    // then take the '#' for the start of a comment, losing the rest of the line.
    if (startsWith("-1.#IND00") || startsWith("1.#IND00")) {
        m_at += 9;
        checkForSeparator();
        return;
    }
    if (startsWith("1.#QNAN0")) {
        m_at += 8;
        checkForSeparator();
        return;
    }
    // Assimp's number syntax: a sign, "nan", "inf[inity]", or digits with
    // a fraction after '.' or ',' and an exponent.
    if (peek() == '-' || peek() == '+')
        ++m_at;
    const auto lower = [this](std::int64_t offset) {
        const char c = peek(offset);
        return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    };
    if (lower(0) == 'n' && lower(1) == 'a' && lower(2) == 'n') {
        m_at += 3;
    } else if (lower(0) == 'i' && lower(1) == 'n' && lower(2) == 'f') {
        m_at += 3;
        // The long form is "inf" plus five more letters; anything else after "inf" is left for the
        // separator check.
        if (lower(0) == 'i' && lower(1) == 'n' && lower(2) == 'i' && lower(3) == 't' && lower(4) == 'y')
            m_at += 5;
    } else {
        const bool point = peek() == '.' || peek() == ',';
        if (!isDigit(peek()) && !(point && isDigit(peek(1))))
            refuse("number expected");
        skipDigits();
        // A comma directly before a digit is a decimal point: "1,5;" is one number, while "1, 5;"
        // is two. A comma without a digit behind it stays as the separator.
        if ((peek() == '.' || peek() == ',') && isDigit(peek(1))) {
            ++m_at;
            skipDigits();
        } else if (peek() == '.') {
            // Accepts a bare trailing point, as in "1.;".
            ++m_at;
        }
        if (peek() == 'e' || peek() == 'E') {
            ++m_at;
            if (peek() == '-' || peek() == '+')
                ++m_at;
            // The exponent's digits may be absent, so "1e;" passes.
            skipDigits();
        }
    }
    checkForSeparator();
}

void TokenReader::readFloats(int count)
{
    for (int i = 0; i < count; ++i)
        readFloat();
}

void TokenReader::readVector(int components)
{
    // Each number already consumes its own separator, so for "1;2;3;," the three reads take the
    // semicolons and the test below takes the comma.
    readFloats(components);
    testForSeparator();
}

void TokenReader::checkForSeparator()
{
    if (m_binary)
        return;
    // Going through token() allows white space and comments between the number and its separator.
    const std::string separator = token();
    if (separator != "," && separator != ";")
        refuse("separator expected");
}

void TokenReader::testForSeparator()
{
    if (m_binary)
        return;
    skipWhiteSpace();
    // Passes over one mark at most; of ";;" the second remains.
    if (m_at < m_size && (m_data[m_at] == ';' || m_data[m_at] == ','))
        ++m_at;
}

void TokenReader::checkForSemicolon()
{
    // The encoding is tested first so that binary data loses no token here.
    if (!m_binary && token() != ";")
        refuse("semicolon expected");
}

void TokenReader::checkForClosingBrace()
{
    // Holds for both encodings, as the binary token 0x0b also comes back as "}".
    if (token() != "}")
        refuse("closing brace expected");
}

void TokenReader::readString()
{
    if (m_binary) {
        // Whatever token comes next is consumed without checking that it is a string.
        token();
        return;
    }
    skipWhiteSpace();
    if (m_at >= m_size || m_data[m_at] != '"')
        refuse("quotation mark expected");
    ++m_at;
    while (m_at < m_size && m_data[m_at] != '"')
        ++m_at;
    // Catches a missing closing quote as well as one on the last byte, so the look at the
    // following byte stays inside the data. The ';' must touch the quote, and there are no
    // escapes: the first quotation mark ends the string.
    if (m_at >= m_size - 1 || m_data[m_at + 1] != ';')
        refuse("unterminated string");
    m_at += 2;
}

void TokenReader::readHead()
{
    const std::string nameOrBrace = token();
    // For "cube {" the second token must be the brace; for a bare "{" the first one was, and no
    // second is read.
    if (nameOrBrace != "{" && token() != "{")
        refuse("opening brace expected");
}

void TokenReader::skipAdjacentSemicolon()
{
    if (!m_binary && peek() == ';')
        ++m_at;
}

} // namespace tessarine::engine::xfile
