// Content checks: a walk of .x meshes (text and binary) over what the engine's loader reads, and
// the header fields, palettes and runs of the pictures the game uses.
#include "shell/archive/EntryCheck.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

uint32_t le16(const unsigned char* p) { return static_cast<uint32_t>(p[0] | (p[1] << 8)); }
uint32_t le32(const unsigned char* p) { return le16(p) | (le16(p + 2) << 16); }
uint32_t be16(const unsigned char* p) { return static_cast<uint32_t>((p[0] << 8) | p[1]); }
uint32_t be32(const unsigned char* p) { return (be16(p) << 16) | be16(p + 2); }

// Objects nested deeper than this are refused: the engine reads nested frames by recursion.
constexpr int kMaxDepth = 256;
// A vertex declaration has at most this many elements (the format's own limit).
constexpr uint64_t kMaxDeclElements = 64;

// Walks a mesh the way the engine's .x loader reads it: the same tokens, the same numbers in the
// same order, so that every count is seen where the loader sizes its arrays by it. Text tokens
// split at blanks and ; , { } with numbers found by skipping to the next sign, point or digit;
// binary tokens are typed records, and numbers come from integer and float lists.
class MeshWalk {
public:
    MeshWalk(const char* begin, const char* end, bool binary, unsigned floatSize)
        : p(begin), end(end), binary(binary), floatSize(floatSize) {}

    // How a check ended: the mesh is fine so far, it is not well formed (the engine's loader
    // stops reading there but goes on to build the meshes it has half read, from arrays sized by
    // their counts and not yet filled), or it is damaged in a way the engine would not survive.
    enum class Result { Fine, Malformed, Damaged };

    Result walk(std::string& reason) {
        const Result result = objects(reason);
        if (!damage.empty()) {
            reason = damage;
            return Result::Damaged;
        }
        if (result == Result::Malformed) {
            reason = "is not a well-formed mesh";
            return Result::Damaged;
        }
        return result;
    }

private:
    Result objects(std::string& reason) {
        std::string previous;
        for (;;) {
            const std::string token = nextToken();
            if (token.empty()) return Result::Fine;
            Result result = Result::Fine;
            bool object = false;
            if (token == "template") {
                skipObject();
                object = true;
            } else if (startsObject(previous)) {
                object = true;
                if (token == "Mesh") {
                    result = mesh(reason);
                } else if (token == "FrameTransformMatrix") {
                    result = fixedNumbers(16);
                } else if (token == "Material") {
                    result = material();
                } else if (token == "AnimationKey") {
                    result = animationKey(reason);
                } else {
                    object = false;
                }
            }
            if (result != Result::Fine) return result;
            previous = object ? "}" : token;
        }
    }

    // A data object's type name follows a brace or a semicolon (or opens the file); elsewhere the
    // same word is an object's own name.
    static bool startsObject(const std::string& previous) {
        return previous.empty() || previous == "{" || previous == "}" || previous == ";" || previous == "," ||
               previous[0] == '<';
    }

    uint64_t remaining() const { return static_cast<uint64_t>(end - p); }

    void setDamage(const std::string& text) {
        if (damage.empty()) damage = text;
        p = end;  // nothing after the damage is read
    }

    // --- tokens ---

    std::string nextToken() {
        std::string token = binary ? nextBinaryToken() : nextTextToken();
        if (token == "{" && ++depth > kMaxDepth) {
            setDamage("nests its objects more than " + std::to_string(kMaxDepth) + " deep");
            return std::string();
        }
        if (token == "}") --depth;
        return token;
    }

    void skipLine() {
        while (p < end && *p != '\n' && *p != '\r') ++p;
    }

    bool atComment() const { return *p == '#' || (*p == '/' && p + 1 < end && p[1] == '/'); }

    std::string nextTextToken() {
        for (;;) {
            while (p < end && (*p == ' ' || (*p >= '\t' && *p <= '\r'))) ++p;
            if (p >= end) return std::string();
            if (!atComment()) break;
            skipLine();
        }
        if (*p == ';' || *p == ',' || *p == '{' || *p == '}') return std::string(1, *p++);
        const char* start = p;
        if (*p == '"') {
            // A quoted name is one token, whatever it holds.
            ++p;
            while (p < end && *p != '"') ++p;
            if (p < end) ++p;
            return std::string(start, p);
        }
        while (p < end && !(*p == ' ' || (*p >= '\t' && *p <= '\r')) && *p != ';' && *p != ',' && *p != '{' &&
               *p != '}') {
            ++p;
        }
        return std::string(start, p);
    }

