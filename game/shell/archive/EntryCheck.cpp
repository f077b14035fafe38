// Mesh and picture checks: a token walk of text meshes, and the size fields of picture headers.
#include "shell/archive/EntryCheck.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

std::string lowerExtension(const std::string& name) {
    const std::string::size_type dot = name.rfind('.');
    if (dot == std::string::npos) return std::string();
    std::string ext = name.substr(dot + 1);
    for (char& c : ext) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return ext;
}

uint32_t le16(const unsigned char* p) { return static_cast<uint32_t>(p[0] | (p[1] << 8)); }
uint32_t le32(const unsigned char* p) { return le16(p) | (le16(p + 2) << 16); }
uint32_t be16(const unsigned char* p) { return static_cast<uint32_t>((p[0] << 8) | p[1]); }
uint32_t be32(const unsigned char* p) { return (be16(p) << 16) | be16(p + 2); }

// Reads the text mesh format the way the engine's loader does: tokens split at blanks and at
// ; , { }, numbers found by skipping to the next sign, point or digit, comments from // or #.
class TextMeshWalk {
public:
    TextMeshWalk(const char* begin, const char* end) : p(begin), end(end) {}

    // How a check ended: the mesh is fine so far, the engine will refuse it safely on its own
    // (nothing more to check), or it is damaged in a way the engine would not survive.
    enum class Result { Fine, EngineRefuses, Damaged };

    Result walk(std::string& reason) {
        std::string previous;
        for (;;) {
            const std::string token = nextToken();
            if (token.empty()) return Result::Fine;
            if (token == "template") {
                skipObject();
            } else if (token == "Mesh" && startsObject(previous)) {
                const Result result = mesh(reason);
                if (result != Result::Fine) return result;
            }
            previous = token;
        }
    }

private:
    // A data object's type name follows a brace or a semicolon (or opens the file); elsewhere the
    // same word is an object's own name.
    static bool startsObject(const std::string& previous) {
        return previous.empty() || previous == "{" || previous == "}" || previous == ";" || previous == ",";
    }

    uint64_t remaining() const { return static_cast<uint64_t>(end - p); }

    void skipLine() {
        while (p < end && *p != '\n' && *p != '\r') ++p;
    }

    bool atComment() const { return *p == '#' || (*p == '/' && p + 1 < end && p[1] == '/'); }

