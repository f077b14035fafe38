// The engine's .x loader replayed over a mesh file, reading everything and building nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

// Walks a mesh the way the engine's .x loader reads it: the same objects, tokens and numbers in
// the same order, so that every count is seen where the loader sizes its arrays by it. Where the
// loader would give up, the walk refuses the mesh: the loader stops reading but still builds the
// meshes it has half read, from arrays sized by their counts and never filled. Text tokens split
// at blanks and ; , { } with numbers found by skipping to the next sign, point or digit; binary
// tokens are typed records, and numbers come from integer and float lists.
class MeshWalk {
public:
    MeshWalk(const char* begin, const char* end, bool binary, unsigned floatSize)
        : begin(begin), p(begin), end(end), binary(binary), floatSize(floatSize) {}

    // True when the engine may load the mesh; otherwise `reason` says why not.
    bool walk(std::string& reason);

private:
    // --- failures ---

    // Damage the engine would not survive; nothing after it is read.
    bool fail(const std::string& text);

    uint64_t remaining() const;

    // --- tokens ---

    // The engine compares a token with a name as C strings: a token holding a zero byte is the
    // name before it, and one that starts with a zero byte is no name at all.
    static std::string asName(const std::string& raw);

    std::string nextToken();

    static std::string lower(std::string text);

    static bool blank(char c);

    void skipLine();

    bool atComment() const;

    void skipBlanks();

    std::string nextTextToken();

    // Takes `bytes` from the binary stream; false (and damage) when the file ends first.
    bool take(uint64_t bytes, const char* what);

    // The engine reads a word or a double word whenever any byte is left, so a short one at the
    // end is read past it; at the very end it reads nothing.
    bool word(uint32_t& value);

    bool dword(uint32_t& value);

    std::string nextBinaryToken();

    // `count` semicolons, as the engine checks for them in text: when the next token is not
    // one, it steps back a single character, whatever the token's length. Binary has none.
    bool semicolons(int count);

    bool closingBrace();

    // A quoted string and its semicolon (text); a token (binary).
    bool quoted();

    // --- numbers ---

    // The next integer as the engine reads it (at most 0xFFFFFFFF). False when the file ends.
    bool integer(uint64_t& value);
    bool floats(uint64_t count);
    bool integers(uint64_t count);

    // Skips to the next sign, point or digit, past comments.
    bool toNumber();

    // Digits only: at a sign or a point the engine reads 0 and stays where it is, so every
    // integer after it is 0 as well. The engine's text has no end mark: a number running into
    // the end of the file is read on past it.
    bool textInteger(uint64_t& value);

    // The engine's digits of a float: exact while they fit 32 bits, then in float arithmetic
    // until the value passes the largest float, where it stops, leaving the other digits for the
    // next number.
    bool floatDigits();

    // A sign, digits, a point and digits, an exponent: a float always moves on.
    bool textFloat();

    // The engine keeps one count of numbers left in the current list: when it is used up, the
    // next word starts a new list (6 integers, 7 floats) or stands for a single number.
    bool binaryNumber(unsigned size, uint64_t& value);

    // A count that must leave at least `bytesEach` bytes for each of its items.
    bool count(uint64_t& value, uint64_t bytesEach, const char* what);

    // --- objects, as the engine's loader reads them ---

    // The object's optional name and opening brace.
    bool head(std::string* name = nullptr);

    bool dataObject(const std::string& token);

    bool templateObject();

    bool unknown();

    bool frame();

    bool material();

    bool mesh();

    bool normals(const std::vector<uint32_t>& corners);

    bool textureCoords(uint64_t vertices);

    bool vertexColors(uint64_t vertices);

    bool materialList(uint64_t faces);

    // Vertex attributes packed as integers: the engine reads one element size per vertex from
    // the packed values, whatever their count.
    bool declData(uint64_t vertices);

    bool fvfData(uint64_t vertices);

    bool skinWeights(uint64_t vertices);

    bool animationSet();

    bool animation();

    bool animationKey();

    const char* begin;
    const char* p;
    const char* end;
    bool binary;
    unsigned floatSize;
    uint32_t listLeft = 0;
    int depth = 0;
    std::set<std::string> frameNames;
    std::string lastRaw;              // the last token as it stands in the file
    std::size_t lastNameLength = 0;   // the length of the last object name read by head()
    std::string damage;  // what is wrong, once something is
};