    // Takes `bytes` from the binary stream; false (and damage) when the file ends first.
    bool take(uint64_t bytes, const char* what) {
        if (bytes > remaining()) {
            setDamage(std::string("has a ") + what + " that claims " + std::to_string(bytes) + " bytes, more than its remaining " +
                      std::to_string(remaining()));
            return false;
        }
        p += bytes;
        return true;
    }

    bool word(uint32_t& value) {
        if (remaining() < 2) return false;
        value = le16(reinterpret_cast<const unsigned char*>(p));
        p += 2;
        return true;
    }

    bool dword(uint32_t& value) {
        if (remaining() < 4) return false;
        value = le32(reinterpret_cast<const unsigned char*>(p));
        p += 4;
        return true;
    }

    std::string nextBinaryToken() {
        uint32_t type = 0;
        if (!word(type)) return std::string();
        uint32_t length = 0;
        switch (type) {
            case 1:  // name
            case 2:  // string, with a two-byte end
                if (!dword(length)) return std::string();
                if (!take(static_cast<uint64_t>(length) + (type == 2 ? 2 : 0), type == 1 ? "name" : "string")) {
                    return std::string();
                }
                return type == 1 ? std::string(p - length, p) : "\"" + std::string(p - length - 2, p - 2) + "\"";
            case 3:
                return take(4, "number") ? "<integer>" : std::string();
            case 5:
                return take(16, "GUID") ? "<guid>" : std::string();
            case 6:
            case 7:
                if (!dword(length)) return std::string();
                return take(static_cast<uint64_t>(length) * (type == 6 ? 4 : floatSize), "number list") ? "<list>"
                                                                                                       : std::string();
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
            default:
                // Type keywords; anything else ends the engine's reading.
                return type >= 0x28 && type <= 0x34 ? "<keyword>" : std::string();
        }
    }

    // --- numbers ---

    // The next integer as the engine reads it (at most 0xFFFFFFFF). False when the file ends.
    bool nextNumber(uint64_t& value) { return binary ? binaryNumber(4, value) : textInteger(value); }
    bool nextFloat() {
        uint64_t ignored = 0;
        return binary ? binaryNumber(floatSize, ignored) : textFloat();
    }

    // Skips to the next sign, point or digit, past comments.
    bool toNumber() {
        while (p < end && *p != '-' && *p != '.' && !(*p >= '0' && *p <= '9')) {
            if (atComment()) {
                skipLine();
            } else {
                ++p;
            }
        }
        return p < end;
    }

    // Digits only: at a sign or a point the engine reads 0 and stays where it is, so every
    // integer after it is 0 as well.
    bool textInteger(uint64_t& value) {
        if (!toNumber()) return false;
        value = 0;
        for (; p < end && *p >= '0' && *p <= '9'; ++p) {
            value = std::min<uint64_t>(value * 10 + static_cast<uint64_t>(*p - '0'), 0xFFFFFFFFu);
        }
        return true;
    }

    // A sign, digits, a point and digits, an exponent: a float always moves on.
    bool textFloat() {
        if (!toNumber()) return false;
        if (*p == '-' || *p == '+') ++p;
        while (p < end && *p >= '0' && *p <= '9') ++p;
        if (p < end && *p == '.') {
            ++p;
            while (p < end && *p >= '0' && *p <= '9') ++p;
        }
        if (p < end && (*p == 'e' || *p == 'E')) {
            ++p;
            if (p < end && (*p == '-' || *p == '+')) ++p;
            while (p < end && *p >= '0' && *p <= '9') ++p;
        }
        return true;
    }

    // The engine keeps one count of numbers left in the current list: when it is used up, the
    // next word starts a new list (6 integers, 7 floats) or stands for a single number.
    bool binaryNumber(unsigned size, uint64_t& value) {
        if (listLeft == 0) {
            uint32_t type = 0;
            if (!word(type)) return false;
            if (type == 6 || type == 7) {
                uint32_t count = 0;
                if (!dword(count)) return false;
                if (static_cast<uint64_t>(count) * 4 > remaining()) {
                    setDamage("has a number list of " + std::to_string(count) + " entries, more than its remaining " +
                              std::to_string(remaining()) + " bytes hold");
                    return false;
                }
                listLeft = count;
            } else {
                listLeft = 1;
            }
        }
        --listLeft;  // wraps on an empty list, as the engine's count does
        if (size == 8) {
            if (remaining() < 8) return false;
            p += 8;
            value = 0;
            return true;
        }
        uint32_t v = 0;
        if (!dword(v)) return false;
        value = v;
        return true;
    }

