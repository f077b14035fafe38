// kvxpack: packs a folder of game data into a .kvx archive (optionally also a ZIP of the same files).
//   kvxpack OUT.kvx ROOT [--zip OUT.zip]
// Entries are named by their path below ROOT ("data/gui/back_0.png"). Pictures, music and other
// already-compressed files are stored; everything else is deflated.
#include "kvxpack/KvxWriter.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

namespace fs = std::filesystem;

static bool alreadyCompressed(const fs::path& path) {
    std::string ext = path.extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    return ext == ".png" || ext == ".jpg" || ext == ".jpeg" || ext == ".ogg";
}

int main(int argc, char** argv) {
    if (argc != 3 && !(argc == 5 && std::string(argv[3]) == "--zip")) {
        std::fprintf(stderr, "usage: kvxpack OUT.kvx ROOT [--zip OUT.zip]\n");
        return 2;
    }
    const fs::path root = argv[2];
    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (entry.is_regular_file() && entry.path().extension() != ".stamp") files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());

    std::vector<kvx::RecordSpec> records;
    std::map<std::string, std::string> byLookupName;  // the game finds entries by lower-case base name
    for (const fs::path& file : files) {
        kvx::RecordSpec item;
        item.name = fs::relative(file, root).generic_string();
        std::string lookup = file.filename().string();
        std::transform(lookup.begin(), lookup.end(), lookup.begin(), [](unsigned char c) { return std::tolower(c); });
        auto [it, fresh] = byLookupName.emplace(lookup, item.name);
        if (!fresh) {
            std::fprintf(stderr, "kvxpack: %s and %s share the name %s\n", it->second.c_str(), item.name.c_str(),
                         lookup.c_str());
            return 1;
        }
        std::ifstream in(file, std::ios::binary);
        item.data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        item.method = alreadyCompressed(file) ? kvx::kMethodStored : kvx::kMethodDeflate;
        records.push_back(std::move(item));
    }

    if (!kvx::writeFile(argv[1], kvx::encodeArchive(records))) {
        std::fprintf(stderr, "kvxpack: cannot write %s\n", argv[1]);
        return 1;
    }
    if (argc == 5 && !kvx::writeFile(argv[4], kvx::encodeZip(records))) {
        std::fprintf(stderr, "kvxpack: cannot write %s\n", argv[4]);
        return 1;
    }
    std::printf("kvxpack: %zu entries into %s\n", records.size(), argv[1]);
    return 0;
}
