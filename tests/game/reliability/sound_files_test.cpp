// A replay notices a sound the game plays whose file is not there: the game records the play
// either way, so only `expect sound-files` tells a silent room from one that is heard.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

#include "support/harness.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

// The smallest WAV file: a header and one sample.
const std::string kWav = [] {
    std::string h = "RIFF";
    auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i)
            h += static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    auto u16 = [&](uint16_t v) {
        h += static_cast<char>(v & 0xFF);
        h += static_cast<char>(v >> 8);
    };
    u32(38);
    h += "WAVEfmt ";
    u32(16);
    u16(1);
    u16(1);
    u32(8000);
    u32(16000);
    u16(2);
    u16(16);
    h += "data";
    u32(2);
    h += std::string(2, '\0');
    return h;
}();

TEST(SoundFiles, AReplayFailsWhenASoundItExpectsHasNoFile) {
    testsupport::TempFolder work;
    const fs::path content = work / "content";
    fs::copy(testsupport::Fixture("core"), content, fs::copy_options::recursive);
    // Every sound of the fixture gets a file.
    const std::string sounds = testsupport::ReadBytes(content / "templates" / "sound_object.json");
    fs::create_directories(content / "sounds");
    const std::regex clip("\"(sounds/[^\"]+)\"");
    for (std::sregex_iterator it(sounds.begin(), sounds.end(), clip), end; it != end; ++it)
        std::ofstream(content / (*it)[1].str(), std::ios::binary) << kWav;
    const fs::path script = work / "move.replay";
    std::ofstream(script) << "start main\ntap /FrameManager/Main/N/ToW\nexpect sound Move\n"
                             "expect sound-files\n";
    auto run = [&](const char* data) {
        std::string out;
        const int code = testsupport::RunCommand(testsupport::Binary() + " replay --content " +
                                                     content.string() + " --data-dir " +
                                                     (work / data).string() + " " + script.string(),
                                                 out);
        return std::pair{code, out};
    };
    auto [heard, heardOut] = run("a");
    EXPECT_EQ(heard, 0) << heardOut;

    fs::remove(content / "sounds" / "move.wav");
    auto [silent, silentOut] = run("b");
    EXPECT_NE(silent, 0) << silentOut;
    EXPECT_NE(silentOut.find("sound Move"), std::string::npos) << silentOut;
    EXPECT_NE(silentOut.find("sounds/move.wav"), std::string::npos) << silentOut;
}

}  // namespace
