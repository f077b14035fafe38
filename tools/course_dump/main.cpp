// course_dump: prints every course as JSON (rings, gantries, structures, sky, sun) for the map
// pictures and for checking layouts by eye.
//   course_dump [OUT.json]      (standard output without a file name)
// Positions of rings and gantries are in layout units, as stored; structures in world units.
#include <cstdio>
#include <string>

#include "race/layouts/CourseLayouts.h"
#include "race/course/CourseScenery.h"
#include "career/data/CourseTable.h"

namespace {

// Writes one JSON document to standard output or a named file: main prints the outer object and
// calls dumpCourse for each course, and small helpers format points, float triples and strings.
// The text goes out directly in its final order with no tree in between, so brackets and commas
// must be kept balanced by hand when a field is added. Inline lists put the comma before each
// element but the first; lists with one object per line put it after each but the last. Nine
// significant digits are enough to read back the identical float. Write errors are not tested call
// by call but gathered from the stream at the end of main.
void point(std::FILE* out, const char* key, const SceneryPoint& p) {
    std::fprintf(out, "\"%s\": [%.9g, %.9g, %.9g]", key, static_cast<double>(p.x), static_cast<double>(p.y),
                 static_cast<double>(p.z));
}

// The 3 in the parameter is not enforced by the language, which passes a plain pointer; the caller
// must supply three readable floats.
void triple(std::FILE* out, const float v[3]) {
    std::fprintf(out, "[%.9g, %.9g, %.9g]", static_cast<double>(v[0]), static_cast<double>(v[1]), static_cast<double>(v[2]));
}

// Names as written in the tables contain no characters that need escaping; anything else is dropped.
std::string quoted(const char* text) {
    std::string s = "\"";
    // The test of c itself lets a null pointer through as an empty JSON string. A name such as A"B
    // comes out as AB.
    for (const char* c = text; c && *c; ++c) {
        if (*c >= 0x20 && *c != '"' && *c != '\\') s += *c;
    }
    return s + "\"";
}

// The same index selects the row in courseTable and in courseScenery, so both tables must keep the
// same course order. It must be below kCourseCount.
void dumpCourse(std::FILE* out, int32_t index) {
    const CourseRow& row = courseTable[index];
    const CourseScenery& scenery = courseScenery[index];
    std::fprintf(out, "    {\"index\": %d, \"name\": %s, \"unlockLevel\": %d, \"prize\": %d, \"music\": %d,\n", index,
                 quoted(row.name).c_str(), row.unlockLevel, row.prize, row.musicIndex);
    // The number is the distance of the pointer from the start of ringLayouts, so ringLayout must
    // point into that array. A pointer to its third element prints 2, and courses that share a
    // layout print the same number.
    std::fprintf(out, "     \"layout\": %d,\n", static_cast<int>(row.ringLayout - ringLayouts));

    const int32_t rings = ringLayoutCount(*row.ringLayout);
    std::fprintf(out, "     \"rings\": [\n");
    for (int32_t i = 0; i < rings; ++i) {
        const RingRecord& r = row.ringLayout->rings[i];
        std::fprintf(out, "       {\"position\": ");
        triple(out, r.position);
        std::fprintf(out, ", \"rotation\": ");
        triple(out, r.rotation);
        // The mask shows only the low byte, as 0 to 255; a stored -1 would print as 255. The comma
        // is left off after the last ring because JSON allows no trailing one: of three rings, the
        // first two get it.
        std::fprintf(out, ", \"size\": %.9g, \"visible\": %d}%s\n", static_cast<double>(r.size), r.visible & 0xFF,
                     i + 1 < rings ? "," : "");
    }
    std::fprintf(out, "     ],\n");

    // Same scheme as the rings. A count of zero leaves an opening and a closing bracket, which is
    // still a valid empty list.
    const int32_t objects = objectListCount(*row.objectList);
    std::fprintf(out, "     \"objects\": [\n");
    for (int32_t i = 0; i < objects; ++i) {
        const ObjectRecord& o = row.objectList->objects[i];
        std::fprintf(out, "       {\"position\": ");
        triple(out, o.position);
        std::fprintf(out, ", \"rotation\": ");
        triple(out, o.rotation);
        std::fprintf(out, "}%s\n", i + 1 < objects ? "," : "");
    }
    std::fprintf(out, "     ],\n");

    std::fprintf(out, "     \"sky\": [");
    for (int f = 0; f < 6; ++f) std::fprintf(out, "%s%s", f ? ", " : "", quoted(scenery.skyFaces[f]).c_str());
    std::fprintf(out, "],\n     ");
    // The key is written in both cases, so a reader can rely on it and test for null.
    if (scenery.hasSun) {
        point(out, "sun", scenery.sunPosition);
    } else {
        std::fprintf(out, "\"sun\": null");
    }
    std::fprintf(out, ",\n     \"stands\": [");
    for (int32_t i = 0; i < scenery.standCount; ++i) {
        std::fprintf(out, "%s[%.9g, %.9g, %.9g]", i ? ", " : "", static_cast<double>(scenery.stands[i].x),
                     static_cast<double>(scenery.stands[i].y), static_cast<double>(scenery.stands[i].z));
    }
    std::fprintf(out, "],\n     \"rails\": [");
    // Rails are not stored one by one but as an origin and a step. With origin x 100 and step x 50
    // the first three lie at 100, 150 and 200; the first is the origin itself.
    for (int32_t i = 0; i < scenery.railCount; ++i) {
        const float f = static_cast<float>(i);
        std::fprintf(out, "%s[%.9g, %.9g, %.9g]", i ? ", " : "",
                     static_cast<double>(scenery.railOrigin.x + scenery.railStep.x * f),
                     static_cast<double>(scenery.railOrigin.y + scenery.railStep.y * f),
                     static_cast<double>(scenery.railOrigin.z + scenery.railStep.z * f));
    }
    // The pointer is tested before quoted sees it, because quoted would turn null into an empty
    // string instead of the JSON null wanted here.
    std::fprintf(out, "],\n     \"railMesh\": %s,\n", scenery.railMesh ? quoted(scenery.railMesh).c_str() : "null");
    if (scenery.stationMesh) {
        std::fprintf(out, "     \"station\": {\"mesh\": %s, ", quoted(scenery.stationMesh).c_str());
        point(out, "position", scenery.stationPosition);
        std::fprintf(out, "},\n");
    } else {
        std::fprintf(out, "     \"station\": null,\n");
    }
    std::fprintf(out, "     \"containers\": [");
    // Container positions depend only on their index, not on the course, so the flag alone decides
    // between the full set and an empty list.
    if (scenery.containerYard) {
        for (int32_t i = 0; i < kContainerCount; ++i) {
            const SceneryPoint p = containerPosition(i);
            std::fprintf(out, "%s[%.9g, %.9g, %.9g]", i ? ", " : "", static_cast<double>(p.x), static_cast<double>(p.y),
                         static_cast<double>(p.z));
        }
    }
    std::fprintf(out, "],\n     \"containerShips\": [");
    if (scenery.containerYard) {
        for (int32_t i = 0; i < 2; ++i) {
            const SceneryPoint& p = kContainerShipPositions[i];
            std::fprintf(out, "%s[%.9g, %.9g, %.9g]", i ? ", " : "", static_cast<double>(p.x), static_cast<double>(p.y),
                         static_cast<double>(p.z));
        }
    }
    std::fprintf(out, "],\n     \"panels\": [");
    if (scenery.panelFields) {
        // One index runs through both fields, front panels first. The back field counts from zero
        // again: with 4 front panels, index 4 becomes back panel 0.
        for (int32_t i = 0; i < kFrontPanelCount + kBackPanelCount; ++i) {
            const SceneryPoint p = i < kFrontPanelCount ? frontPanelBase(i) : backPanelBase(i - kFrontPanelCount);
            std::fprintf(out, "%s[%.9g, %.9g, %.9g]", i ? ", " : "", static_cast<double>(p.x), static_cast<double>(p.y),
                         static_cast<double>(p.z));
        }
    }
    std::fprintf(out, "]}%s\n", index + 1 < kCourseCount ? "," : "");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 2) {
        std::fprintf(stderr, "usage: course_dump [OUT.json]\n");
        return 2;
    }
    std::FILE* out = stdout;
    if (argc == 2) {
        // Mode "w" empties an existing file at once, so an earlier dump is gone even if writing
        // fails later.
        out = std::fopen(argv[1], "w");
        if (!out) {
            std::perror(argv[1]);
            return 1;
        }
    }
    std::fprintf(out, "{\"layoutToWorld\": %.9g,\n \"courses\": [\n", static_cast<double>(kLayoutToWorld));
    for (int32_t c = 0; c < kCourseCount; ++c) dumpCourse(out, c);
    std::fprintf(out, " ]}\n");
    // Buffered output may fail only when it is flushed, for example on a full disk, while ferror
    // remembers failures of earlier writes. Both must be asked before fclose, after which the
    // stream may no longer be used.
    const bool ok = std::fflush(out) == 0 && !std::ferror(out);
    if (out != stdout && std::fclose(out) != 0) return 1;
    return ok ? 0 : 1;
}
