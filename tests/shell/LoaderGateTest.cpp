// The loader gate: pictures and meshes are told by content and checked before the engine's
// decoders see them; refused files are missing ones, for every loader after the gate.
#include "kvxpack/KvxWriter.h"
#include "shell/archive/EntryCheck.h"
#include "shell/archive/GateReadFile.h"
#include "shell/archive/KvxArchiveLoader.h"
#include "shell/archive/KvxArchiveReader.h"
#include "shell/archive/MeshGate.h"
#include "shell/archive/PictureGate.h"
#include "support/HostileFiles.h"
#include "support/NamedPipe.h"
#include "support/NullDevice.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>

using namespace irr;
using namespace hostile;

namespace {

class LoaderGateTest : public ::testing::Test {
protected:
    void SetUp() override {
        device = createNullDevice(&log);
        ASSERT_NE(device, nullptr);
        driver = device->getVideoDriver();
        scene = device->getSceneManager();
        PictureGate::install(device);
        MeshGate::install(device);
    }
    void TearDown() override { device->drop(); }

    // A file as our file system hands them out, over a copy of `data`.
    GateReadFile* file(const std::string& name, const std::vector<uint8_t>& data) {
        void* copy = new uint8_t[data.size() ? data.size() : 1];
        if (!data.empty()) std::memcpy(copy, data.data(), data.size());
        io::IReadFile* memory = device->getFileSystem()->createMemoryReadFile(copy, static_cast<s32>(data.size()),
                                                                              name.c_str(), true);
        return GateReadFile::wrap(memory);
    }

    // A picture written by the engine's own encoder, as the game's pictures are real ones.
    std::vector<uint8_t> encoded(const char* name) {
        video::IImage* image = driver->createImage(video::ECF_A8R8G8B8, core::dimension2du(8, 4));
        image->fill(video::SColor(255, 40, 80, 120));
        std::vector<uint8_t> buffer(1 << 16);
        io::IWriteFile* out = device->getFileSystem()->createMemoryWriteFile(buffer.data(), static_cast<s32>(buffer.size()),
                                                                            name);
        EXPECT_TRUE(driver->writeImageToFile(image, out));
        buffer.resize(static_cast<size_t>(out->getPos()));
        out->drop();
        image->drop();
        return buffer;
    }

    // A file without its last two bytes, as a copy cut short leaves it.
    static std::vector<uint8_t> cut(std::vector<uint8_t> data) {
        data.resize(data.size() - 2);
        return data;
    }

    // Expects `name` refused with a log line naming it and telling `reason`, and its file closed
    // for every loader after the gate.
    void expectRefused(GateReadFile* f, const std::string& name, const std::string& reason) {
        EXPECT_TRUE(f->isRefused()) << name;
        bool logged = false;
        for (const std::string& line : log.lines) {
            if (line.find("Damaged game data, not loaded: " + name) != std::string::npos &&
                line.find(reason) != std::string::npos)
                logged = true;
        }
        EXPECT_TRUE(logged) << name << " / " << reason << "\n" << (log.lines.empty() ? "" : log.lines.back());
    }

