// Fuzz target: the settings file parser must accept any bytes without crashing.
#include "KVXConf.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<char> text(data, data + size);
    text.push_back('\0');
    KVXConf conf;
    parse_config_text(conf, text.data(), size);
    return 0;
}