    bool skipFloats(uint64_t count) {
        for (uint64_t i = 0; i < count; ++i) {
            if (!nextFloat()) return false;
        }
        return true;
    }

    bool skipNumbers(uint64_t count) {
        uint64_t ignored = 0;
        for (uint64_t i = 0; i < count; ++i) {
            if (!nextNumber(ignored)) return false;
        }
        return true;
    }

    // --- objects ---

    // Past the closing brace of the object whose opening brace was read last.
    void skipToClose() {
        int level = 0;
        for (;;) {
            const std::string token = nextToken();
            if (token.empty()) return;
            if (token == "{") ++level;
            if (token == "}" && level-- == 0) return;
        }
    }

    // Past an object's optional name and its whole body.
    void skipObject() {
        for (;;) {
            const std::string token = nextToken();
            if (token.empty()) return;
            if (token == "{") break;
        }
        skipToClose();
    }

    // The object's optional name and opening brace; false when they are not there.
    bool head() {
        const std::string first = nextToken();
        return first == "{" || (!first.empty() && nextToken() == "{");
    }

    Result damaged(std::string& reason, const std::string& text) {
        reason = text;
        return Result::Damaged;
    }

    // A count that must leave at least `bytesEach` bytes for each of its items.
    Result count(uint64_t& value, uint64_t bytesEach, const char* what, std::string& reason) {
        if (!nextNumber(value)) {
            return damage.empty() ? damaged(reason, std::string("ends before its ") + what + " count") : Result::Damaged;
        }
        if (value > remaining() / bytesEach) {
            return damaged(reason, "declares " + std::to_string(value) + " " + what + ", more than its remaining " +
                                       std::to_string(remaining()) + " bytes can hold");
        }
        return Result::Fine;
    }

    // An object of a fixed set of numbers the engine reads before its closing brace.
    Result fixedNumbers(uint64_t floats) {
        if (!head()) return Result::Malformed;
        if (!skipFloats(floats)) return Result::Malformed;
        skipToClose();
        return Result::Fine;
    }

    Result material() {
        if (!head()) return Result::Malformed;
        // Face colour, power, specular and emissive colours.
        if (!skipFloats(11)) return Result::Malformed;
        skipToClose();
        return Result::Fine;
    }

    Result mesh(std::string& reason) {
        if (!head()) return Result::Malformed;
        uint64_t vertices = 0;
        // Each vertex is three numbers, each at least a digit and a separator.
        if (count(vertices, 6, "vertices", reason) != Result::Fine) return Result::Damaged;
        if (!skipFloats(vertices * 3)) return damaged(reason, "ends inside its vertex list");
        uint64_t faces = 0;
        // Each face is a corner count and at least three corners.
        if (count(faces, 8, "faces", reason) != Result::Fine) return Result::Damaged;
        std::vector<uint32_t> corners(static_cast<std::size_t>(faces));
        for (uint64_t f = 0; f < faces; ++f) {
            uint64_t n = 0;
            if (count(n, 2, "face corners", reason) != Result::Fine) return Result::Damaged;
            if (n < 3) return Result::Malformed;
            // The engine keeps a face's triangle corners in 16 bits.
            if ((n - 2) * 3 > 0xFFFF) return damaged(reason, "face " + std::to_string(f) + " has " + std::to_string(n) + " corners");
            corners[f] = static_cast<uint32_t>(n);
            for (uint64_t c = 0; c < n; ++c) {
                uint64_t index = 0;
                if (!nextNumber(index)) return damaged(reason, "ends inside its face list");
                if (index >= vertices) {
                    return damaged(reason, "face " + std::to_string(f) + " uses vertex " + std::to_string(index) +
                                               " of " + std::to_string(vertices));
                }
            }
        }

        // The objects inside the mesh, up to its closing brace.
        std::string previous = ";";
        for (;;) {
            const std::string token = nextToken();
            if (token.empty()) return Result::Malformed;  // the mesh never closes
            if (token == "}") return Result::Fine;
            if (token == "{") {
                skipToClose();  // the body of an object that is not checked
                previous = "}";
                continue;
            }
            Result result = Result::Fine;
            bool checked = true;
            if (!startsObject(previous)) {
                checked = false;  // an object's own name
            } else if (token == "MeshNormals") {
                result = normals(corners, reason);
            } else if (token == "MeshTextureCoords") {
                result = textureCoords(vertices, reason);
            } else if (token == "MeshVertexColors") {
                result = vertexColors(vertices, reason);
            } else if (token == "MeshMaterialList") {
                result = materialList(faces, reason);
            } else if (token == "DeclData") {
                result = declData(vertices, reason);
            } else if (token == "FVFData") {
                result = fvfData(vertices, reason);
            } else if (token == "SkinWeights") {
                result = skinWeights(vertices, reason);
            } else if (token == "XSkinMeshHeader") {
                result = head() && skipNumbers(3) ? (skipToClose(), Result::Fine) : Result::Malformed;
            } else {
                checked = false;
            }
            if (result != Result::Fine) return result;
            previous = checked ? "}" : token;
        }
    }

