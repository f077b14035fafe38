// Reads and writes the settings file: one "[game info]" block of "key=value" lines.
#include "KVXConf.h"

#include "LocalFolder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

KVXConf kvxConf;

namespace {

const char kOpenMarker[] = "[game info]";
const char kCloseMarker[] = "[game info end]";

enum class Kind { Bool, Int, Float };

struct KeyField {
    const char* key;
    Kind kind;
    bool KVXConf::*boolField;
    int32_t KVXConf::*intField;
    float KVXConf::*floatField;
};

#define BOOL_KEY(name) { #name, Kind::Bool, &KVXConf::name, nullptr, nullptr }
#define INT_KEY(name) { #name, Kind::Int, nullptr, &KVXConf::name, nullptr }

// Keys in the order they are read.
const KeyField kKeys[] = {
    BOOL_KEY(fullScreen), BOOL_KEY(antiAlias), BOOL_KEY(stencilbuffer), BOOL_KEY(highPrecisionFPU),
    INT_KEY(rlvNum),
    { "cameraFar", Kind::Float, nullptr, nullptr, &KVXConf::cameraFar },
    INT_KEY(bgmVol), INT_KEY(seVol),
    INT_KEY(upKb), INT_KEY(downKb), INT_KEY(leftKb), INT_KEY(rightKb),
    INT_KEY(fwKb), INT_KEY(brkKb), INT_KEY(modeSelKb), INT_KEY(retireKb),
    INT_KEY(upPad), INT_KEY(downPad), INT_KEY(leftPad), INT_KEY(rightPad),
    INT_KEY(fwPad), INT_KEY(brkPad), INT_KEY(modeSelPad), INT_KEY(retirePad),
    INT_KEY(windowScale), BOOL_KEY(antiAliasOnSoftware),
};

#undef BOOL_KEY
#undef INT_KEY

// Decimal number as the C library reads it: blanks, sign, digits; no digits give 0.
// Values beyond the 32-bit range saturate instead of overflowing.
int32_t readInteger(const std::string& text) {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    long long value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        if (value > (long long)INT_MAX + 1) value = (long long)INT_MAX + 1;
    }
    if (negative) value = -value;
    if (value > INT_MAX) value = INT_MAX;
    if (value < INT_MIN) value = INT_MIN;
    return static_cast<int32_t>(value);
}

bool readBoolean(const std::string& text) {
    return text.find("TRUE") != std::string::npos || text.find("true") != std::string::npos ||
           text.find("yes") != std::string::npos;
}

// The value text of a line for the given key, or false when the line does not set the key.
bool matchKey(const std::string& line, const char* key, std::string& value) {
    if (line.empty() || line[0] == '#') return false;
    size_t i = 0;
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    const size_t keyLength = std::strlen(key);
    if (line.compare(i, keyLength, key) != 0) return false;
    const size_t after = i + keyLength;
    if (after >= line.size()) return false;
    const char c = line[after];
    if (c != ' ' && c != '\t' && c != '=') return false;
    const size_t equals = line.find('=', i);
    if (equals == std::string::npos) return false;
    value = line.substr(equals + 1);
    return true;
}

std::vector<std::string> splitLines(const std::string& block) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start <= block.size()) {
        size_t end = block.find('\n', start);
        const bool last = end == std::string::npos;
        if (last) end = block.size();
        size_t stop = end;
        if (!last && stop > start && block[stop - 1] == '\r') --stop;
        lines.push_back(block.substr(start, stop - start));
        if (last) break;
        start = end + 1;
    }
    return lines;
}

}  // namespace

bool parse_config_text(KVXConf& conf, const char* text, std::size_t length) {
    // The file is read as a C string: anything after a zero byte is not seen.
    const std::string all(text, strnlen(text, length));
    const size_t open = all.find(kOpenMarker);
    if (open == std::string::npos) return false;
    const size_t close = all.find(kCloseMarker, open);
    if (close == std::string::npos) return false;

    const std::vector<std::string> lines = splitLines(all.substr(open, close - open));
    KVXConf result = conf;
    for (const KeyField& field : kKeys) {
        for (const std::string& line : lines) {
            std::string value;
            if (!matchKey(line, field.key, value)) continue;
            switch (field.kind) {
                case Kind::Bool: result.*field.boolField = readBoolean(value); break;
                case Kind::Int: result.*field.intField = readInteger(value); break;
                case Kind::Float: result.*field.floatField = static_cast<float>(readInteger(value)); break;
            }
        }
    }
    conf = result;
    return true;
}