    CapturedLog log;
    IrrlichtDevice* device = nullptr;
    video::IVideoDriver* driver = nullptr;
    scene::ISceneManager* scene = nullptr;
};

TEST_F(LoaderGateTest, PicturesAreToldByContentAndCheckedBeforeTheEngineDecodesThem) {
    // 4 x 2 pixels of 8 bits in runs: a row of colour 1, a row of colour 2, the end.
    const std::vector<uint8_t> goodRuns = {4, 1, 0, 0, 4, 2, 0, 1};
    const struct {
        const char* name;
        std::vector<uint8_t> data;
        const char* refusal;  // null: decoded
    } cases[] = {
        {"good.bmp", bmp(3, 2, 24, 2 * 12), nullptr},
        {"good_runs.bmp", rleBmp(4, 2, 8, goodRuns), nullptr},
        {"good.png", encoded("good.png"), nullptr},
        {"good.jpg", encoded("good.jpg"), nullptr},
        // The engine picks its decoder by content; so does the gate, whatever the name says.
        {"bmp_named.png", bmp(3, 2, 24, 2 * 12), nullptr},
        {"huge.bmp", bmp(60000, 60000, 32, 64), "is 60000 x 60000 pixels"},
        {"short.bmp", bmp(64, 64, 32, 64), "needs 16384 bytes of pixels but holds 64"},
        {"upside.bmp", bmp(4, -4, 32, 64), "declares a size of 4 x -4 pixels"},
        {"no_palette.bmp", bmp(4, 4, 8, 16), "has 0 palette entries for 8 bits"},
        {"long_run8.bmp", rleBmp(4, 2, 8, {255, 1, 0, 1}), "write past its 8 bytes of pixels"},
        {"skip_run8.bmp", rleBmp(4, 2, 8, {0, 2, 3, 1, 4, 1, 0, 1}), "write past its 8 bytes of pixels"},
        {"copy_run8.bmp", rleBmp(4, 2, 8, {0, 3, 1, 2, 3, 0, 0, 200, 0, 1}), "runs that read past"},
        {"long_run4.bmp", rleBmp(4, 2, 4, {255, 0x12, 0, 1}), "write past its 8 bytes of pixels"},
        {"copy_run4.bmp", rleBmp(4, 2, 4, {0, 40, 0x12, 0x34, 0, 1}), "write past its 8 bytes of pixels"},
        {"endless_runs.bmp", rleBmp(64, 64, 8, {2, 1, 2, 1}), "runs that read past"},
        {"rle_32bit.bmp", rleBmp(4, 2, 32, goodRuns, 1), "has compression 1 for 32 bits a pixel"},
        {"rle_huge.bmp", rleBmp(16384, 16384, 8, std::vector<uint8_t>(1024, 0)), "declares 268435456 pixels in 1024"},
        {"rle_named.png", rleBmp(4, 2, 8, {255, 1, 0, 1}), "write past"},
        {"wide.png", png(60000, 16), "is 60000 x 16 pixels"},
        {"deep.png", png(16000, 16000), "bytes of rows, more than its 33 bytes"},
        {"tall.jpg", jpeg(16, 20000), "is 16 x 20000 pixels"},
        {"jpeg_named.png", jpeg(65500, 65500), "is 65500 x 65500 pixels"},
        {"dense.jpg", jpeg(16000, 16000), "pixels in 23 bytes"},
        // The engine's JPEG source skips segments and reads on at the end without bounds.
        {"cut.jpg", cut(encoded("cut.jpg")), "ends inside its picture data"},
        {"long_segment.jpg", {0xFF, 0xD8, 0xFF, 0xE1, 0xFF, 0xF0, 'E', 'x', 'i', 'f', 0xFF, 0xD9}, "past its end"},
        {"tga_named.png", tga(65535, 65535, false), "is not a BMP, PNG or JPEG picture"},
        {"tga_packet.png", tga(1, 1, true), "is not a BMP, PNG or JPEG picture"},
        {"text.png", bytes("not a picture at all"), "is not a BMP, PNG or JPEG picture"},
        {"empty.bmp", {}, "is not a BMP, PNG or JPEG picture"},
    };
    for (const auto& c : cases) {
        log.lines.clear();
        GateReadFile* f = file(c.name, c.data);
        video::IImage* image = driver->createImageFromFile(f);
        if (!c.refusal) {
            ASSERT_NE(image, nullptr) << c.name;
            EXPECT_GT(image->getDimension().Width, 0u) << c.name;
            image->drop();
        } else {
            EXPECT_EQ(image, nullptr) << c.name;
            expectRefused(f, c.name, c.refusal);
        }
        f->drop();
    }

    // A driver that takes smaller textures lowers the limit.
    std::string reason;
    EntryCheck::Kind kind;
    const std::vector<uint8_t> wide = png(1024, 16);
    EXPECT_FALSE(EntryCheck(512).acceptPicture(wide.data(), wide.size(), kind, reason));
    EXPECT_NE(reason.find("more than the 512 a side"), std::string::npos) << reason;
}

TEST_F(LoaderGateTest, MeshesAreCheckedBeforeTheEngineLoadsThem) {
    const std::string skinWeights = " SkinWeights {\n  \"Bone\";\n  @W@;\n  0,1;\n  1.0,1.0;\n"
                                    "  1.0,0.0,0.0,0.0,0.0,1.0,0.0,0.0,0.0,0.0,1.0,0.0,0.0,0.0,0.0,1.0;;\n }\n";
    // A face of more corners than the engine's 16-bit count of its triangles' corners holds.
    std::string manyCorners = "21848;0";
    for (int i = 1; i < 21848; ++i) manyCorners += ",1";
    std::string deepFrames = "xof 0303txt 0032\n";
    for (int i = 0; i < 300; ++i) deepFrames += "Frame {\n";
    auto withSkin = [&](const std::string& count) {
        std::string text = skinWeights;
        text.replace(text.find("@W@"), 3, count);
        return textMesh({{"@X@", text}});
    };
    const struct {
        const char* name;
        std::vector<uint8_t> data;
        const char* refusal;  // null: loaded
    } cases[] = {
        {"good.x", bytes(textMesh()), nullptr},
        {"good_binary.x", binaryMesh(), nullptr},
        {"good_skin.x", bytes(withSkin("2")), nullptr},
        {"huge_vertices.x", bytes(textMesh({{"@V@", "2000000000"}})), "declares 2000000000 vertices"},
        {"far_corner.x", bytes(textMesh({{"@F@", "3;0,2,4"}})), "face 1 uses vertex 4 of 4"},
        {"short.x", bytes(textMesh().substr(0, 200)), "ends inside a number"},
        {"shorter.x", bytes(textMesh().substr(0, 198)), "ends inside its vertex list"},
        {"huge_corners.x", bytes(textMesh({{"@F@", "4000000000;0,2,3"}})), "face corners"},
        {"huge_normals.x", bytes(textMesh({{"@N@", "1500000000"}})), "declares 1500000000 normals"},
        {"far_normal.x", bytes(textMesh({{"@G@", "3;0,1,0"}})), "face 1 uses normal 1 of 1"},
        {"many_coords.x", bytes(textMesh({{"@T@", "5"}})), "5 texture coordinates for 4 vertices"},
        // The engine stops at a face of two corners but still builds the mesh, from face
        // indices it never filled in.
        {"half_read.x", bytes(textMesh({{"@F@", "2;0,2"}})), "is not a well-formed mesh"},
        {"far_material.x", bytes(textMesh({{"@M@", "0,\n   1"}})), "uses material 1 of the 1 it holds"},
        {"many_corners.x", bytes(textMesh({{"@F@", manyCorners}})), "face 1 has 21848 corners"},
        {"huge_decl.x", bytes(textMesh({{"@X@", " DeclData {\n  1;2;0;3;0;;\n  3000000000;\n  0;;\n }\n"}})),
         "declares 3000000000 DeclData values"},
        {"short_decl.x", bytes(textMesh({{"@X@", " DeclData {\n  1;2;0;3;0;;\n  2;\n  0,0;;\n }\n"}})),
         "DeclData holds 8 bytes for 4 vertices of 12 bytes"},
        {"huge_skin.x", bytes(withSkin("4000000000")), "declares 4000000000 skin weights"},
        {"huge_binary.x", binaryMesh(2000000000), "declares 2000000000 vertices"},
        {"long_name.x", binaryMeshWithName(2147483632), "name that claims 2147483632 bytes"},
        // The engine reads a length from the two bytes left and two past them.
        {"cut_binary.x", bytes(std::string("xof 0303bin 0032") + std::string("\x01\x00\x05\x00", 4)), "ends inside a number"},
        {"deep.x", bytes(deepFrames), "nests its objects more than 256 deep"},
        // The engine compares names as C strings: this is a mesh to it, with a face past its
        // vertices.
        {"zero_byte.x", bytes("xof 0303txt 0032\nMesh" + std::string(1, '\0') + "Frame {\n 3;\n 0;0;0;,1;1;1;,2;2;2;;\n 1;\n 3;0,1,7;;\n}\n"),
         "face 0 uses vertex 7 of 3"},
        {"zipped.x", bytes("xof 0303tzip0032" + std::string(64, 'z')), "is a compressed mesh"},
        {"picture.x", png(16, 16), "is not a text or binary .x mesh"},
        // A frame called Mesh holds no mesh; read as one, this would be 2000000000 vertices.
        {"named.x", bytes("xof 0303txt 0032\nFrame Mesh {\n 2000000000;\n}\n"), "is not a well-formed mesh"},
        // The engine makes the inner A a child of the outer one, itself: a loop in the skeleton.
        {"frame_loop.x", bytes("xof 0303txt 0032\nFrame R {\n Frame A {\n  Frame A {\n  }\n }\n}\n"),
         "has two frames named A"},
    };
    for (const auto& c : cases) {
        log.lines.clear();
        GateReadFile* f = file(c.name, c.data);
        scene::IAnimatedMesh* mesh = scene->getMesh(f);
        if (!c.refusal) {
            ASSERT_NE(mesh, nullptr) << c.name << "\n" << (log.lines.empty() ? "" : log.lines.back());
            EXPECT_GE(mesh->getMesh(0)->getMeshBufferCount(), 1u) << c.name;
            EXPECT_FALSE(log.contains("Damaged game data")) << c.name;
        } else {
            EXPECT_EQ(mesh, nullptr) << c.name;
            expectRefused(f, c.name, c.refusal);
        }
        f->drop();
    }
}

// Every picture and mesh the game ships passes the gate.
TEST_F(LoaderGateTest, TheShippedDataPasses) {
    io::IReadFile* archiveFile = device->getFileSystem()->createAndOpenFile(VANTREL_GAME_DIR "/data2/resource.kvx");
    if (!archiveFile) GTEST_SKIP() << "built without game data";
    KvxArchiveReader* archive = new KvxArchiveReader(archiveFile, true, true, device->getFileSystem(), nullptr);
    archiveFile->drop();
    const EntryCheck check(driver->getMaxTextureSize().Width);
    int pictures = 0;
    int meshes = 0;
    for (size_t i = 0; i < archive->entryCount(); ++i) {
        const std::string name = archive->entry(i).fullName;
        const std::string ext = name.substr(name.rfind('.') + 1);
        const bool mesh = ext == "x";
        if (!mesh && ext != "png" && ext != "jpg" && ext != "bmp") continue;
        io::IReadFile* f = archive->createAndOpenFile(static_cast<u32>(i));
        ASSERT_NE(f, nullptr) << name;
        std::vector<uint8_t> data(static_cast<size_t>(f->getSize()));
        f->read(data.data(), static_cast<u32>(data.size()));
        f->drop();
        std::string reason;
        EntryCheck::Kind kind;
        const bool fine = mesh ? check.acceptMesh(data.data(), data.size(), reason)
                               : check.acceptPicture(data.data(), data.size(), kind, reason);
        EXPECT_TRUE(fine) << name << " " << reason;
        ++(mesh ? meshes : pictures);
    }
    archive->drop();
    EXPECT_GT(pictures, 100);
    EXPECT_GT(meshes, 20);
}

// A file the engine's own loaders get after the gate refused it reads as a few zero bytes.
TEST_F(LoaderGateTest, ARefusedFileReadsAsZerosForEveryLoaderAfterTheGate) {
    GateReadFile* f = file("font.bmp", bmp(60000, 60000, 32, 64));
    f->refuse();
    unsigned char header[54];
    std::memset(header, 0xAB, sizeof header);
    EXPECT_EQ(f->read(header, sizeof header), 54);
    EXPECT_EQ(header[0], 0);  // zeros, never the refused bytes
    EXPECT_EQ(header[53], 0);
    std::memset(header, 0xAB, sizeof header);
    EXPECT_EQ(f->read(header, sizeof header), 10);  // at the end, a short read zeroes all it was given
    EXPECT_EQ(header[53], 0);
    // The engine's whole chain, by name and then by content, and each of its loaders that would
    // take the file by content.
    EXPECT_EQ(driver->createImageFromFile(f), nullptr);
    for (u32 n = 0; n < driver->getImageLoaderCount(); ++n) {
        f->seek(0);
        if (!driver->getImageLoader(n)->isALoadableFileFormat(f)) continue;
        f->seek(0);
        video::IImage* image = driver->getImageLoader(n)->loadImage(f);
        EXPECT_EQ(image, nullptr) << n;
        if (image) image->drop();
    }
    GateReadFile* mesh = file("ring.x", bytes(textMesh({{"@V@", "2000000000"}})));
    mesh->refuse();
    EXPECT_EQ(scene->getMesh(mesh), nullptr);
    mesh->drop();
    f->drop();
}

// Mounted as the game mounts it: damaged data from the archive or loose on disk, and disk names
// that are not regular files, are all missing files; good ones load.
TEST_F(LoaderGateTest, TheEngineSeesDamagedDataAsMissing) {
    namespace sfs = std::filesystem;
    const sfs::path dir = sfs::path(::testing::TempDir()) / "loader_gate_test";
    sfs::remove_all(dir);
    sfs::create_directories(dir / "data2");
    sfs::create_directories(dir / "data" / "model" / "folder.x");
    sfs::create_directories(dir / "data" / "font");
    auto record = [](const std::string& name, const std::vector<uint8_t>& data) {
        kvx::RecordSpec item;
        item.name = name;
        item.data = data;
        item.method = kvx::kMethodDeflate;
        return item;
    };
    ASSERT_TRUE(kvx::writeFile((dir / "data2" / "resource.kvx").string(),
                               kvx::encodeArchive({record("data/model/ring.x", bytes(textMesh({{"@V@", "2000000000"}}))),
                                                   record("data/model/good.x", bytes(textMesh())),
                                                   record("data/font/font.bmp", bmp(60000, 60000, 32, 64))})));
    auto write = [&](const sfs::path& path, const std::vector<uint8_t>& data) {
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(data.data()), data.size());
    };
    write(dir / "data" / "model" / "loose.x", bytes(textMesh({{"@V@", "2000000000"}})));
    write(dir / "data" / "model" / "loose_good.x", bytes(textMesh()));
    write(dir / "data" / "font" / "loose.bmp", bmp(60000, 60000, 32, 64));
    write(dir / "data" / "model" / "sky.jpg", jpeg(65000, 65000));
    NamedPipe pipe((dir / "data" / "model" / "pipe.x").string());
    ASSERT_TRUE(pipe.ok());