    Result normals(const std::vector<uint32_t>& corners, std::string& reason) {
        if (!head()) return Result::Malformed;
        uint64_t normalCount = 0;
        if (count(normalCount, 6, "normals", reason) != Result::Fine) return Result::Damaged;
        if (!skipFloats(normalCount * 3)) return damaged(reason, "ends inside its normal list");
        uint64_t faceNormals = 0;
        if (count(faceNormals, 8, "face normals", reason) != Result::Fine) return Result::Damaged;
        if (faceNormals > corners.size()) {
            return damaged(reason, "declares " + std::to_string(faceNormals) + " face normals for " +
                                       std::to_string(corners.size()) + " faces");
        }
        for (uint64_t f = 0; f < faceNormals; ++f) {
            uint64_t n = 0;
            if (!nextNumber(n)) return damaged(reason, "ends inside its face normal list");
            if (n != corners[f]) return Result::Malformed;  // the engine checks that the corners match
            for (uint64_t c = 0; c < n; ++c) {
                uint64_t index = 0;
                if (!nextNumber(index)) return damaged(reason, "ends inside its face normal list");
                if (index >= normalCount) {
                    return damaged(reason, "face " + std::to_string(f) + " uses normal " + std::to_string(index) +
                                               " of " + std::to_string(normalCount));
                }
            }
        }
        skipToClose();
        return Result::Fine;
    }

    Result textureCoords(uint64_t vertices, std::string& reason) {
        if (!head()) return Result::Malformed;
        uint64_t coords = 0;
        if (count(coords, 4, "texture coordinates", reason) != Result::Fine) return Result::Damaged;
        if (coords > vertices) {
            // The engine writes one per vertex, from the first.
            return damaged(reason, "declares " + std::to_string(coords) + " texture coordinates for " +
                                       std::to_string(vertices) + " vertices");
        }
        if (!skipFloats(coords * 2)) return damaged(reason, "ends inside its texture coordinates");
        skipToClose();
        return Result::Fine;
    }

    Result vertexColors(uint64_t vertices, std::string& reason) {
        if (!head()) return Result::Malformed;
        uint64_t colours = 0;
        if (count(colours, 10, "vertex colours", reason) != Result::Fine) return Result::Damaged;
        for (uint64_t i = 0; i < colours; ++i) {
            uint64_t index = 0;
            if (!nextNumber(index)) return damaged(reason, "ends inside its vertex colours");
            if (index >= vertices) return Result::Malformed;  // the engine checks this one
            if (!skipFloats(4)) return damaged(reason, "ends inside its vertex colours");
        }
        skipToClose();
        return Result::Fine;
    }

    Result materialList(uint64_t faces, std::string& reason) {
        if (!head()) return Result::Malformed;
        uint64_t materials = 0;
        // Each material is at least a reference in braces.
        if (count(materials, 3, "materials", reason) != Result::Fine) return Result::Damaged;
        uint64_t faceIndices = 0;
        if (count(faceIndices, 2, "face materials", reason) != Result::Fine) return Result::Damaged;
        const uint64_t read = std::min(faceIndices, faces);
        uint64_t highest = 0;
        for (uint64_t f = 0; f < read; ++f) {
            uint64_t index = 0;
            if (!nextNumber(index)) return damaged(reason, "ends inside its face material list");
            highest = std::max(highest, index);
        }
        // The materials themselves, up to the list's closing brace. A reference to a material
        // elsewhere counts as none: the engine adds one only when it finds the name.
        uint64_t held = 0;
        for (;;) {
            const std::string token = nextToken();
            if (token.empty()) return Result::Malformed;
            if (token == "}") break;
            if (token == "Material") {
                const Result result = material();
                if (result != Result::Fine) return result;
                ++held;
            } else if (token == "{") {
                skipToClose();
            }
        }
        // With none, the engine gives the mesh one default material.
        if (read > 0 && highest >= std::max<uint64_t>(held, 1)) {
            return damaged(reason, "uses material " + std::to_string(highest) + " of the " + std::to_string(held) +
                                       " it holds");
        }
        return Result::Fine;
    }

