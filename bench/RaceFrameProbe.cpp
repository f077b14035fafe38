// Frame rate of a race: flies a real 14-craft race on the current X display for some seconds of
// racing at real time and reports how many of the 40 ticks a second were drawn, the frame times
// (from the start of a tick to its picture shown) at p50/p95/p99/max, and the peak resident memory.
// It also reports the CPU time of all threads per frame drawn. With --parts it times each part of
// every frame of the live race instead (the GPU work finished after each part, so that run's rate
// is lower) and counts the fragments each part wrote. --table runs a whole table, each row in a
// fresh process.
// With --stepped the race's clock moves only while the loop waits for the next tick, so every tick
// is drawn straight after the one before: the frame times are then the work of each frame, which
// a paced race's waits and skipped ticks hide, and the rate is what the machine could draw.
// --alternate PARTS leaves the parts out in every other half second of the race and compares the
// frames with them and without: what they cost, measured side by side in one run, so that a busy
// machine's ups and downs fall on both halves alike.
//   cd build/game && bench_race_frames [--course N] [--seconds S] [--aa on|off|shipped] [--stepped]
//                                      [--window WxH | --fullscreen WxH] [--parts] [--textures]
//                                      [--leave-out PARTS | --alternate PARTS] [--shot TICK:FILE]
//   cd build/game && bench_race_frames --table [--seconds S] [--window WxH | --fullscreen WxH]
#include "KVXConf.h"
#include "career/data/CourseTable.h"
#include "career/data/ProgressRecord.h"
#include "craft/ShuttleShipMine.h"
#include "race/RaceStage.h"
#include "race/SceneRace.h"
#include "race/course/CourceCircleSceneNode.h"
#include "race/course/RaceCourse.h"
#include "shell/SceneDriver.h"
#include "shell/archive/KvxArchiveLoader.h"
#include "shell/framework/FrameClock.h"
#include "shell/framework/FramePresent.h"
#include "shell/framework/SoundBank.h"

#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>
#include <SDL.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

using namespace irr;

namespace {

using Clock = std::chrono::steady_clock;

// The race's clock with --stepped: it moves only when the loop waits for the next tick.
class StepClock : public FrameClock {
public:
    u32 now() override { return time; }
    void sleep(u32 ms) override { time += ms; }

private:
    u32 time = 1000;
};

constexpr int32_t kAlternateTicks = 20;  // --alternate switches the parts every half second

double msSince(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

// CPU time of every thread of the process (the software rasteriser's threads included), in ms:
// the work a frame takes, which a busy machine delays but does not change.
double processCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1000.0 + t.tv_nsec / 1e6;
}

struct Options {
    int32_t course = 0;
    int32_t seconds = 20;
    int antiAlias = -1;  // -1: as the settings file says
    core::dimension2du window{1024, 768};
    bool fullScreen = false;
    bool parts = false;
    bool table = false;
    bool textures = false;  // list every texture held at the end
    bool stepped = false;   // every tick drawn, as fast as the machine draws them
    std::string leaveOut;   // parts of the picture not drawn, to see what each costs
    std::string alternate;  // parts left out in every other half second
    int32_t shotTick = -1;  // --shot TICK:FILE writes the picture of that racing tick
    std::string shotFile;
};

const char* const kPartNames[] = {"logic and clear", "gauges", "3D scene", "own flames", "GUI", "lens flare"};
constexpr int kPartCount = 6;  // Begin .. Flare; "present" follows

// The scene nodes and GUI elements of the named parts of the picture (a comma-separated list of
// sky, tunnel, gates, structures, rivals, gui, or of the GUI's panels, gauges), each with whether
// it was shown when the switch was made, so that the parts can be left out and brought back as
// they were. The rivals are their bodies: the game switches their flames itself every tick.
class PartSwitch {
public:
    PartSwitch(SceneRace& race, const std::string& names) {
        const auto named = [&names](const char* part) {
            return ("," + names + ",").find(std::string(",") + part + ",") != std::string::npos;
        };
        RaceCourse& course = *race.stage.course;
        if (named("sky")) addNodes(std::begin(course.skyBoxes), std::end(course.skyBoxes));
        if (named("tunnel")) addNodes(std::begin(course.tubeNodes), std::end(course.tubeNodes));
        if (named("gates")) addNodes(std::begin(course.ringNodes), std::end(course.ringNodes));
        if (named("structures")) {
            addNodes({course.centralStand, course.station, course.containerShips[0], course.containerShips[1],
                      course.stands[0], course.stands[1]});
            addNodes(std::begin(course.panels), std::end(course.panels));
            addNodes(std::begin(course.rails), std::end(course.rails));
            addNodes(std::begin(course.containers), std::end(course.containers));
            addNodes(std::begin(course.objectNodes), std::end(course.objectNodes));
        }
        if (named("rivals"))
            for (ShuttleShip* rival : race.stage.rivals)
                if (rival) addNodes({rival->bodyNode});
        if (named("gui")) addElements({race.guiEnvironment->getRootGUIElement()});
        InstrumentPanels& panels = race.stage.panels;
        if (named("panels"))
            addElements({panels.speedPanel, panels.axisPanel, panels.speedFrontPanel, panels.axisFrontPanel});
        if (named("gauges")) addElements({panels.speedGauge, panels.axisGauge});
    }