    std::string nextToken() {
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

    // The next number's leading digits (the engine reads counts and indices that way, at most
    // 0xFFFFFFFF). False when the text ends first.
    bool nextNumber(uint64_t& value) {
        while (p < end && *p != '-' && *p != '.' && !(*p >= '0' && *p <= '9')) {
            if (atComment()) {
                skipLine();
            } else {
                ++p;
            }
        }
        if (p >= end) return false;
        const char* start = p;
        value = 0;
        if (*p == '-' || *p == '+') ++p;
        const bool digitsFirst = p < end && *p >= '0' && *p <= '9' && start == p;
        for (; p < end && *p >= '0' && *p <= '9'; ++p) {
            if (digitsFirst) value = std::min<uint64_t>(value * 10 + static_cast<uint64_t>(*p - '0'), 0xFFFFFFFFu);
        }
        if (p < end && *p == '.') {
            ++p;
            while (p < end && *p >= '0' && *p <= '9') ++p;
        }
        if (p < end && (*p == 'e' || *p == 'E')) {
            ++p;
            if (p < end && (*p == '-' || *p == '+')) ++p;
            while (p < end && *p >= '0' && *p <= '9') ++p;
        }
        if (p == start) ++p;  // a lone sign or point still moves on
        return true;
    }

    bool skipNumbers(uint64_t count) {
        uint64_t ignored = 0;
        for (uint64_t i = 0; i < count; ++i) {
            if (!nextNumber(ignored)) return false;
        }
        return true;
    }

    // Past the closing brace of the object whose opening brace was read last.
    void skipToClose() {
        int depth = 0;
        for (;;) {
            const std::string token = nextToken();
            if (token.empty()) return;
            if (token == "{") ++depth;
            if (token == "}" && depth-- == 0) return;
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
        return first == "{" || nextToken() == "{";
    }

    Result damaged(std::string& reason, const std::string& text) {
        reason = text;
        return Result::Damaged;
    }

    // A count that must leave at least `bytesEach` bytes for each of its items.
    Result count(uint64_t& value, uint64_t bytesEach, const char* what, std::string& reason) {
        if (!nextNumber(value)) return damaged(reason, std::string("ends before its ") + what + " count");
        if (value > remaining() / bytesEach) {
            return damaged(reason, "declares " + std::to_string(value) + " " + what + ", more than its remaining " +
                                       std::to_string(remaining()) + " bytes can hold");
        }
        return Result::Fine;
    }

    Result mesh(std::string& reason) {
        if (!head()) return Result::EngineRefuses;
        uint64_t vertices = 0;
        // Each vertex is three numbers, each at least a digit and a separator.
        if (count(vertices, 6, "vertices", reason) != Result::Fine) return Result::Damaged;
        if (!skipNumbers(vertices * 3)) return damaged(reason, "ends inside its vertex list");
        uint64_t faces = 0;
        // Each face is a corner count and at least three corners.
        if (count(faces, 8, "faces", reason) != Result::Fine) return Result::Damaged;
        std::vector<uint32_t> corners(static_cast<std::size_t>(faces));
        for (uint64_t f = 0; f < faces; ++f) {
            uint64_t n = 0;
            if (count(n, 2, "face corners", reason) != Result::Fine) return Result::Damaged;
            if (n < 3) return Result::EngineRefuses;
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
            if (token.empty()) return Result::EngineRefuses;  // the mesh never closes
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
                result = vertexColors(reason);
            } else if (token == "MeshMaterialList") {
                result = materialList(faces, reason);
            } else {
                checked = false;
            }
            if (result != Result::Fine) return result;
            previous = checked ? "}" : token;
        }
    }

    Result normals(const std::vector<uint32_t>& corners, std::string& reason) {
        if (!head()) return Result::EngineRefuses;
        uint64_t normalCount = 0;
        if (count(normalCount, 6, "normals", reason) != Result::Fine) return Result::Damaged;
        if (!skipNumbers(normalCount * 3)) return damaged(reason, "ends inside its normal list");
        uint64_t faceNormals = 0;
        if (count(faceNormals, 8, "face normals", reason) != Result::Fine) return Result::Damaged;
        if (faceNormals > corners.size()) {
            return damaged(reason, "declares " + std::to_string(faceNormals) + " face normals for " +
                                       std::to_string(corners.size()) + " faces");
        }
        for (uint64_t f = 0; f < faceNormals; ++f) {
            uint64_t n = 0;
            if (!nextNumber(n)) return damaged(reason, "ends inside its face normal list");
            if (n != corners[f]) return Result::EngineRefuses;  // the engine checks that the corners match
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
        if (!head()) return Result::EngineRefuses;
        uint64_t coords = 0;
        if (count(coords, 4, "texture coordinates", reason) != Result::Fine) return Result::Damaged;
        if (coords > vertices) {
            // The engine writes one per vertex, from the first.
            return damaged(reason, "declares " + std::to_string(coords) + " texture coordinates for " +
                                       std::to_string(vertices) + " vertices");
        }
        if (!skipNumbers(coords * 2)) return damaged(reason, "ends inside its texture coordinates");
        skipToClose();
        return Result::Fine;
    }

    Result vertexColors(std::string& reason) {
        if (!head()) return Result::EngineRefuses;
        uint64_t colours = 0;
        if (count(colours, 10, "vertex colours", reason) != Result::Fine) return Result::Damaged;
        skipToClose();
        return Result::Fine;
    }

    Result materialList(uint64_t faces, std::string& reason) {
        if (!head()) return Result::EngineRefuses;
        uint64_t materials = 0;
        // Each material is at least a reference in braces.
        if (count(materials, 3, "materials", reason) != Result::Fine) return Result::Damaged;
        uint64_t faceIndices = 0;
        if (count(faceIndices, 2, "face materials", reason) != Result::Fine) return Result::Damaged;
        const uint64_t read = std::min(faceIndices, faces);
        for (uint64_t f = 0; f < read; ++f) {
            uint64_t index = 0;
            if (!nextNumber(index)) return damaged(reason, "ends inside its face material list");
            if (index >= std::max<uint64_t>(materials, 1)) {
                return damaged(reason, "face " + std::to_string(f) + " uses material " + std::to_string(index) +
                                           " of " + std::to_string(materials));
            }
        }
        skipToClose();
        return Result::Fine;
    }

    const char* p;
    const char* end;
};

}  // namespace

EntryCheck::EntryCheck(uint32_t maxPictureSide) : maxSide(std::min(maxPictureSide, kMaxPictureSide)) {}

bool EntryCheck::checks(const std::string& name) {
    const std::string ext = lowerExtension(name);
    return ext == "x" || ext == "bmp" || ext == "png" || ext == "jpg" || ext == "jpeg";
}

bool EntryCheck::accept(const std::string& name, const void* data, std::size_t size, std::string& reason) const {
    const ReadAt read = [data, size](uint64_t offset, void* buffer, std::size_t count) -> std::size_t {
        if (offset >= size) return 0;
        const std::size_t n = std::min<std::size_t>(count, size - static_cast<std::size_t>(offset));
        std::memcpy(buffer, static_cast<const char*>(data) + offset, n);
        return n;
    };
    return accept(name, size, read, reason);
}

bool EntryCheck::accept(const std::string& name, uint64_t size, const ReadAt& read, std::string& reason) const {
    const std::string ext = lowerExtension(name);
    if (ext == "bmp") return acceptBmp(size, read, reason);
    if (ext == "png") return acceptPng(size, read, reason);
    if (ext == "jpg" || ext == "jpeg") return acceptJpeg(size, read, reason);
    if (ext != "x") return true;

    char header[16] = {};
    if (size < sizeof header || read(0, header, sizeof header) != sizeof header) return true;  // the engine refuses
    // Binary and compressed meshes are left to the engine; the game ships text meshes only.
    if (std::memcmp(header, "xof ", 4) != 0 || std::memcmp(header + 8, "txt ", 4) != 0) return true;
    std::vector<char> text;
    if (size > text.max_size()) {
        reason = "is too large to check";
        return false;
    }
    text.resize(static_cast<std::size_t>(size));
    if (read(0, text.data(), text.size()) != text.size()) {
        reason = "cannot be read whole";
        return false;
    }
    return acceptTextMesh(text.data(), text.size(), reason);
}

bool EntryCheck::acceptTextMesh(const char* data, std::size_t size, std::string& reason) {
    if (size < 16) return true;
    // The header line ends the way the engine reads it: up to the end of the first line.
    const char* start = data + 16;
    const char* end = data + size;
    while (start < end && *start != '\n' && *start != '\r') ++start;
    if (start < end) ++start;
    TextMeshWalk walk(start, end);
    return walk.walk(reason) != TextMeshWalk::Result::Damaged;
}

bool EntryCheck::sideFits(uint64_t width, uint64_t height, std::string& reason) const {
    if (width <= maxSide && height <= maxSide) return true;
    reason = "is " + std::to_string(width) + " x " + std::to_string(height) + " pixels, more than the " +
             std::to_string(maxSide) + " a side the driver takes";
    return false;
}

bool EntryCheck::acceptBmp(uint64_t size, const ReadAt& read, std::string& reason) const {
    unsigned char h[54] = {};
    if (size < 2 || read(0, h, 2) != 2 || h[0] != 'B' || h[1] != 'M') return true;  // the engine refuses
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
    if (dataOffset < sizeof h || dataOffset > size) {
        reason = "has its pixels at " + std::to_string(dataOffset) + ", outside its " + std::to_string(size) + " bytes";
        return false;
    }
    const uint64_t available = size - dataOffset;
    if (declaredData > available) {
        reason = "declares " + std::to_string(declaredData) + " bytes of pixels, more than its " +
                 std::to_string(available) + " bytes after the header";
        return false;
    }
    if (compression == 0) {
        const uint64_t rowBytes = (static_cast<uint64_t>(width) * bits + 7) / 8;
        const uint64_t stride = (rowBytes + 3) / 4 * 4;
        if (stride * static_cast<uint64_t>(height) > available) {
            reason = "needs " + std::to_string(stride * static_cast<uint64_t>(height)) + " bytes of pixels but holds " +
                     std::to_string(available);
            return false;
        }
    }
    return true;
}

bool EntryCheck::acceptPng(uint64_t size, const ReadAt& read, std::string& reason) const {
    static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    unsigned char h[24] = {};
    if (size < sizeof h || read(0, h, sizeof h) != sizeof h) return true;  // the engine refuses
    if (std::memcmp(h, kSignature, sizeof kSignature) != 0 || std::memcmp(h + 12, "IHDR", 4) != 0) return true;
    return sideFits(be32(h + 16), be32(h + 20), reason);
}

bool EntryCheck::acceptJpeg(uint64_t size, const ReadAt& read, std::string& reason) const {
    unsigned char marker[2] = {};
    if (size < 4 || read(0, marker, 2) != 2 || marker[0] != 0xFF || marker[1] != 0xD8) return true;
    uint64_t position = 2;
    // Segment by segment up to the frame header, which holds the size.
    while (position + 4 <= size) {
        unsigned char s[9] = {};
        if (read(position, s, 4) != 4 || s[0] != 0xFF) return true;  // the decoder reports it
        const unsigned char type = s[1];
        if (type == 0xFF) {
            ++position;  // fill byte
            continue;
        }
        if (type == 0x01 || (type >= 0xD0 && type <= 0xD8)) {
            position += 2;
            continue;
        }
        if (type == 0xD9 || type == 0xDA) return true;  // no frame header before the data
        const bool frame = type >= 0xC0 && type <= 0xCF && type != 0xC4 && type != 0xC8 && type != 0xCC;
        if (frame) {
            if (read(position, s, sizeof s) != sizeof s) return true;
            return sideFits(be16(s + 7), be16(s + 5), reason);
        }
        position += 2 + be16(s + 2);
    }
    return true;
}