    // Vertex attributes packed as integers: the engine reads one element size per vertex from
    // the packed values, whatever their count.
    Result declData(uint64_t vertices, std::string& reason) {
        if (!head()) return Result::Malformed;
        uint64_t elements = 0;
        if (count(elements, 8, "vertex elements", reason) != Result::Fine) return Result::Damaged;
        if (elements > kMaxDeclElements) {
            return damaged(reason, "declares " + std::to_string(elements) + " vertex elements, more than " +
                                       std::to_string(kMaxDeclElements));
        }
        static const unsigned kTypeBytes[17] = {4, 8, 12, 16, 4, 4, 4, 8, 4, 4, 8, 4, 8, 4, 4, 4, 8};
        uint64_t vertexBytes = 0;
        for (uint64_t e = 0; e < elements; ++e) {
            uint64_t type = 0;
            if (!nextNumber(type) || !skipNumbers(3)) return damaged(reason, "ends inside its vertex elements");
            if (type < 17) vertexBytes += kTypeBytes[type];
        }
        uint64_t values = 0;
        if (count(values, 2, "DeclData values", reason) != Result::Fine) return Result::Damaged;
        if (vertices * vertexBytes > values * 4) {
            return damaged(reason, "DeclData holds " + std::to_string(values * 4) + " bytes for " +
                                       std::to_string(vertices) + " vertices of " + std::to_string(vertexBytes) +
                                       " bytes");
        }
        if (!skipNumbers(values)) return damaged(reason, "ends inside its DeclData values");
        skipToClose();
        return Result::Fine;
    }

    Result fvfData(uint64_t vertices, std::string& reason) {
        if (!head()) return Result::Malformed;
        uint64_t format = 0;
        if (!nextNumber(format)) return damaged(reason, "ends inside its FVFData");
        uint64_t values = 0;
        if (count(values, 2, "FVFData values", reason) != Result::Fine) return Result::Damaged;
        if ((format & 0x102) && vertices > 0) {
            // The engine reads a second coordinate pair per vertex, `stride` bytes apart.
            const uint64_t stride = ((format >> 8) & 0xF) * 8;
            if ((vertices - 1) * stride + 8 > values * 4) {
                return damaged(reason, "FVFData holds " + std::to_string(values * 4) + " bytes for " +
                                           std::to_string(vertices) + " vertices");
            }
        }
        if (!skipNumbers(values)) return damaged(reason, "ends inside its FVFData values");
        skipToClose();
        return Result::Fine;
    }

    Result skinWeights(uint64_t vertices, std::string& reason) {
        if (!head()) return Result::Malformed;
        if (nextToken().empty()) return Result::Malformed;  // the bone's name
        uint64_t weights = 0;
        // Each weight is a vertex index and a strength.
        if (count(weights, 4, "skin weights", reason) != Result::Fine) return Result::Damaged;
        // The engine maps a weight of a vertex out of range to vertex 0, which must be there.
        if (weights > 0 && vertices == 0) return damaged(reason, "has skin weights for a mesh without vertices");
        if (!skipNumbers(weights) || !skipFloats(weights + 16)) return damaged(reason, "ends inside its skin weights");
        skipToClose();
        return Result::Fine;
    }

    Result animationKey(std::string& reason) {
        if (!head()) return Result::Malformed;
        uint64_t type = 0;
        if (!nextNumber(type)) return damaged(reason, "ends inside an animation key");
        if (type > 4) return Result::Malformed;
        uint64_t keys = 0;
        // Each key is a time, a value count and at least three values.
        if (count(keys, 10, "animation keys", reason) != Result::Fine) return Result::Damaged;
        const uint64_t values = type == 0 ? 4 : type >= 3 ? 16 : 3;
        for (uint64_t k = 0; k < keys; ++k) {
            uint64_t n = 0;
            if (!skipNumbers(1) || !nextNumber(n)) return damaged(reason, "ends inside its animation keys");
            if (n != values) return Result::Malformed;  // the engine checks the value count
            if (!skipFloats(values)) return damaged(reason, "ends inside its animation keys");
        }
        skipToClose();
        return Result::Fine;
    }

    const char* p;
    const char* end;
    bool binary;
    unsigned floatSize;
    uint32_t listLeft = 0;
    int depth = 0;
    std::string damage;  // set by the token and number readers
};

