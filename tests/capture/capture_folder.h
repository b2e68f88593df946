// The capture tool's tests: a folder of their own with the fixture data file in it, and music.wav
// read back as its samples.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "capture/options.h"
#include "scene_fixture.h"

namespace scenes {

struct capture_folder : ::testing::Test {
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("tarvelox-capture-test-" + std::to_string(::getpid()));
    capture::options o;

    void SetUp() override {
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        const auto bytes = data_file();
        std::ofstream(dir / "fixture.dat", std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        o.data_file = (dir / "fixture.dat").string();
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
};

// The interleaved samples after the 44-byte header the capture writes.
inline std::vector<std::int16_t> read_wav(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::int16_t> samples(bytes.size() < 44 ? 0 : (bytes.size() - 44) / 2);
    if (!samples.empty()) std::memcpy(samples.data(), bytes.data() + 44, samples.size() * 2);
    return samples;
}

}  // namespace scenes