    void show(bool shown) {
        for (const auto& [node, visible] : nodes) node->setVisible(shown && visible);
        for (const auto& [element, visible] : elements) element->setVisible(shown && visible);
    }

private:
    template <typename It>
    void addNodes(It first, It last) {
        for (; first != last; ++first)
            if (*first) nodes.emplace_back(*first, (*first)->isVisible());
    }
    void addNodes(std::initializer_list<scene::ISceneNode*> list) { addNodes(list.begin(), list.end()); }
    template <typename Element>
    void addElements(std::initializer_list<Element*> list) {
        for (Element* e : list)
            if (e) elements.emplace_back(e, e->isVisible());
    }

    std::vector<std::pair<scene::ISceneNode*, bool>> nodes;
    std::vector<std::pair<gui::IGUIElement*, bool>> elements;
};

// Prints every GUI element shown: its type, place and text.
void listShownGui(SceneRace& race) {
    std::vector<gui::IGUIElement*> stack{race.guiEnvironment->getRootGUIElement()};
    while (!stack.empty()) {
        gui::IGUIElement* e = stack.back();
        stack.pop_back();
        if (!e->isVisible()) continue;
        const core::recti r = e->getAbsoluteClippingRect();
        std::printf("gui %d %dx%d at %d,%d %s\n", e->getType(), r.getWidth(), r.getHeight(), r.UpperLeftCorner.X,
                    r.UpperLeftCorner.Y, core::stringc(e->getText()).c_str());
        for (gui::IGUIElement* c : e->getChildren()) stack.push_back(c);
    }
}

// Frame times of the racing phase, and with --parts the cost of each part.
struct Probe : FramePartObserver {
    bool parts = false;
    video::IVideoDriver* driver = nullptr;
    int32_t shotTick = -1;
    std::string shotFile;
    std::string leaveOut, alternate;
    std::unique_ptr<PartSwitch> switched;  // the parts left out or alternated
    bool racing = false;
    int32_t racingTicks = 0, retireAfter = 0;
    Clock::time_point tickStart, lastMark, raceStart, raceEnd;
    bool tickPending = false, tickWithParts = true;
    std::vector<double> frameMs;
    std::vector<double> withPartsMs, withoutPartsMs;  // with --alternate
    double partMs[kPartCount + 1] = {};
    int32_t partFrames = 0;
    double framePartMs[kPartCount + 1] = {};  // of the frame being drawn
    double slowestMs = 0.0, slowestPartMs[kPartCount + 1] = {};
    int32_t slowestTick = 0;
    double cpuStartMs = 0.0, cpuEndMs = 0.0;
    double primitives = 0.0;  // triangles and other primitives the scene sent
    // With --parts, the fragments each part wrote (samples that passed the depth test).
    GLuint fragmentQuery = 0;
    double partFragments[kPartCount + 1] = {};