// The mesh header: "xof ", version, format ("txt ", "bin ", compressed), float size.
EntryCheck::Kind meshKind(const unsigned char* h, std::size_t n) {
    if (n < 16 || std::memcmp(h, "xof ", 4) != 0) return EntryCheck::Kind::Unknown;
    if (std::memcmp(h + 8, "txt ", 4) == 0) return EntryCheck::Kind::TextMesh;
    if (std::memcmp(h + 8, "bin ", 4) == 0) return EntryCheck::Kind::BinaryMesh;
    return EntryCheck::Kind::CompressedMesh;
}

// Replays the engine's run-length decoder of 8-bit and 4-bit BMPs over `data`, with every write
// and read checked. The decoder trusts the runs: it stops only at the end-of-picture code or once
// its output is full, and a run or a skip may carry it past both its input and its output.
bool rlePlays(std::vector<unsigned char> data, bool fourBit, uint64_t lineBytes, uint64_t height,
              std::string& reason) {
    const uint64_t out = lineBytes * height;
    uint64_t d = 0;
    uint64_t line = 0;
    int shift = 4;
    std::size_t p = 0;
    const std::size_t n = data.size();
    auto readPast = [&](std::size_t at) {
        if (at < n) return false;
        reason = "has runs that read past its " + std::to_string(n) + " bytes of data";
        return true;
    };
    auto writePast = [&](uint64_t at) {
        if (at < out) return false;
        reason = "has runs that write past its " + std::to_string(out) + " bytes of pixels";
        return true;
    };
    while (d < out) {
        if (readPast(p + 1)) return false;
        if (data[p] == 0) {
            ++p;
            switch (data[p]) {
                case 0:
                    ++p;
                    ++line;
                    d = line * lineBytes;
                    shift = 4;
                    break;
                case 1:
                    return true;
                case 2:
                    if (readPast(p + 2)) return false;
                    if (fourBit) {
                        const uint64_t x = data[p + 1];
                        d += x / 2 + data[p + 2] * lineBytes;
                        shift = x % 2 == 0 ? 4 : 0;
                    } else {
                        d += data[p + 1] + data[p + 2] * lineBytes;
                    }
                    p += 3;
                    break;
                default: {
                    const unsigned count = data[p];
                    ++p;
                    const unsigned pad = (2 - count % 2) % 2;
                    if (!fourBit) {
                        if (count && (readPast(p + count - 1) || writePast(d + count - 1))) return false;
                        d += count;
                        p += count + pad;
                        break;
                    }
                    // The engine's 4-bit copy adds to its source byte instead of moving on.
                    int readShift = 4;
                    for (unsigned i = 0; i < count; ++i) {
                        if (readPast(p) || writePast(d)) return false;
                        readShift -= 4;
                        if (readShift < 0) {
                            ++data[p];
                            readShift = 4;
                        }
                        shift -= 4;
                        if (shift < 0) {
                            shift = 4;
                            ++d;
                        }
                    }
                    p += pad;
                }
            }
        } else {
            const unsigned count = data[p];
            p += 2;
            if (!fourBit) {
                if (writePast(d + count - 1)) return false;
                d += count;
            } else {
                for (unsigned i = 0; i < count; ++i) {
                    if (writePast(d)) return false;
                    shift -= 4;
                    if (shift < 0) {
                        shift = 4;
                        ++d;
                    }
                }
            }
        }
    }
    return true;
}

}  // namespace

EntryCheck::EntryCheck(uint32_t maxPictureSide) : maxSide(std::min(maxPictureSide, kMaxPictureSide)) {}

EntryCheck::Kind EntryCheck::identify(uint64_t size, const ReadAt& read) {
    unsigned char h[16] = {};
    const std::size_t n = read(0, h, static_cast<std::size_t>(std::min<uint64_t>(size, sizeof h)));
    static const unsigned char kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (n >= 2 && h[0] == 'B' && h[1] == 'M') return Kind::Bmp;
    if (n >= 8 && std::memcmp(h, kPng, 8) == 0) return Kind::Png;
    if (n >= 3 && h[0] == 0xFF && h[1] == 0xD8 && h[2] == 0xFF) return Kind::Jpeg;
    return meshKind(h, n);
}

bool EntryCheck::acceptPicture(const void* data, std::size_t size, Kind& kind, std::string& reason) const {
    const ReadAt read = [data, size](uint64_t offset, void* buffer, std::size_t count) -> std::size_t {
        if (offset >= size) return 0;
        const std::size_t n = std::min<std::size_t>(count, size - static_cast<std::size_t>(offset));
        std::memcpy(buffer, static_cast<const char*>(data) + offset, n);
        return n;
    };
    return acceptPicture(size, read, kind, reason);
}