    io::IFileSystem* fs = device->getFileSystem();
    const io::path previous = fs->getWorkingDirectory();
    ASSERT_TRUE(fs->changeWorkingDirectoryTo(dir.string().c_str()));
    ASSERT_TRUE(KvxArchiveLoader::mount(device, "data2/resource.kvx"));

    EXPECT_EQ(scene->getMesh("data/model/ring.x"), nullptr);
    EXPECT_TRUE(log.contains("data/model/ring.x declares 2000000000 vertices"));
    scene::IAnimatedMesh* good = scene->getMesh("data/model/good.x");
    ASSERT_NE(good, nullptr);
    EXPECT_EQ(good->getMesh(0)->getMeshBuffer(0)->getIndexCount(), 6u);
    EXPECT_EQ(driver->getTexture("data/font/font.bmp"), nullptr);
    EXPECT_TRUE(log.contains("data/font/font.bmp is 60000 x 60000 pixels"));

    EXPECT_EQ(scene->getMesh("data/model/loose.x"), nullptr);
    EXPECT_TRUE(log.contains("data/model/loose.x declares 2000000000 vertices"));
    EXPECT_NE(scene->getMesh("data/model/loose_good.x"), nullptr);
    EXPECT_EQ(driver->getTexture("data/font/loose.bmp"), nullptr);
    EXPECT_TRUE(log.contains("data/font/loose.bmp is 60000 x 60000 pixels"));
    EXPECT_EQ(driver->getTexture("data/model/sky.jpg"), nullptr);
    EXPECT_TRUE(log.contains("data/model/sky.jpg is 65000 x 65000 pixels"));
    EXPECT_EQ(scene->getMesh("data/model/folder.x"), nullptr);
    EXPECT_TRUE(log.contains("Not a regular file, not loaded:"));
    EXPECT_TRUE(log.contains("data/model/folder.x"));
    scene::IAnimatedMesh* piped = reinterpret_cast<scene::IAnimatedMesh*>(1);
    EXPECT_TRUE(pipe.returnsWithoutAWriter([&] { piped = scene->getMesh("data/model/pipe.x"); }));
    EXPECT_EQ(piped, nullptr);
    EXPECT_TRUE(log.contains("data/model/pipe.x"));
    EXPECT_EQ(scene->getMesh("data/model/nowhere.x"), nullptr);

    fs->changeWorkingDirectoryTo(previous);
    sfs::remove_all(dir);
}

}  // namespace
