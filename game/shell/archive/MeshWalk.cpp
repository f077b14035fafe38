// Replaying the .x loader's reading: tokens, numbers, and the objects that size arrays.
#include "shell/archive/MeshWalk.h"

#include <algorithm>
#include <cfloat>

namespace {

// Reads a .x mesh in text or binary form from `p` to `end` without building anything, and answers
// yes or no with a reason. walk() takes one top-level object at a time; dataObject() picks a
// method by the object's name, and that method reads its counts, numbers and nested objects in
// stored order. Names and punctuation come through nextToken(), numbers through integer() and
// floats(), and both move the same cursor `p`. A false return stops the walk, and fail() also
// records why in `damage`. List counts are held against the bytes left, or against an earlier
// count, before a loop runs on them.
uint32_t le16(const unsigned char* p) { return static_cast<uint32_t>(p[0] | (p[1] << 8)); }
uint32_t le32(const unsigned char* p) { return le16(p) | (le16(p + 2) << 16); }

// Objects nested deeper than this are refused: the engine reads nested frames by recursion.
constexpr int kMaxDepth = 256;
// A vertex declaration has at most this many elements (the format's own limit).
constexpr uint64_t kMaxDeclElements = 64;

}  // namespace

bool MeshWalk::walk(std::string& reason) {
    for (;;) {
        const std::string token = nextToken();
        // Must come before the test for an empty token: a token that failed is empty too, and
        // would otherwise pass for the end of the file.
        if (!damage.empty()) break;
        if (token.empty()) return true;  // the end of the file
        if (!dataObject(token)) break;
    }
    // Many methods return false without calling fail(), when the structure is simply not what they
    // expect; those get the general reason.
    reason = damage.empty() ? std::string("is not a well-formed mesh") : damage;
    return false;
}

// Keeps the first reason, the one closest to the damage: when a number is cut short, "ends inside
// a number" survives the caller's later "ends inside its vertex list". Moving `p` to the end
// starves whatever still tries to read, and the false result lets callers write `return
// fail(...)`.
bool MeshWalk::fail(const std::string& text) {
    if (damage.empty()) damage = text;
    p = end;
    return false;
}

// Relies on `p` not passing `end`; a negative difference would turn into a huge unsigned count and
// defeat the size checks built on it.
uint64_t MeshWalk::remaining() const {
    return static_cast<uint64_t>(end - p);
}

// Cuts a raw token at its first zero byte, as a C string would read it. A token that starts with a
// zero byte becomes "\x01" instead of an empty string, because callers take an empty token for the
// end of the data.
std::string MeshWalk::asName(const std::string& raw) {
    if (raw.empty() || raw[0] != '\0') return raw.substr(0, raw.find('\0'));
    return std::string("\x01");
}

std::string MeshWalk::nextToken() {
    // The uncut token is kept because head() needs its full length, which asName() may shorten.
    lastRaw = binary ? nextBinaryToken() : nextTextToken();
    std::string token = asName(lastRaw);
    // Counting braces here puts one limit on all nested objects, whichever method reads them, and
    // so bounds the recursion of frame() as well.
    if (token == "{" && ++depth > kMaxDepth) {
        fail("nests its objects more than " + std::to_string(kMaxDepth) + " deep");
        return std::string();
    }
    if (token == "}") --depth;
    return token;
}