bool EntryCheck::acceptMesh(const void* data, std::size_t size, std::string& reason) const {
    const ReadAt read = [data, size](uint64_t offset, void* buffer, std::size_t count) -> std::size_t {
        if (offset >= size) return 0;
        const std::size_t n = std::min<std::size_t>(count, size - static_cast<std::size_t>(offset));
        std::memcpy(buffer, static_cast<const char*>(data) + offset, n);
        return n;
    };
    return acceptMesh(size, read, reason);
}

bool EntryCheck::acceptPicture(uint64_t size, const ReadAt& read, Kind& kind, std::string& reason) const {
    kind = identify(size, read);
    switch (kind) {
        case Kind::Bmp: return acceptBmp(size, read, reason);
        case Kind::Png: return acceptPng(size, read, reason);
        case Kind::Jpeg: return acceptJpeg(size, read, reason);
        default:
            // The engine would try its other decoders (TGA, PCX, PSD and more) on it; the game
            // ships none of those.
            reason = "is not a BMP, PNG or JPEG picture";
            return false;
    }
}

bool EntryCheck::acceptMesh(uint64_t size, const ReadAt& read, std::string& reason) const {
    const Kind kind = identify(size, read);
    if (kind == Kind::CompressedMesh) {
        reason = "is a compressed mesh";
        return false;
    }
    if (kind != Kind::TextMesh && kind != Kind::BinaryMesh) {
        reason = "is not a text or binary .x mesh";
        return false;
    }
    std::vector<char> text;
    if (size > 0x7FFFFFFFu) {
        reason = "is too large to check";
        return false;
    }
    text.resize(static_cast<std::size_t>(size));
    if (read(0, text.data(), text.size()) != text.size()) {
        reason = "cannot be read whole";
        return false;
    }
    return kind == Kind::TextMesh ? acceptTextMesh(text.data(), text.size(), reason)
                                  : acceptBinaryMesh(text.data(), text.size(), reason);
}

bool EntryCheck::acceptTextMesh(const char* data, std::size_t size, std::string& reason) {
    if (size < 16) return true;
    // The header line ends the way the engine reads it: up to the end of the first line.
    const char* start = data + 16;
    const char* end = data + size;
    while (start < end && *start != '\n' && *start != '\r') ++start;
    if (start < end) ++start;
    MeshWalk walk(start, end, false, 4);
    return walk.walk(reason) != MeshWalk::Result::Damaged;
}

bool EntryCheck::acceptBinaryMesh(const char* data, std::size_t size, std::string& reason) {
    if (size < 16) return true;
    unsigned floatSize = 0;
    if (std::memcmp(data + 12, "0032", 4) == 0) floatSize = 4;
    if (std::memcmp(data + 12, "0064", 4) == 0) floatSize = 8;
    if (floatSize == 0) return true;  // the engine refuses other float sizes
    MeshWalk walk(data + 16, data + size, true, floatSize);
    return walk.walk(reason) != MeshWalk::Result::Damaged;
}

bool EntryCheck::sideFits(uint64_t width, uint64_t height, std::string& reason) const {
    if (width <= maxSide && height <= maxSide) return true;
    reason = "is " + std::to_string(width) + " x " + std::to_string(height) + " pixels, more than the " +
             std::to_string(maxSide) + " a side the driver takes";
    return false;
}