    void countFragments(Part part) {
        if (!fragmentQuery) glGenQueries(1, &fragmentQuery);
        if (part != Begin) {
            glEndQuery(GL_SAMPLES_PASSED);
            GLuint samples = 0;
            glGetQueryObjectuiv(fragmentQuery, GL_QUERY_RESULT, &samples);
            partFragments[part] += samples;
        }
        if (part != Flare) glBeginQuery(GL_SAMPLES_PASSED, fragmentQuery);
    }

    // The back buffer as drawn, before it is shown.
    void photograph() {
        const core::dimension2du size = driver->getScreenSize();
        std::vector<u8> pixels(size.Width * size.Height * 4);
        glReadBuffer(GL_BACK);
        glReadPixels(0, 0, size.Width, size.Height, GL_BGRA, GL_UNSIGNED_BYTE, pixels.data());
        video::IImage* image = driver->createImage(video::ECF_A8R8G8B8, size);
        u8* rows = static_cast<u8*>(image->lock());
        const u32 pitch = size.Width * 4;
        for (u32 y = 0; y < size.Height; ++y)
            std::memcpy(rows + y * pitch, pixels.data() + (size.Height - 1 - y) * pitch, pitch);
        for (u32 i = 3; i < pixels.size(); i += 4) rows[i] = 255;
        image->unlock();
        driver->writeImageToFile(image, shotFile.c_str());
        image->drop();
    }

    void partDrawn(Part part) override {
        // The first frame drawn at or after the tick asked for (a late frame skips ticks).
        if (racing && part == Flare && shotTick >= 0 && racingTicks >= shotTick) {
            std::printf("picture of racing tick %d in %s\n", racingTicks, shotFile.c_str());
            photograph();
            shotTick = -1;
        }
        if (!parts || !racing) return;
        glFinish();
        countFragments(part);
        const Clock::time_point now = Clock::now();
        const double ms = msSince(part == Begin ? tickStart : lastMark, now);
        partMs[part] += ms;
        framePartMs[part] = ms;
        lastMark = now;
    }
    void presented() {
        if (!racing || !tickPending) return;
        if (parts) glFinish();
        const Clock::time_point now = Clock::now();
        if (parts) {
            framePartMs[kPartCount] = msSince(lastMark, now);
            partMs[kPartCount] += framePartMs[kPartCount];
            ++partFrames;
        }
        frameMs.push_back(msSince(tickStart, now));
        if (switched && !alternate.empty()) (tickWithParts ? withPartsMs : withoutPartsMs).push_back(frameMs.back());
        primitives += driver->getPrimitiveCountDrawn(0);
        if (frameMs.back() > slowestMs) {
            slowestMs = frameMs.back();
            slowestTick = racingTicks;
            std::copy(std::begin(framePartMs), std::end(framePartMs), std::begin(slowestPartMs));
        }
        tickPending = false;
    }
};

class ProbeRace : public SceneRace {
public:
    ProbeRace(const SceneContext& context, ProgressRecord* record, Probe& probe)
        : SceneRace(context, record), probe(probe) {}
    void presentFrame() override {
        SceneRace::presentFrame();
        probe.presented();
    }

private:
    Probe& probe;
};

double percentile(std::vector<double> values, double p) {
    if (values.empty()) return 0.0;
    std::sort(values.begin(), values.end());
    const size_t at = std::min(values.size() - 1, static_cast<size_t>(p * (values.size() - 1) + 0.5));
    return values[at];
}

long peakResidentMb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

bool parseSize(const char* text, core::dimension2du& size) {
    unsigned w = 0, h = 0;
    if (std::sscanf(text, "%ux%u", &w, &h) != 2 || w < 1024 || h < 768) return false;
    size = core::dimension2du(w, h);
    return true;
}

bool parseOptions(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const bool hasValue = i + 1 < argc;
        if (a == "--course" && hasValue) o.course = std::atoi(argv[++i]);
        else if (a == "--seconds" && hasValue) o.seconds = std::max(1, std::atoi(argv[++i]));
        else if (a == "--aa" && hasValue) {
            const std::string v = argv[++i];
            o.antiAlias = v == "on" ? 1 : v == "off" ? 0 : -1;
        } else if (a == "--window" && hasValue) {
            if (!parseSize(argv[++i], o.window)) return false;
        } else if (a == "--fullscreen" && hasValue) {
            if (!parseSize(argv[++i], o.window)) return false;
            o.fullScreen = true;
        } else if (a == "--parts") o.parts = true;
        else if (a == "--table") o.table = true;
        else if (a == "--textures") o.textures = true;
        else if (a == "--stepped") o.stepped = true;
        else if (a == "--leave-out" && hasValue) o.leaveOut = argv[++i];
        else if (a == "--alternate" && hasValue) o.alternate = argv[++i];
        else if (a == "--shot" && hasValue) {
            const char* value = argv[++i];
            const char* colon = std::strchr(value, ':');
            if (!colon) return false;
            o.shotTick = std::atoi(value);
            o.shotFile = colon + 1;
        }
        else return false;
    }
    return o.course >= 0 && o.course < kCourseCount && (o.leaveOut.empty() || o.alternate.empty());
}