std::string MeshWalk::lower(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

bool MeshWalk::blank(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

void MeshWalk::skipLine() {
    while (p < end && *p != '\n' && *p != '\r') ++p;
    if (p < end) ++p;
}

// Reads `*p` unchecked, so callers must make sure that `p` is before `end`.
bool MeshWalk::atComment() const {
    return *p == '#' || (*p == '/' && p + 1 < end && p[1] == '/');
}

void MeshWalk::skipBlanks() {
    for (;;) {
        while (p < end && blank(*p)) ++p;
        if (p >= end || !atComment()) return;
        skipLine();
    }
}

// The four punctuation marks are tokens of their own even with no blanks around them: `Root{`
// gives "Root" and then "{". Quotes mean nothing here, so a string holding blanks or semicolons
// has to go through quoted().
std::string MeshWalk::nextTextToken() {
    skipBlanks();
    if (p >= end) return std::string();
    if (*p == ';' || *p == ',' || *p == '{' || *p == '}') return std::string(1, *p++);
    const char* start = p;
    while (p < end && !blank(*p) && *p != ';' && *p != ',' && *p != '{' && *p != '}') ++p;
    return std::string(start, p);
}

// Steps over a payload only if it is all there. The size is 64 bits wide so that a 32-bit length
// plus two, or times eight, cannot wrap round to a small number and pass.
bool MeshWalk::take(uint64_t bytes, const char* what) {
    if (bytes > remaining()) {
        return fail(std::string("has a ") + what + " that claims " + std::to_string(bytes) +
                    " bytes, more than its remaining " + std::to_string(remaining()));
    }
    p += bytes;
    return true;
}

// False has two meanings: with no bytes left it is a plain end and `damage` stays empty, while a
// single leftover byte is recorded as damage. dword() does the same for one to three leftover
// bytes.
bool MeshWalk::word(uint32_t& value) {
    if (remaining() == 0) return false;
    if (remaining() < 2) return fail("ends inside a number");
    value = le16(reinterpret_cast<const unsigned char*>(p));
    p += 2;
    return true;
}

bool MeshWalk::dword(uint32_t& value) {
    if (remaining() == 0) return false;
    if (remaining() < 4) return fail("ends inside a number");
    value = le32(reinterpret_cast<const unsigned char*>(p));
    p += 4;
    return true;
}

// Each token starts with a two-byte type. Numbers, GUIDs and lists are stepped over and stand in
// the result as bracketed words, which are not empty and so do not look like the end. Since
// payloads are skipped whole, bytes inside a list cannot be mistaken for braces.
std::string MeshWalk::nextBinaryToken() {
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
            // take() has already moved `p` past the payload, so the text is found by counting back
            // from it; a string's two end bytes are left out.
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

// Binary files need no separators, so there it succeeds at once. In text, the cursor goes back one
// character after a wrong token, which returns a one-character token such as "}" to the next
// reader. With `;}` and a count of 2, the first is taken, the brace is put back and the result is
// false. Callers ignore the result, so missing separators are tolerated.
bool MeshWalk::semicolons(int count) {
    if (binary) return true;
    for (int i = 0; i < count; ++i) {
        if (nextToken() != ";") {
            if (p > begin) --p;
            return false;
        }
    }
    return true;
}

bool MeshWalk::closingBrace() {
    return nextToken() == "}";
}

// In binary, any undamaged token passes as the string. In text, the closing quote must be followed
// directly by a semicolon, and both are consumed.
bool MeshWalk::quoted() {
    if (binary) {
        nextToken();
        return damage.empty();
    }
    skipBlanks();
    if (p >= end || *p != '"') return false;
    ++p;
    while (p < end && *p != '"') ++p;
    // One test covers two cases: no closing quote was found, so `p` is at the end, or the quote is
    // the very last byte and `p[1]` would lie outside the data.
    if (p + 1 >= end || p[1] != ';') return false;
    p += 2;
    return true;
}

bool MeshWalk::integer(uint64_t& value) {
    return binary ? binaryNumber(4, value) : textInteger(value);
}

bool MeshWalk::floats(uint64_t count) {
    for (uint64_t i = 0; i < count; ++i) {
        uint64_t ignored = 0;
        if (!(binary ? binaryNumber(floatSize, ignored) : textFloat())) return false;
    }
    return true;
}

bool MeshWalk::integers(uint64_t count) {
    uint64_t ignored = 0;
    for (uint64_t i = 0; i < count; ++i) {
        if (!integer(ignored)) return false;
    }
    return true;
}

// Skips whatever cannot start a number, including separators, letters and braces, but steps over
// comments whole so that digits in them are not read as data. This is why number readers need no
// separator handling between values.
bool MeshWalk::toNumber() {
    while (p < end && *p != '-' && *p != '.' && !(*p >= '0' && *p <= '9')) {
        if (atComment()) {
            skipLine();
        } else {
            ++p;
        }
    }
    return p < end;
}

bool MeshWalk::textInteger(uint64_t& value) {
    if (!toNumber()) return false;
    value = 0;
    for (; p < end && *p >= '0' && *p <= '9'; ++p) {
        // Clamping at 32 bits after each digit keeps the 64-bit sum from overflowing however long
        // the digit run is: 5000000000 becomes 4294967295, which the range checks then judge.
        value = std::min<uint64_t>(value * 10 + static_cast<uint64_t>(*p - '0'), 0xFFFFFFFFu);
    }
    // Digits that run up to the last byte count as damage, so after success `p` still points at a
    // readable byte.
    return p < end || fail("ends inside a number");
}

// The value is worked out only to learn where reading stops. Digits go into an integer until it
// reaches 429496719, then into a float: for 12345678901 the first ten go to `whole` and the last
// to `value`. Once the float exceeds FLT_MAX, the remaining digits stay in place and the next
// number starts there.
bool MeshWalk::floatDigits() {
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

bool MeshWalk::textFloat() {
    if (!toNumber()) return false;
    if (*p == '-' || *p == '+') ++p;
    if (!floatDigits()) return false;
    // Reading `*p` needs no bounds check here or at the exponent test, because floatDigits() fails
    // when it reaches the end.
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

// Numbers come singly or in lists, and `listLeft` remembers how many of the current list are still
// unread. A list of three costs one header: the first call reads type and count and leaves 2, and
// the next two calls go straight to the values. Because the state outlives a call, one list may
// hold a count and also the entries it counts.
bool MeshWalk::binaryNumber(unsigned size, uint64_t& value) {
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
    // Eight-byte values are only stepped over; the caller that can ask for them, floats(),
    // discards the value.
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

// Reads a list's count and refuses one that the remaining bytes cannot hold. `bytesEach` is the
// least room an entry can take, two bytes per number in text, so with 60 bytes left and 6 each, 10
// entries pass and 11 do not. Dividing instead of multiplying avoids overflow.
bool MeshWalk::count(uint64_t& value, uint64_t bytesEach, const char* what) {
    if (!integer(value)) return fail(std::string("ends before its ") + what + " count");
    if (value > remaining() / bytesEach) {
        return fail("declares " + std::to_string(value) + " " + what + ", more than its remaining " +
                    std::to_string(remaining()) + " bytes can hold");
    }
    return true;
}

// Accepts `{` alone or a name followed by `{`. Without a name, `name` and `lastNameLength` keep
// their earlier values.
bool MeshWalk::head(std::string* name) {
    const std::string first = nextToken();
    if (first == "{") return true;
    if (name) *name = first;
    lastNameLength = lastRaw.size();
    return !first.empty() && nextToken() == "{";
}

bool MeshWalk::dataObject(const std::string& token) {
    if (token == "template") return templateObject();
    if (token == "Frame") return frame();
    if (token == "Mesh") return mesh();
    if (token == "AnimationSet") return animationSet();
    if (token == "Material") {
        nextToken();  // the material's name
        return material();
    }
    // A stray closing brace between top-level objects is let through.
    if (token == "}") return true;
    return unknown();
}

bool MeshWalk::templateObject() {
    if (!head()) return false;
    nextToken();
    for (;;) {
        const std::string token = nextToken();
        if (token == "}") return true;
        if (token.empty()) return false;
    }
}

// Skips an object of no interest: first up to its opening brace, then to the matching closing one.
// For `{ a { b } }` the level goes 1, 2, 1, 0. The contents are read as tokens only, so no counts
// in them are checked.
bool MeshWalk::unknown() {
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

bool MeshWalk::frame() {
    std::string name;
    if (!head(&name)) return false;
    // The engine joins a frame to an earlier frame of the same name: under itself, that
    // makes a loop its skeleton code never leaves. Its names compare as C strings of the
    // same length.
    const std::string key = name + '\x02' + std::to_string(lastNameLength);
    // Unnamed frames may repeat; a named one must be new among all frames met so far, at whatever
    // depth.
    if (!name.empty() && !frameNames.insert(key).second) return fail("has two frames named " + name);
    for (;;) {
        const std::string token = nextToken();
        if (token.empty()) return false;
        if (token == "}") return true;
        bool fine = true;
        if (token == "Frame") {
            fine = frame();
        } else if (token == "FrameTransformMatrix") {
            // The comma operators drop the results of semicolons(), so both separators are
            // optional, while the sixteen numbers and the closing brace are required.
            fine = head() && floats(16) && (semicolons(1), true) && (semicolons(1), closingBrace());
        } else if (token == "Mesh") {
            fine = mesh();
        } else {
            fine = unknown();
        }
        if (!fine) return false;
    }
}

bool MeshWalk::material() {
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
        // These two names match in any letter case, unlike the other object names, which must
        // match exactly.
        if (lower(token) == "texturefilename" || lower(token) == "normalmapfilename") {
            if (!head() || !quoted() || !closingBrace()) return false;
        } else if (!unknown()) {
            return false;
        }
    }
}

bool MeshWalk::mesh() {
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
    // Sized only after count() has accepted `faces`, so a false count cannot ask for far more
    // memory than the data's own size warrants.
    std::vector<uint32_t> corners(static_cast<std::size_t>(faces));
    for (uint64_t f = 0; f < faces; ++f) {
        uint64_t n = 0;
        if (!count(n, 2, "face corners")) return false;
        if (n < 3) return false;
        // The engine keeps a face's triangle corners in 16 bits.
        if ((n - 2) * 3 > 0xFFFF) return fail("face " + std::to_string(f) + " has " + std::to_string(n) + " corners");
        // Here `n` is between 3 and 21847, as (21847 - 2) * 3 is exactly 65535. It is kept so that
        // normals() can require the same corner count for each face.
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

    // The parts may come in any order. Each method is handed the vertex or face figures it has to
    // agree with, which is why both lists are read first.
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
            // In text, one token after the three numbers is consumed whatever it is, and unlike in
            // semicolons() it is not put back.
            fine = head() && integers(3) && (binary || nextToken() == ";" || true) && closingBrace();
        } else if (token == "SkinWeights") {
            fine = skinWeights(vertices);
        } else {
            fine = unknown();
        }
        if (!fine) return false;
    }
}

bool MeshWalk::normals(const std::vector<uint32_t>& corners) {
    if (!head()) return false;
    uint64_t normalCount = 0;
    if (!count(normalCount, 6, "normals")) return false;
    for (uint64_t n = 0; n < normalCount; ++n) {
        if (!floats(3)) return fail("ends inside its normal list");
    }
    semicolons(2);
    uint64_t faceNormals = 0;
    if (!count(faceNormals, 8, "face normals")) return false;
    // Has to precede the loop, which uses `f` as an index into `corners`. Fewer face normals than
    // faces are accepted.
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

bool MeshWalk::textureCoords(uint64_t vertices) {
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

// An entry is an index and four colour numbers, hence at least ten bytes. Indices may repeat or
// leave vertices out; they only have to be in range.
bool MeshWalk::vertexColors(uint64_t vertices) {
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

bool MeshWalk::materialList(uint64_t faces) {
    if (!head()) return false;
    uint64_t materials = 0;
    // Each material is at least a reference in braces.
    if (!count(materials, 3, "materials")) return false;
    uint64_t faceIndices = 0;
    if (!count(faceIndices, 2, "face materials")) return false;
    const uint64_t read = std::min(faceIndices, faces);
    // The indices come before the materials they refer to, so the highest is kept until the
    // materials have been counted.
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
            // A reference is a name and a closing brace; both are passed over without being
            // checked.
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
        // Indices start at 0: with two materials held, index 1 passes and index 2 is refused. With
        // none held, only index 0 passes.
        return fail("uses material " + std::to_string(highest) + " of the " + std::to_string(held) + " it holds");
    }
    return true;
}

bool MeshWalk::declData(uint64_t vertices) {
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
        // Types outside the table add nothing to the vertex size.
        if (type < 17) vertexBytes += kTypeBytes[type];
    }
    uint64_t values = 0;
    if (!count(values, 2, "DeclData values")) return false;
    // Each value supplies four bytes. Elements of types 2, 2 and 1 make 12 + 12 + 8 = 32 bytes, so
    // 10 vertices need 320 bytes, or 80 values. The product fits in 64 bits, since a vertex has at
    // most 64 elements of 16 bytes.
    if (vertices * vertexBytes > values * 4) {
        return fail("DeclData holds " + std::to_string(values * 4) + " bytes for " + std::to_string(vertices) +
                    " vertices of " + std::to_string(vertexBytes) + " bytes");
    }
    if (!integers(values)) return fail("ends inside its DeclData values");
    semicolons(1);
    return closingBrace();
}

bool MeshWalk::fvfData(uint64_t vertices) {
    if (!head()) return false;
    uint64_t format = 0;
    if (!integer(format)) return fail("ends inside its FVFData");
    uint64_t values = 0;
    if (!count(values, 2, "FVFData values")) return false;
    if ((format & 0x102) && vertices > 0) {
        // The engine reads a second coordinate pair per vertex, `stride` bytes apart.
        const uint64_t stride = ((format >> 8) & 0xF) * 8;
        // The last pair starts after `vertices - 1` strides and takes 8 bytes. A format of 0x112
        // gives a stride of 8, so 10 vertices need 9 * 8 + 8 = 80 bytes, or 20 values. The test
        // for `vertices > 0` keeps the subtraction from wrapping.
        if ((vertices - 1) * stride + 8 > values * 4) {
            return fail("FVFData holds " + std::to_string(values * 4) + " bytes for " + std::to_string(vertices) +
                        " vertices");
        }
    }
    if (!integers(values)) return fail("ends inside its FVFData values");
    semicolons(1);
    return closingBrace();
}

bool MeshWalk::skinWeights(uint64_t vertices) {
    if (!head() || !quoted()) return false;
    uint64_t weights = 0;
    // Each weight is a vertex index and a strength.
    if (!count(weights, 4, "skin weights")) return false;
    // The engine maps a weight of a vertex out of range to vertex 0, which must be there.
    if (weights > 0 && vertices == 0) return fail("has skin weights for a mesh without vertices");
    // All the indices come first, then all the strengths, then sixteen matrix numbers: 5 weights
    // mean 5 integers and 21 floats.
    if (!integers(weights) || !floats(weights + 16)) return fail("ends inside its skin weights");
    semicolons(1);
    semicolons(1);
    return closingBrace();
}

bool MeshWalk::animationSet() {
    if (!head()) return false;
    for (;;) {
        const std::string token = nextToken();
        if (token.empty()) return false;
        if (token == "}") return true;
        if (!(token == "Animation" ? animation() : unknown())) return false;
    }
}

bool MeshWalk::animation() {
    if (!head()) return false;
    for (;;) {
        const std::string token = nextToken();
        if (token.empty()) return false;
        if (token == "}") return true;
        bool fine = true;
        if (token == "AnimationKey") {
            fine = animationKey();
        } else if (token == "{") {
            // The opening brace is already consumed, so only the referenced name and the closing
            // brace remain.
            nextToken();
            fine = closingBrace();
        } else {
            fine = unknown();
        }
        if (!fine) return false;
    }
}

bool MeshWalk::animationKey() {
    if (!head()) return false;
    uint64_t type = 0;
    if (!integer(type)) return fail("ends inside an animation key");
    if (type > 4) return false;
    uint64_t keys = 0;
    // Each key is a time, a value count and at least three values.
    if (!count(keys, 10, "animation keys")) return false;
    if (keys == 0) semicolons(1);
    // Type 0 has four values per key, types 1 and 2 have three, and types 3 and 4 have sixteen.
    const uint64_t values = type == 0 ? 4 : type >= 3 ? 16 : 3;
    for (uint64_t k = 0; k < keys; ++k) {
        uint64_t n = 0;
        // The first integer is the key's time, which is not checked; the second is its value
        // count.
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
