// Content checks: a walk of .x meshes (text and binary) over what the engine's loader reads, and
// the header fields, palettes and runs of the pictures the game uses.
#include "shell/archive/EntryCheck.h"

#include <algorithm>
#include <cfloat>
#include <cstring>
#include <set>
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
    bool walk(std::string& reason) {
        for (;;) {
            const std::string token = nextToken();
            if (!damage.empty()) break;
            if (token.empty()) return true;  // the end of the file
            if (!dataObject(token)) break;
        }
        reason = damage.empty() ? std::string("is not a well-formed mesh") : damage;
        return false;
    }

private:
    // --- failures ---

    // Damage the engine would not survive; nothing after it is read.
    bool fail(const std::string& text) {
        if (damage.empty()) damage = text;
        p = end;
        return false;
    }

    uint64_t remaining() const { return static_cast<uint64_t>(end - p); }

    // --- tokens ---

    // The engine compares a token with a name as C strings: a token holding a zero byte is the
    // name before it, and one that starts with a zero byte is no name at all.
    static std::string asName(const std::string& raw) {
        if (raw.empty() || raw[0] != '\0') return raw.substr(0, raw.find('\0'));
        return std::string("\x01");
    }

    std::string nextToken() {
        lastRaw = binary ? nextBinaryToken() : nextTextToken();
        std::string token = asName(lastRaw);
        if (token == "{" && ++depth > kMaxDepth) {
            fail("nests its objects more than " + std::to_string(kMaxDepth) + " deep");
            return std::string();
        }
        if (token == "}") --depth;
        return token;
    }

    static std::string lower(std::string text) {
        for (char& c : text) {
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        }
        return text;
    }

    static bool blank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

    void skipLine() {
        while (p < end && *p != '\n' && *p != '\r') ++p;
        if (p < end) ++p;
    }

    bool atComment() const { return *p == '#' || (*p == '/' && p + 1 < end && p[1] == '/'); }

    void skipBlanks() {
        for (;;) {
            while (p < end && blank(*p)) ++p;
            if (p >= end || !atComment()) return;
            skipLine();
        }
    }

    std::string nextTextToken() {
        skipBlanks();
        if (p >= end) return std::string();
        if (*p == ';' || *p == ',' || *p == '{' || *p == '}') return std::string(1, *p++);
        const char* start = p;
        while (p < end && !blank(*p) && *p != ';' && *p != ',' && *p != '{' && *p != '}') ++p;
        return std::string(start, p);
    }

    // Takes `bytes` from the binary stream; false (and damage) when the file ends first.
    bool take(uint64_t bytes, const char* what) {
        if (bytes > remaining()) {
            return fail(std::string("has a ") + what + " that claims " + std::to_string(bytes) +
                        " bytes, more than its remaining " + std::to_string(remaining()));
        }
        p += bytes;
        return true;
    }

    // The engine reads a word or a double word whenever any byte is left, so a short one at the
    // end is read past it; at the very end it reads nothing.
    bool word(uint32_t& value) {
        if (remaining() == 0) return false;
        if (remaining() < 2) return fail("ends inside a number");
        value = le16(reinterpret_cast<const unsigned char*>(p));
        p += 2;
        return true;
    }

    bool dword(uint32_t& value) {
        if (remaining() == 0) return false;
        if (remaining() < 4) return fail("ends inside a number");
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
                return type == 1 ? std::string(p - length, p) : std::string(p - length - 2, p - 2);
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

    // `count` semicolons, as the engine checks for them in text: when the next token is not
    // one, it steps back a single character, whatever the token's length. Binary has none.
    bool semicolons(int count) {
        if (binary) return true;
        for (int i = 0; i < count; ++i) {
            if (nextToken() != ";") {
                if (p > begin) --p;
                return false;
            }
        }
        return true;
    }

    bool closingBrace() { return nextToken() == "}"; }

    // A quoted string and its semicolon (text); a token (binary).
    bool quoted() {
        if (binary) {
            nextToken();
            return damage.empty();
        }
        skipBlanks();
        if (p >= end || *p != '"') return false;
        ++p;
        while (p < end && *p != '"') ++p;
        if (p + 1 >= end || p[1] != ';') return false;
        p += 2;
        return true;
    }

    // --- numbers ---

    // The next integer as the engine reads it (at most 0xFFFFFFFF). False when the file ends.
    bool integer(uint64_t& value) { return binary ? binaryNumber(4, value) : textInteger(value); }
    bool floats(uint64_t count) {
        for (uint64_t i = 0; i < count; ++i) {
            uint64_t ignored = 0;
            if (!(binary ? binaryNumber(floatSize, ignored) : textFloat())) return false;
        }
        return true;
    }
    bool integers(uint64_t count) {
        uint64_t ignored = 0;
        for (uint64_t i = 0; i < count; ++i) {
            if (!integer(ignored)) return false;
        }
        return true;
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
    // integer after it is 0 as well. The engine's text has no end mark: a number running into
    // the end of the file is read on past it.
    bool textInteger(uint64_t& value) {
        if (!toNumber()) return false;
        value = 0;
        for (; p < end && *p >= '0' && *p <= '9'; ++p) {
            value = std::min<uint64_t>(value * 10 + static_cast<uint64_t>(*p - '0'), 0xFFFFFFFFu);
        }
        return p < end || fail("ends inside a number");
    }

    // The engine's digits of a float: exact while they fit 32 bits, then in float arithmetic
    // until the value passes the largest float, where it stops, leaving the other digits for the
    // next number.
    bool floatDigits() {
        uint32_t whole = 0;
        while (p < end && *p >= '0' && *p <= '9') {
            if (whole >= 0xFFFFFFFFu / 10 - 10) break;
            whole = whole * 10 + static_cast<uint32_t>(*p - '0');
            ++p;
        }
        float value = static_cast<float>(whole);
        while (p < end && *p >= '0' && *p <= '9') {
            value = value * 10.0f + static_cast<float>(*p - '0');
            ++p;
            if (value > FLT_MAX) break;
        }
        return p < end || fail("ends inside a number");
    }

    // A sign, digits, a point and digits, an exponent: a float always moves on.
    bool textFloat() {
        if (!toNumber()) return false;
        if (*p == '-' || *p == '+') ++p;
        if (!floatDigits()) return false;
        if (*p == '.') {
            ++p;
            if (!floatDigits()) return false;
        }
        if (*p == 'e' || *p == 'E') {
            ++p;
            if (p < end && (*p == '-' || *p == '+')) ++p;
            while (p < end && *p >= '0' && *p <= '9') ++p;
            if (p >= end) return fail("ends inside a number");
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
                    return fail("has a number list of " + std::to_string(count) + " entries, more than its remaining " +
                                std::to_string(remaining()) + " bytes hold");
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

    // A count that must leave at least `bytesEach` bytes for each of its items.
    bool count(uint64_t& value, uint64_t bytesEach, const char* what) {
        if (!integer(value)) return fail(std::string("ends before its ") + what + " count");
        if (value > remaining() / bytesEach) {
            return fail("declares " + std::to_string(value) + " " + what + ", more than its remaining " +
                        std::to_string(remaining()) + " bytes can hold");
        }
        return true;
    }

    // --- objects, as the engine's loader reads them ---

    // The object's optional name and opening brace.
    bool head(std::string* name = nullptr) {
        const std::string first = nextToken();
        if (first == "{") return true;
        if (name) *name = first;
        lastNameLength = lastRaw.size();
        return !first.empty() && nextToken() == "{";
    }

    bool dataObject(const std::string& token) {
        if (token == "template") return templateObject();
        if (token == "Frame") return frame();
        if (token == "Mesh") return mesh();
        if (token == "AnimationSet") return animationSet();
        if (token == "Material") {
            nextToken();  // the material's name
            return material();
        }
        if (token == "}") return true;
        return unknown();
    }

    bool templateObject() {
        if (!head()) return false;
        nextToken();
        for (;;) {
            const std::string token = nextToken();
            if (token == "}") return true;
            if (token.empty()) return false;
        }
    }

    bool unknown() {
        for (;;) {
            const std::string token = nextToken();
            if (token.empty()) return false;
            if (token == "{") break;
        }
        for (int level = 1; level > 0;) {
            const std::string token = nextToken();
            if (token.empty()) return false;
            if (token == "{") ++level;
            if (token == "}") --level;
        }
        return true;
    }

    bool frame() {
        std::string name;
        if (!head(&name)) return false;
        // The engine joins a frame to an earlier frame of the same name: under itself, that
        // makes a loop its skeleton code never leaves. Its names compare as C strings of the
        // same length.
        const std::string key = name + '\x02' + std::to_string(lastNameLength);
        if (!name.empty() && !frameNames.insert(key).second) return fail("has two frames named " + name);
        for (;;) {
            const std::string token = nextToken();
            if (token.empty()) return false;
            if (token == "}") return true;
            bool fine = true;
            if (token == "Frame") {
                fine = frame();
            } else if (token == "FrameTransformMatrix") {
                fine = head() && floats(16) && (semicolons(1), true) && (semicolons(1), closingBrace());
            } else if (token == "Mesh") {
                fine = mesh();
            } else {
                fine = unknown();
            }
            if (!fine) return false;
        }
    }

    bool material() {
        if (!head()) return false;
        // Face colour, power, specular and emissive colours, each with its semicolons.
        if (!floats(4)) return false;
        semicolons(1);
        semicolons(1);
        if (!floats(1)) return false;
        if (!floats(3)) return false;
        semicolons(1);
        semicolons(1);
        if (!floats(3)) return false;
        semicolons(1);
        semicolons(1);
        for (;;) {
            const std::string token = nextToken();
            if (token.empty()) return false;
            if (token == "}") return true;
            if (lower(token) == "texturefilename" || lower(token) == "normalmapfilename") {
                if (!head() || !quoted() || !closingBrace()) return false;
            } else if (!unknown()) {
                return false;
            }
        }
    }

    bool mesh() {
        if (!head()) return false;
        uint64_t vertices = 0;
        // Each vertex is three numbers, each at least a digit and a separator.
        if (!count(vertices, 6, "vertices")) return false;
        for (uint64_t v = 0; v < vertices; ++v) {
            if (!floats(3)) return fail("ends inside its vertex list");
        }
        semicolons(2);
        uint64_t faces = 0;
        // Each face is a corner count and at least three corners.
        if (!count(faces, 8, "faces")) return false;
        std::vector<uint32_t> corners(static_cast<std::size_t>(faces));
        for (uint64_t f = 0; f < faces; ++f) {
            uint64_t n = 0;
            if (!count(n, 2, "face corners")) return false;
            if (n < 3) return false;
            // The engine keeps a face's triangle corners in 16 bits.
            if ((n - 2) * 3 > 0xFFFF) return fail("face " + std::to_string(f) + " has " + std::to_string(n) + " corners");
            corners[f] = static_cast<uint32_t>(n);
            for (uint64_t c = 0; c < n; ++c) {
                uint64_t index = 0;
                if (!integer(index)) return fail("ends inside its face list");
                if (index >= vertices) {
                    return fail("face " + std::to_string(f) + " uses vertex " + std::to_string(index) + " of " +
                                std::to_string(vertices));
                }
            }
        }
        semicolons(2);

        for (;;) {
            const std::string token = nextToken();
            if (token.empty()) return false;
            if (token == "}") return true;
            bool fine = true;
            if (token == "MeshNormals") {
                fine = normals(corners);
            } else if (token == "MeshTextureCoords") {
                fine = textureCoords(vertices);
            } else if (token == "MeshVertexColors") {
                fine = vertexColors(vertices);
            } else if (token == "MeshMaterialList") {
                fine = materialList(faces);
            } else if (token == "DeclData") {
                fine = declData(vertices);
            } else if (token == "FVFData") {
                fine = fvfData(vertices);
            } else if (token == "XSkinMeshHeader") {
                fine = head() && integers(3) && (binary || nextToken() == ";" || true) && closingBrace();
            } else if (token == "SkinWeights") {
                fine = skinWeights(vertices);
            } else {
                fine = unknown();
            }
            if (!fine) return false;
        }
    }

    bool normals(const std::vector<uint32_t>& corners) {
        if (!head()) return false;
        uint64_t normalCount = 0;
        if (!count(normalCount, 6, "normals")) return false;
        for (uint64_t n = 0; n < normalCount; ++n) {
            if (!floats(3)) return fail("ends inside its normal list");
        }
        semicolons(2);
        uint64_t faceNormals = 0;
        if (!count(faceNormals, 8, "face normals")) return false;
        if (faceNormals > corners.size()) {
            return fail("declares " + std::to_string(faceNormals) + " face normals for " +
                        std::to_string(corners.size()) + " faces");
        }
        for (uint64_t f = 0; f < faceNormals; ++f) {
            uint64_t n = 0;
            if (!integer(n)) return fail("ends inside its face normal list");
            if (n != corners[f]) return false;  // the engine stops at corners that do not match
            for (uint64_t c = 0; c < n; ++c) {
                uint64_t index = 0;
                if (!integer(index)) return fail("ends inside its face normal list");
                if (index >= normalCount) {
                    return fail("face " + std::to_string(f) + " uses normal " + std::to_string(index) + " of " +
                                std::to_string(normalCount));
                }
            }
        }
        semicolons(2);
        return closingBrace();
    }

    bool textureCoords(uint64_t vertices) {
        if (!head()) return false;
        uint64_t coords = 0;
        if (!count(coords, 4, "texture coordinates")) return false;
        if (coords > vertices) {
            // The engine writes one per vertex, from the first.
            return fail("declares " + std::to_string(coords) + " texture coordinates for " + std::to_string(vertices) +
                        " vertices");
        }
        for (uint64_t c = 0; c < coords; ++c) {
            if (!floats(2)) return fail("ends inside its texture coordinates");
        }
        semicolons(2);
        return closingBrace();
    }

    bool vertexColors(uint64_t vertices) {
        if (!head()) return false;
        uint64_t colours = 0;
        if (!count(colours, 10, "vertex colours")) return false;
        for (uint64_t i = 0; i < colours; ++i) {
            uint64_t index = 0;
            if (!integer(index)) return fail("ends inside its vertex colours");
            if (index >= vertices) return false;  // the engine stops there
            if (!floats(4)) return fail("ends inside its vertex colours");
            semicolons(1);
            semicolons(1);
        }
        semicolons(1);
        return closingBrace();
    }

    bool materialList(uint64_t faces) {
        if (!head()) return false;
        uint64_t materials = 0;
        // Each material is at least a reference in braces.
        if (!count(materials, 3, "materials")) return false;
        uint64_t faceIndices = 0;
        if (!count(faceIndices, 2, "face materials")) return false;
        const uint64_t read = std::min(faceIndices, faces);
        uint64_t highest = 0;
        for (uint64_t f = 0; f < read; ++f) {
            uint64_t index = 0;
            if (!integer(index)) return fail("ends inside its face material list");
            highest = std::max(highest, index);
        }
        if (!binary && p < end && *p == ';') ++p;
        // The materials themselves, up to the list's closing brace. A reference to a material
        // elsewhere counts as none: the engine adds one only when it finds the name.
        uint64_t held = 0;
        for (;;) {
            const std::string token = nextToken();
            if (token.empty()) return false;
            if (token == "}") break;
            if (token == "{") {
                nextToken();
                nextToken();
            } else if (token == "Material") {
                ++held;
                if (!material()) return false;
            } else if (token != ";" && !unknown()) {
                return false;
            }
        }
        // With none, the engine gives the mesh one default material.
        if (read > 0 && highest >= std::max<uint64_t>(held, 1)) {
            return fail("uses material " + std::to_string(highest) + " of the " + std::to_string(held) + " it holds");
        }
        return true;
    }

    // Vertex attributes packed as integers: the engine reads one element size per vertex from
    // the packed values, whatever their count.
    bool declData(uint64_t vertices) {
        if (!head()) return false;
        uint64_t elements = 0;
        if (!count(elements, 8, "vertex elements")) return false;
        if (elements > kMaxDeclElements) {
            return fail("declares " + std::to_string(elements) + " vertex elements, more than " +
                        std::to_string(kMaxDeclElements));
        }
        static const unsigned kTypeBytes[17] = {4, 8, 12, 16, 4, 4, 4, 8, 4, 4, 8, 4, 8, 4, 4, 4, 8};
        uint64_t vertexBytes = 0;
        for (uint64_t e = 0; e < elements; ++e) {
            uint64_t type = 0;
            if (!integer(type) || !integers(3)) return fail("ends inside its vertex elements");
            if (type < 17) vertexBytes += kTypeBytes[type];
        }
        uint64_t values = 0;
        if (!count(values, 2, "DeclData values")) return false;
        if (vertices * vertexBytes > values * 4) {
            return fail("DeclData holds " + std::to_string(values * 4) + " bytes for " + std::to_string(vertices) +
                        " vertices of " + std::to_string(vertexBytes) + " bytes");
        }
        if (!integers(values)) return fail("ends inside its DeclData values");
        semicolons(1);
        return closingBrace();
    }

    bool fvfData(uint64_t vertices) {
        if (!head()) return false;
        uint64_t format = 0;
        if (!integer(format)) return fail("ends inside its FVFData");
        uint64_t values = 0;
        if (!count(values, 2, "FVFData values")) return false;
        if ((format & 0x102) && vertices > 0) {
            // The engine reads a second coordinate pair per vertex, `stride` bytes apart.
            const uint64_t stride = ((format >> 8) & 0xF) * 8;
            if ((vertices - 1) * stride + 8 > values * 4) {
                return fail("FVFData holds " + std::to_string(values * 4) + " bytes for " + std::to_string(vertices) +
                            " vertices");
            }
        }
        if (!integers(values)) return fail("ends inside its FVFData values");
        semicolons(1);
        return closingBrace();
    }

    bool skinWeights(uint64_t vertices) {
        if (!head() || !quoted()) return false;
        uint64_t weights = 0;
        // Each weight is a vertex index and a strength.
        if (!count(weights, 4, "skin weights")) return false;
        // The engine maps a weight of a vertex out of range to vertex 0, which must be there.
        if (weights > 0 && vertices == 0) return fail("has skin weights for a mesh without vertices");
        if (!integers(weights) || !floats(weights + 16)) return fail("ends inside its skin weights");
        semicolons(1);
        semicolons(1);
        return closingBrace();
    }

    bool animationSet() {
        if (!head()) return false;
        for (;;) {
            const std::string token = nextToken();
            if (token.empty()) return false;
            if (token == "}") return true;
            if (!(token == "Animation" ? animation() : unknown())) return false;
        }
    }

    bool animation() {
        if (!head()) return false;
        for (;;) {
            const std::string token = nextToken();
            if (token.empty()) return false;
            if (token == "}") return true;
            bool fine = true;
            if (token == "AnimationKey") {
                fine = animationKey();
            } else if (token == "{") {
                nextToken();
                fine = closingBrace();
            } else {
                fine = unknown();
            }
            if (!fine) return false;
        }
    }

    bool animationKey() {
        if (!head()) return false;
        uint64_t type = 0;
        if (!integer(type)) return fail("ends inside an animation key");
        if (type > 4) return false;
        uint64_t keys = 0;
        // Each key is a time, a value count and at least three values.
        if (!count(keys, 10, "animation keys")) return false;
        if (keys == 0) semicolons(1);
        const uint64_t values = type == 0 ? 4 : type >= 3 ? 16 : 3;
        for (uint64_t k = 0; k < keys; ++k) {
            uint64_t n = 0;
            if (!integers(1) || !integer(n)) return fail("ends inside its animation keys");
            if (n != values) return false;  // the engine stops at a wrong value count
            if (!floats(values)) return fail("ends inside its animation keys");
            if (values == 16) {
                semicolons(1);
                semicolons(1);
            } else {
                semicolons(2);
            }
        }
        semicolons(1);
        return closingBrace();
    }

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
    return MeshWalk(start, end, false, 4).walk(reason);
}

bool EntryCheck::acceptBinaryMesh(const char* data, std::size_t size, std::string& reason) {
    if (size < 16) return true;
    unsigned floatSize = 0;
    if (std::memcmp(data + 12, "0032", 4) == 0) floatSize = 4;
    if (std::memcmp(data + 12, "0064", 4) == 0) floatSize = 8;
    if (floatSize == 0) return true;  // the engine refuses other float sizes
    return MeshWalk(data + 16, data + size, true, floatSize).walk(reason);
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
    // The engine feeds the decoder from memory without bounds: a segment it skips may carry it
    // past the end, and at the end it hands over no bytes yet says it did. So every segment must
    // lie inside the file, every table fill its segment exactly, and the end marker be there.
    if (size > 0x7FFFFFFFu) {
        reason = "is too large to check";
        return false;
    }
    std::vector<unsigned char> d(static_cast<std::size_t>(size));
    if (read(0, d.data(), d.size()) != d.size()) {
        reason = "cannot be read whole";
        return false;
    }
    const std::size_t n = d.size();
    std::size_t pos = 2;
    bool frame = false;
    auto refuse = [&reason](const std::string& text) {
        reason = text;
        return false;
    };
    for (;;) {
        if (pos >= n) return refuse("ends before its end marker");
        if (d[pos] != 0xFF) return refuse("has stray bytes at " + std::to_string(pos));
        while (pos < n && d[pos] == 0xFF) ++pos;
        if (pos >= n) return refuse("ends before its end marker");
        const unsigned char type = d[pos++];
        if (type == 0xD9) return frame ? true : refuse("has no frame header");
        if (type == 0x01 || (type >= 0xD0 && type <= 0xD8)) continue;
        if (pos + 2 > n) return refuse("ends inside a segment header");
        const std::size_t length = be16(&d[pos]);
        if (length < 2 || pos + length > n) {
            return refuse("has a segment of " + std::to_string(length) + " bytes at " + std::to_string(pos) +
                          ", past its end");
        }
        const unsigned char* body = &d[pos + 2];
        const std::size_t bodyLength = length - 2;
        const bool startOfFrame = type >= 0xC0 && type <= 0xCF && type != 0xC4 && type != 0xC8 && type != 0xCC;
        if (startOfFrame) {
            if (bodyLength < 6 || bodyLength != 6 + 3u * body[5]) return refuse("has a damaged frame header");
            const uint64_t height = be16(body + 1);
            const uint64_t width = be16(body + 3);
            if (!sideFits(width, height, reason)) return false;
            // Every 8 x 8 block costs at least a couple of bits.
            if (width * height > size * 2048 + (1u << 20)) {
                return refuse("declares " + std::to_string(width) + " x " + std::to_string(height) + " pixels in " +
                              std::to_string(size) + " bytes");
            }
            frame = true;
        } else if (type == 0xDB) {
            // Quantisation tables of 64 bytes or 64 words each.
            for (std::size_t at = 0; at < bodyLength;) {
                const std::size_t table = 1 + ((body[at] >> 4) ? 128 : 64);
                if (at + table > bodyLength) return refuse("has a quantisation table past its segment");
                at += table;
            }
        } else if (type == 0xC4) {
            // Huffman tables: 16 counts, then as many values.
            for (std::size_t at = 0; at < bodyLength;) {
                if (at + 17 > bodyLength) return refuse("has a Huffman table past its segment");
                std::size_t values = 0;
                for (int i = 1; i <= 16; ++i) values += body[at + i];
                if (at + 17 + values > bodyLength) return refuse("has a Huffman table past its segment");
                at += 17 + values;
            }
        }
        pos += length;
        if (type != 0xDA) continue;
        if (!frame) return refuse("has picture data before its frame header");
        // The coded data runs to the next marker; 0xFF 0x00 is a data byte, restarts are in it.
        for (;;) {
            if (pos >= n) return refuse("ends inside its picture data");
            if (d[pos] != 0xFF) {
                ++pos;
                continue;
            }
            if (pos + 1 >= n) return refuse("ends inside its picture data");
            const unsigned char next = d[pos + 1];
            if (next == 0x00 || (next >= 0xD0 && next <= 0xD7)) {
                pos += 2;
            } else if (next == 0xFF) {
                ++pos;
            } else {
                break;
            }
        }
    }
}