int read_config_file(KVXConf& conf, const char* path) {
    // Only a regular file is read. O_NONBLOCK keeps the open of a named pipe from waiting for a
    // writer; a folder or a device is refused by its type before anything is sized or allocated.
    const int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return -1;
    struct stat info {};
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size < 0) {
        close(fd);
        return -1;
    }
    const size_t length = static_cast<size_t>(info.st_size);
    // A size no buffer can hold is a failure like any other, not an exception.
    std::unique_ptr<char[]> buffer(new (std::nothrow) char[length + 1]);
    bool ok = buffer != nullptr;
    size_t done = 0;
    while (ok && done < length) {
        const ssize_t got = read(fd, buffer.get() + done, length - done);
        if (got < 0 && errno == EINTR) continue;
        ok = got > 0;
        if (ok) done += static_cast<size_t>(got);
    }
    close(fd);
    if (!ok) return -1;
    buffer[length] = '\0';
    return parse_config_text(conf, buffer.get(), length) ? 0 : -1;
}

int write_config_file(const KVXConf& conf, const char* path) {
    char text[2048];
    const auto boolText = [](bool v) { return v ? "true" : "false"; };
    const int length = std::snprintf(
        text, sizeof text,
        "[game info]\r\n"
        "fullScreen=%s\r\n"
        "antiAlias=%s\r\n"
        "stencilbuffer=false\r\n"
        "highPrecisionFPU=true\r\n"
        "rlvNum=%d\r\n"
        "\r\n"
        "cameraFar=%d\r\n"
        "\r\n"
        "bgmVol=%d\r\n"
        "seVol=%d\r\n"
        "\r\n"
        "upKb=%d\r\ndownKb=%d\r\nleftKb=%d\r\nrightKb=%d\r\n"
        "fwKb=%d\r\nbrkKb=%d\r\nmodeSelKb=%d\r\nretireKb=%d\r\n"
        "\r\n"
        "upPad=%d\r\ndownPad=%d\r\nleftPad=%d\r\nrightPad=%d\r\n"
        "fwPad=%d\r\nbrkPad=%d\r\nmodeSelPad=%d\r\nretirePad=%d\r\n"
        "\r\n"
        "windowScale=%d\r\n"
        "antiAliasOnSoftware=%s\r\n"
        "\r\n"
        "[game info end]",
        boolText(conf.fullScreen), boolText(conf.antiAlias), conf.rlvNum, static_cast<int>(conf.cameraFar),
        conf.bgmVol, conf.seVol, conf.upKb, conf.downKb, conf.leftKb, conf.rightKb, conf.fwKb, conf.brkKb,
        conf.modeSelKb, conf.retireKb, conf.upPad, conf.downPad, conf.leftPad, conf.rightPad, conf.fwPad,
        conf.brkPad, conf.modeSelPad, conf.retirePad, knownWindowScale(conf.windowScale),
        boolText(conf.antiAliasOnSoftware));

    FILE* file = std::fopen(path, "wb");
    if (!file) return -1;
    std::fwrite(text, 1, static_cast<size_t>(length), file);
    std::fclose(file);
    return 0;
}

int32_t knownWindowScale(int32_t value) {
    switch (value) {
        case 100: case 150: case 200: case KVXConf::kWindowScaleFit: return value;
        default: return KVXConf::kWindowScaleDefault;
    }
}

std::string configFilePath() { return localFolder() + "kvx.conf"; }

int read_config_file() { return read_config_file(kvxConf, configFilePath().c_str()); }

int write_config_file() { return write_config_file(kvxConf, configFilePath().c_str()); }