// The practice track and the three courses with the lowest frame rate in a scan of all thirteen
// (ARIES, TAURUS, PISCES), with anti-aliasing as the game would choose it from the shipped
// settings on this machine ("shipped"), off and on: each row a fresh process.
int runTable(const char* self, const Options& o) {
    const int32_t courses[] = {0, 1, 2, 12};
    std::printf("%-10s %-7s %6s %7s %6s %6s %6s %6s %8s\n", "course", "AA", "FPS", "drawn", "p50", "p95", "p99", "max",
                "peak MB");
    std::fflush(stdout);
    for (int32_t course : courses) {
        for (const char* aa : {"shipped", "off", "on"}) {
            std::vector<std::string> args = {self, "--course", std::to_string(course), "--seconds",
                                             std::to_string(o.seconds), "--aa", aa};
            if (o.window != core::dimension2du(1024, 768)) {
                args.push_back(o.fullScreen ? "--fullscreen" : "--window");
                args.push_back(std::to_string(o.window.Width) + "x" + std::to_string(o.window.Height));
            }
            int out[2];
            if (pipe(out) != 0) return 1;
            const pid_t child = fork();
            if (child == 0) {
                dup2(out[1], STDOUT_FILENO);
                close(out[0]);
                close(out[1]);
                std::vector<char*> argvChild;
                for (std::string& s : args) argvChild.push_back(s.data());
                argvChild.push_back(nullptr);
                execv(self, argvChild.data());
                _exit(127);
            }
            close(out[1]);
            std::string text;
            char buffer[4096];
            for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;) text.append(buffer, n);
            close(out[0]);
            waitpid(child, nullptr, 0);
            // The row is the child's line that starts with "row ".
            const size_t at = text.find("row ");
            std::printf("%-10s %-7s %s", courseTable[course].name, aa,
                        at == std::string::npos ? "failed\n" : text.substr(at + 4, text.find('\n', at) - at - 3).c_str());
            std::fflush(stdout);
        }
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!parseOptions(argc, argv, options)) {
        std::fprintf(stderr, "usage: bench_race_frames [--course N] [--seconds S] [--aa on|off|shipped] "
                             "[--stepped] [--window WxH | --fullscreen WxH] [--parts] [--textures] "
                             "[--leave-out PARTS | --alternate PARTS] [--shot TICK:FILE] [--table]\n"
                             "  PARTS: a comma-separated list of sky, tunnel, gates, structures, rivals, gui, panels, "
                             "gauges (--leave-out also takes list)\n");
        return 2;
    }
    if (read_config_file() != 0) {
        std::fprintf(stderr, "bench_race_frames: run it in the game folder (local/kvx.conf)\n");
        return 1;
    }
    if (options.table) {
        // Each row runs this program again, found through /proc whatever the working folder.
        char self[4096] = {};
        if (readlink("/proc/self/exe", self, sizeof self - 1) <= 0) return 1;
        return runTable(self, options);
    }

    SDL_Init(SDL_INIT_EVENTS);
    // "shipped": what the game itself would choose from the settings file on this machine.
    std::string antiAliasNote;
    const bool antiAlias =
        options.antiAlias < 0 ? antiAliasSamples(kvxConf, antiAliasNote) > 0 : options.antiAlias == 1;
    SIrrlichtCreationParameters params;
    params.DriverType = video::EDT_OPENGL;
    params.WindowSize = options.window;
    params.Bits = 32;
    params.Stencilbuffer = kvxConf.stencilbuffer;
    params.AntiAlias = antiAlias ? 4 : 0;
    params.LoggingLevel = ELL_ERROR;
    IrrlichtDevice* device = createDeviceEx(params);
    if (!device) {
        std::fprintf(stderr, "bench_race_frames: no OpenGL window (needs an X display)\n");
        return 1;
    }
    present::attach(device);
    device->getVideoDriver()->setTextureCreationFlag(video::ETCF_ALWAYS_32_BIT, true);
    if (!KvxArchiveLoader::mount(device, "data2/resource.kvx")) return 1;

    SoundBank bank;  // silent
    SceneContext context;
    context.useDevice(device);
    context.soundBank = &bank;
    StepClock stepClock;
    if (options.stepped) context.clock = &stepClock;

    ProgressRecord record;
    initProgressRecord(record);
    record.gameMode = 0;
    startCareer(record);
    const int32_t best[kPartCategoryCount] = {4, 2, 2, 2, 2};  // a craft that keeps up with the field
    for (int c = 0; c < kPartCategoryCount; ++c) record.equipped[c] = best[c];

    Probe probe;
    probe.parts = options.parts;
    probe.leaveOut = options.leaveOut;
    probe.alternate = options.alternate;
    probe.driver = device->getVideoDriver();
    probe.shotTick = options.shotTick;
    probe.shotFile = options.shotFile;
    probe.retireAfter = 40 * options.seconds;
    ProbeRace race(context, &record, probe);
    race.autopilot = true;
    race.courseIndex = options.course;
    race.tickHookData = &probe;
    race.tickHook = [](SceneRace& r, int32_t phase, void* data) {
        Probe& p = *static_cast<Probe*>(data);
        if (phase == SceneRace::FlyBy) {
            r.stage.player->thrustKey = 1;  // skip the fly-by
            return;
        }
        if (phase == SceneRace::Result) {  // Enter moves on from the result panel
            for (bool down : {true, false}) {
                SEvent key{};
                key.EventType = EET_KEY_INPUT_EVENT;
                key.KeyInput.Key = KEY_RETURN;
                key.KeyInput.PressedDown = down;
                r.device->postEventFromUser(key);
            }
            return;
        }
        if (r.startCounter > 0) return;
        if (r.endCounter > 0 || p.racingTicks >= p.retireAfter) {
            p.racing = false;  // the end phase is not measured
            return;
        }
        if (!p.racing) {
            if (("," + p.leaveOut + ",").find(",list,") != std::string::npos) listShownGui(r);
            const std::string& parts = p.leaveOut.empty() ? p.alternate : p.leaveOut;
            if (!parts.empty()) {
                p.switched = std::make_unique<PartSwitch>(r, parts);
                p.switched->show(false);
            }
            p.racing = true;
            p.raceStart = Clock::now();
            p.cpuStartMs = processCpuMs();
            r.stage.partObserver = &p;
        }
        if (!p.alternate.empty() && p.racingTicks % kAlternateTicks == 0) {
            p.tickWithParts = p.racingTicks / kAlternateTicks % 2 == 1;
            p.switched->show(p.tickWithParts);
        }
        p.tickStart = Clock::now();
        p.tickPending = true;
        if (++p.racingTicks == p.retireAfter) {
            p.raceEnd = Clock::now();
            p.cpuEndMs = processCpuMs();
            r.stage.player->battery = -1.0f;
        }
    };
    race.loadHudResources();
    race.prepareRace();
    int32_t next = 0;
    race.run(next);

    const double racingSeconds = msSince(probe.raceStart, probe.raceEnd) / 1000.0;
    const size_t frames = probe.frameMs.size();
    const int32_t ticks = std::min(probe.racingTicks, probe.retireAfter);
    std::printf("course %d (%s), %ux%u%s, anti-aliasing %s: %d racing ticks in %.1f s, %zu drawn\n", options.course,
                courseTable[options.course].name, options.window.Width, options.window.Height,
                options.fullScreen ? " full screen" : "", antiAlias ? "on" : "off", ticks, racingSeconds, frames);
    std::printf("row %6.1f %6.1f%% %6.1f %6.1f %6.1f %6.1f %8ld\n", racingSeconds > 0 ? frames / racingSeconds : 0.0,
                ticks > 0 ? 100.0 * frames / ticks : 0.0, percentile(probe.frameMs, 0.50),
                percentile(probe.frameMs, 0.95), percentile(probe.frameMs, 0.99), percentile(probe.frameMs, 1.0),
                peakResidentMb());
    std::printf("(frames per second, ticks drawn, frame time p50/p95/p99/max in ms, peak resident MB)\n");
    if (frames > 0)
        std::printf("CPU time of all threads: %.1f ms a drawn frame; %.0f primitives a frame\n",
                    (probe.cpuEndMs - probe.cpuStartMs) / frames, probe.primitives / frames);
    if (!options.alternate.empty()) {
        const auto mean = [](const std::vector<double>& ms) {
            double sum = 0.0;
            for (double m : ms) sum += m;
            return ms.empty() ? 0.0 : sum / ms.size();
        };
        for (bool with : {true, false}) {
            const std::vector<double>& ms = with ? probe.withPartsMs : probe.withoutPartsMs;
            std::printf("%s %s: %zu frames, frame time mean %.2f, p50 %.2f, p95 %.2f, p99 %.2f ms\n",
                        with ? "with" : "without", options.alternate.c_str(), ms.size(), mean(ms),
                        percentile(ms, 0.50), percentile(ms, 0.95), percentile(ms, 0.99));
        }
        std::printf("%s cost %.2f ms a frame (difference of the means)\n", options.alternate.c_str(),
                    mean(probe.withPartsMs) - mean(probe.withoutPartsMs));
    }
    if (options.parts && probe.partFrames > 0) {
        std::printf("per frame of the live race (ms, GPU work finished after each part):");
        for (int part = 0; part < kPartCount; ++part)
            std::printf(" %s %.2f,", kPartNames[part], probe.partMs[part] / probe.partFrames);
        std::printf(" %s %.2f\n", present::scaled() ? "scale and present" : "present",
                    probe.partMs[kPartCount] / probe.partFrames);
        std::printf("fragments written a frame (thousands; 786 fill a 1024 x 768 screen):");
        for (int part = 1; part < kPartCount; ++part)
            std::printf(" %s %.0f%s", kPartNames[part], probe.partFragments[part] / probe.partFrames / 1000.0,
                        part + 1 < kPartCount ? "," : "\n");
        std::printf("slowest frame, racing tick %d, %.1f ms:", probe.slowestTick, probe.slowestMs);
        for (int part = 0; part <= kPartCount; ++part)
            std::printf(" %s %.1f%s", part < kPartCount ? kPartNames[part] : "present", probe.slowestPartMs[part],
                        part < kPartCount ? "," : "\n");
    }
    {
        // Textures the driver holds at the end of the race: the engine keeps a copy of each in
        // memory beside the GL one (which software OpenGL also keeps in memory, with mip maps).
        video::IVideoDriver* d = device->getVideoDriver();
        double bytes = 0.0;
        for (u32 i = 0; i < d->getTextureCount(); ++i) {
            video::ITexture* texture = d->getTextureByIndex(i);
            const core::dimension2du size = texture->getSize();
            bytes += 4.0 * size.Width * size.Height;
            if (options.textures)
                std::printf("  %4ux%-4u %s\n", size.Width, size.Height, core::stringc(texture->getName().getPath()).c_str());
        }
        std::printf("textures held: %u, %.1f MB at 4 bytes a texel\n", d->getTextureCount(), bytes / 1048576.0);
    }
    race.releaseRaceObjects();
    present::detach();
    device->drop();
    SDL_Quit();
    return 0;
}