bool EntryCheck::acceptBmp(uint64_t size, const ReadAt& read, std::string& reason) const {
    unsigned char h[54] = {};
    if (size < sizeof h || read(0, h, sizeof h) != sizeof h) {
        reason = "is shorter than a picture header";
        return false;
    }
    const int32_t width = static_cast<int32_t>(le32(h + 18));
    const int32_t height = static_cast<int32_t>(le32(h + 22));
    const uint32_t bits = le16(h + 28);
    const uint32_t compression = le32(h + 30);
    const uint64_t declaredData = le32(h + 34);
    const uint64_t dataOffset = le32(h + 10);
    if (width <= 0 || height <= 0) {
        // The engine takes both as unsigned sizes (no top-down pictures).
        reason = "declares a size of " + std::to_string(width) + " x " + std::to_string(height) + " pixels";
        return false;
    }
    if (!sideFits(static_cast<uint64_t>(width), static_cast<uint64_t>(height), reason)) return false;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) {
        reason = "has " + std::to_string(bits) + " bits a pixel";
        return false;
    }
    if (compression > 2 || (compression == 1 && bits != 8) || (compression == 2 && bits != 4)) {
        reason = "has compression " + std::to_string(compression) + " for " + std::to_string(bits) + " bits a pixel";
        return false;
    }
    if (dataOffset < sizeof h || dataOffset > size) {
        reason = "has its pixels at " + std::to_string(dataOffset) + ", outside its " + std::to_string(size) + " bytes";
        return false;
    }
    // The decoder reads the palette from between the header and the pixels and looks up every
    // pixel value in it.
    const uint64_t paletteEntries = (dataOffset - sizeof h) / 4;
    if (bits <= 8 && paletteEntries < (1u << bits)) {
        reason = "has " + std::to_string(paletteEntries) + " palette entries for " + std::to_string(bits) +
                 " bits a pixel";
        return false;
    }
    const uint64_t available = size - dataOffset;
    if (declaredData > available) {
        reason = "declares " + std::to_string(declaredData) + " bytes of pixels, more than its " +
                 std::to_string(available) + " bytes after the header";
        return false;
    }
    // What the decoder holds: the declared size rounded up to whole words, or all that follows.
    const uint64_t data = declaredData ? (declaredData + 3) / 4 * 4 : available;
    const uint64_t rowBytes = (static_cast<uint64_t>(width) * bits + 7) / 8;
    const uint64_t stride = (rowBytes + 3) / 4 * 4;
    if (compression == 0) {
        if (stride * static_cast<uint64_t>(height) > data) {
            reason = "needs " + std::to_string(stride * static_cast<uint64_t>(height)) + " bytes of pixels but holds " +
                     std::to_string(data);
            return false;
        }
        return true;
    }
    // Runs cover at most 255 pixels in two bytes; a picture far larger than its runs can fill is
    // not one, however the runs skip.
    const uint64_t pixels = static_cast<uint64_t>(width) * static_cast<uint64_t>(height);
    if (pixels > data * 128 + 65536) {
        reason = "declares " + std::to_string(pixels) + " pixels in " + std::to_string(data) + " bytes of runs";
        return false;
    }
    std::vector<unsigned char> runs(static_cast<std::size_t>(data), 0);
    read(dataOffset, runs.data(), runs.size());
    // The decoder's rows keep the padding of the uncompressed layout.
    return rlePlays(std::move(runs), compression == 2, stride, static_cast<uint64_t>(height), reason);
}

bool EntryCheck::acceptPng(uint64_t size, const ReadAt& read, std::string& reason) const {
    unsigned char h[26] = {};
    if (size < sizeof h || read(0, h, sizeof h) != sizeof h || std::memcmp(h + 12, "IHDR", 4) != 0) {
        reason = "has no picture header";
        return false;
    }
    const uint64_t width = be32(h + 16);
    const uint64_t height = be32(h + 20);
    if (!sideFits(width, height, reason)) return false;
    // Deflate packs at most about 1032 bytes into one; the rows must fit in what the file holds.
    static const unsigned kChannels[7] = {1, 0, 3, 1, 2, 0, 4};
    const unsigned depth = h[24];
    const unsigned channels = h[25] < 7 ? kChannels[h[25]] : 0;
    const uint64_t rows = height * (1 + (width * depth * std::max(channels, 1u) + 7) / 8);
    if (rows > size * 1032) {
        reason = "declares " + std::to_string(rows) + " bytes of rows, more than its " + std::to_string(size) +
                 " bytes can hold";
        return false;
    }
    return true;
}

bool EntryCheck::acceptJpeg(uint64_t size, const ReadAt& read, std::string& reason) const {
    uint64_t position = 2;
    // Segment by segment up to the frame header, which holds the size.
    while (position + 4 <= size) {
        unsigned char s[9] = {};
        if (read(position, s, 4) != 4 || s[0] != 0xFF) break;  // the decoder reports it
        const unsigned char type = s[1];
        if (type == 0xFF) {
            ++position;  // fill byte
            continue;
        }
        if (type == 0x01 || (type >= 0xD0 && type <= 0xD8)) {
            position += 2;
            continue;
        }
        if (type == 0xD9 || type == 0xDA) break;  // no frame header before the data
        const bool frame = type >= 0xC0 && type <= 0xCF && type != 0xC4 && type != 0xC8 && type != 0xCC;
        if (frame) {
            if (read(position, s, sizeof s) != sizeof s) break;
            const uint64_t width = be16(s + 7);
            const uint64_t height = be16(s + 5);
            if (!sideFits(width, height, reason)) return false;
            // Every 8 x 8 block costs at least a couple of bits.
            if (width * height > size * 2048 + (1u << 20)) {
                reason = "declares " + std::to_string(width) + " x " + std::to_string(height) + " pixels in " +
                         std::to_string(size) + " bytes";
                return false;
            }
            return true;
        }
        position += 2 + be16(s + 2);
    }
    reason = "has no frame header";
    return false;
}
