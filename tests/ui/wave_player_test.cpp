/*
 * Drives the player through Load, Play, IsDone and Stop, and checks the return values, the texts
 * of its message boxes and the exact bytes that reach the sound device. An ALSA configuration in
 * the temporary folder points the output at a missing device, a plain file or a fifo with a paced
 * reader, so no sound hardware is needed. WAVE files are put together from chunks in memory,
 * written by the fixture and loaded by path. The configuration is in place before Play opens the
 * device, and output files are read only after Stop or deletion has closed it.
 */
#include "ui/wave_player.h"

#include "platform/data_dir.h"
#include "tests/support/alsa_config.h"
#include "tests/support/riff_bytes.h"
#include "tests/support/temp_dir.h"
#include "tests/ui/paced_listener.h"
#include "tests/ui/recording_message_boxes.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// One message for a device that does not open.
const std::string kOpenFailed[] = {"Out 디바이스를 열수 없습니다."};

// Waits, checking every 5 ms, until `condition` holds; false after 10 s.
bool eventually(const std::function<bool()>& condition)
{
    // The steady clock keeps the limit at 10 s even if the system time is set meanwhile. The
    // condition is tried before the deadline is looked at, so one that already holds returns at
    // once without sleeping.
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(5ms);
    }
    return true;
}

// 16-bit samples that count up (first = true) or down from zero, so that the
// two sounds of one test tell apart wherever they are cut.
std::string countingSamples(size_t count, bool up)
{
    // `count` is in samples, not in frames or bytes: 2 * 22050 samples are half a second of stereo
    // at 44100 Hz and 88200 bytes.
    std::string bytes;
    for (size_t i = 0; i < count; ++i) {
        // Values run from 1 to 32000 and start over, which fits in 16 bits with either sign: index
        // 31999 gives 32000, index 32000 gives 1 again. Zero does not occur, so silence slipped in
        // by the device would show up in a comparison.
        const int value = int(i % 32000) + 1;
        bytes += le16(uint16_t(int16_t(up ? value : -value)));
    }
    return bytes;
}

int entriesIn(const char* folder)
{
    // For /proc/self/fd the count includes the descriptor that the iterator itself holds open.
    // Compare only two results of this function with each other; the extra one then cancels out.
    int n = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder))
        ++n;
    return n;
}

// Every test gets a fresh folder and an empty list of messages. Tests that loop over cases share
// both between the cases, so they clear `boxes.texts` or remove the output file themselves.
class WavePlayerTest : public ::testing::Test {
protected:
    std::string wave(const std::string& name, const std::string& bytes)
    {
        const std::string path = dir.file(name);
        writeBytes(path, bytes);
        return path;
    }

    TempDir dir;
    RecordingMessageBoxes boxes;
};

TEST_F(WavePlayerTest, LoadTellsWhatIsWrongWithTheFile)
{
    const std::string fmt = riffChunk("fmt ", pcmFormatRecord(2, 44100, 16));
    const std::string data = riffChunk("data", std::string(64, '\x11'));
    // A path that exists but is no regular file has to give the same message as a missing one.
    fs::create_directory(dir.file("folder.wav"));
    // The rows follow the order in which a load can fail: finding the file, its RIFF form, the fmt
    // chunk, then the data chunk. The cut-off chunks declare more than they hold: the fmt chunk
    // says 64 bytes and has 16, the data chunk says 4000 and has 100.
    const struct {
        const char* name;
        std::string path;
        const char* message;
    } cases[] = {
        {"missing file", dir.file("missing.wav"), "화일이 없습니다.!"},
        {"folder", dir.file("folder.wav"), "화일이 없습니다.!"},
        {"text file", wave("text.wav", "this is not a sound\n"), "웨이브화일이 아닙니다."},
        {"other RIFF form", wave("avi.wav", riffForm("AVI ", fmt + data)), "웨이브화일이 아닙니다."},
        {"no fmt chunk", wave("nofmt.wav", riffForm("WAVE", data)), "fmt Descending Error"},
        {"empty fmt chunk", wave("emptyfmt.wav", riffForm("WAVE", riffChunk("fmt ", "") + data)),
         "wave format read Error"},
        {"fmt chunk past the end",
         wave("longfmt.wav", riffForm("WAVE", "fmt " + le32(64) + pcmFormatRecord(2, 44100, 16))),
         "Error Ascending in file"},
        {"no data chunk", wave("nodata.wav", riffForm("WAVE", fmt + riffChunk("LIST", "INFO"))),
         "data 청크를 찾을수 가 없습니다."},
        {"data chunk cut short",
         wave("short.wav", riffForm("WAVE", fmt + "data" + le32(4000) + std::string(100, 'x'))),
         "데이타를 읽을수가 없습니다."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        boxes.texts.clear();
        CWavePlayer player;
        EXPECT_FALSE(player.Load(QString::fromStdString(c.path)));
        // Comparing the whole list also proves that one failure gives one message, with no
        // follow-up from a later stage.
        EXPECT_EQ(boxes.texts, std::vector<std::string>{c.message});
        EXPECT_FALSE(player.IsDone());
    }
}

TEST_F(WavePlayerTest, LoadTellsWhenTheSoundDoesNotFitInMemory)
{
    // The data chunk declares 4294967280 bytes, 16 short of 4 GiB, and none follow. The message
    // about memory therefore has to come from reserving the buffer, before the missing bytes are
    // noticed.
    const std::string path = wave(
        "huge.wav", riffForm("WAVE", riffChunk("fmt ", pcmFormatRecord(2, 44100, 16)) + "data" + le32(0xFFFFFFF0)));
    rlimit previous{};
    ASSERT_EQ(getrlimit(RLIMIT_AS, &previous), 0);
    std::ifstream status("/proc/self/status");
    std::string line;
    // The line reads like "VmSize:  123456 kB": the number starts after 7 characters, stoull skips
    // the blanks and stops at the unit, and the factor 1024 turns it into bytes.
    rlim_t used = 0;
    while (std::getline(status, line))
        if (line.rfind("VmSize:", 0) == 0)
            used = rlim_t(std::stoull(line.substr(7))) * 1024;
    ASSERT_GT(used, 0u);
    rlimit tight = previous;
    // Leaves 1 GiB above what the process already uses: enough for the test's own work, too little
    // for the nearly 4 GiB of the sound. Only the soft limit moves, so it may be raised again
    // without privileges.
    tight.rlim_cur = used + (rlim_t(1) << 30);
    ASSERT_EQ(setrlimit(RLIMIT_AS, &tight), 0);
    CWavePlayer player;
    const bool loaded = player.Load(QString::fromStdString(path));
    // The limit holds for the whole process, so it is put back before the expectations, which may
    // need memory, and before later tests.
    setrlimit(RLIMIT_AS, &previous);
    EXPECT_FALSE(loaded);
    EXPECT_EQ(boxes.texts, std::vector<std::string>{"적재할 메모리가 부족합니다"});
}

TEST_F(WavePlayerTest, WithoutAnOutputDevicePlayTellsAndStopIsQuiet)
{
    AlsaConfig config(dir.file("asoundrc"), AlsaConfig::missingDevice());
    const std::string path = wave("a.wav", pcmWaveFile(2, 44100, 16, countingSamples(4410, true)));
    CWavePlayer player;
    ASSERT_TRUE(player.Load(QString::fromStdString(path)));
    EXPECT_TRUE(boxes.texts.empty());
    // Load has passed without a message although no device exists; the device matters only from
    // here on.
    EXPECT_FALSE(player.Play());
    EXPECT_EQ(boxes.texts, std::vector<std::string>(std::begin(kOpenFailed), std::end(kOpenFailed)));
    EXPECT_FALSE(player.IsDone());
    // With no open device Stop returns false, and the count below shows that it adds no second
    // message.
    EXPECT_FALSE(player.Stop());
    EXPECT_EQ(boxes.texts.size(), 1u);
}

TEST_F(WavePlayerTest, FormatsOtherThanPlainPcmAreRefusedByTheDevice)
{
    const std::string out = dir.file("out.raw");
    AlsaConfig config(dir.file("asoundrc"), AlsaConfig::fileDevice(out));
    const std::string samples(400, '\x22');
    // The records reach the player unchanged, so Load accepts them and the refusal comes from
    // Play. The extensible one is 16 + 2 + 22 = 40 bytes; the one of 14 bytes ends before the
    // field for the bits per sample.
    const struct {
        const char* name;
        std::string fmt;
    } cases[] = {
        {"IEEE float", pcmFormatRecord(2, 44100, 32, 3)},
        {"extensible, 40 bytes", pcmFormatRecord(2, 44100, 16, 0xFFFE) + le16(22) + std::string(22, '\0')},
        {"12 bits per sample", pcmFormatRecord(1, 8000, 12)},
        {"no channels", pcmFormatRecord(0, 8000, 16)},
        {"a record of 14 bytes", pcmFormatRecord(1, 8000, 16).substr(0, 14)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        boxes.texts.clear();
        const std::string path =
            wave("f.wav", riffForm("WAVE", riffChunk("fmt ", c.fmt) + riffChunk("data", samples)));
        CWavePlayer player;
        ASSERT_TRUE(player.Load(QString::fromStdString(path)));
        EXPECT_FALSE(player.Play());
        EXPECT_EQ(boxes.texts, std::vector<std::string>(std::begin(kOpenFailed), std::end(kOpenFailed)));
        EXPECT_FALSE(player.Stop());
    }
}

TEST_F(WavePlayerTest, PlayAfterALoadThatFoundNoDataHasNothingToQueue)
{
    const std::string out = dir.file("out.raw");
    AlsaConfig config(dir.file("asoundrc"), AlsaConfig::fileDevice(out));
    const std::string path = wave("nodata.wav", riffForm("WAVE", riffChunk("fmt ", pcmFormatRecord(2, 44100, 16))));
    CWavePlayer player;
    // Load fails only at the data chunk, after the format was read. That is enough for Play to
    // open the device, so its failure is the one about preparing the buffer, not the one about
    // opening.
    EXPECT_FALSE(player.Load(QString::fromStdString(path)));
    EXPECT_FALSE(player.Play());
    EXPECT_EQ(boxes.texts, (std::vector<std::string>{"data 청크를 찾을수 가 없습니다.", "Preapre Header Error"}));
    EXPECT_FALSE(player.IsDone());
    // The device did open: stopping closes it.
    EXPECT_TRUE(player.Stop());
    EXPECT_EQ(boxes.texts.size(), 2u);
    EXPECT_EQ(readBytes(out), "");
}

TEST_F(WavePlayerTest, PlaysTheWholeDataOnceAndThenIsDone)
{
    const std::string out = dir.file("out.raw");
    AlsaConfig config(dir.file("asoundrc"), AlsaConfig::fileDevice(out));
    // 1000 samples make 2000 bytes; keeping 1001 gives an odd length. RIFF pads such a chunk to an
    // even size, and the padding must not be played.
    std::string odd = countingSamples(1000, true).substr(0, 1001);
    // `data` is what the device must receive, byte for byte. The lengths are short: 17640 stereo
    // frames at 44100 Hz last 0.4 s, and the 28800 bytes of the 24-bit case are 4800 frames of 6
    // bytes, 0.1 s.
    const struct {
        const char* name;
        std::string file;
        std::string data;
    } cases[] = {
        {"16-bit stereo, 44100 Hz, 0.4 s", pcmWaveFile(2, 44100, 16, countingSamples(2 * 17640, true)),
         countingSamples(2 * 17640, true)},
        {"8-bit mono, odd length", pcmWaveFile(1, 11025, 8, odd), odd},
        {"24-bit stereo", pcmWaveFile(2, 48000, 24, countingSamples(3 * 4800, false)),
         countingSamples(3 * 4800, false)},
        {"longer fmt chunk, a LIST chunk before the data",
         riffForm("WAVE", riffChunk("fmt ", pcmFormatRecord(1, 22050, 16) + le16(0)) + riffChunk("LIST", "INFOx") +
                              riffChunk("data", countingSamples(2205, true))),
         countingSamples(2205, true)},
        {"no samples", pcmWaveFile(2, 44100, 16, ""), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this the comparison could meet output of the case before. Removing a file that
        // is not there yet is no error.
        fs::remove(out);
        const std::string path = wave("s.wav", c.file);
        CWavePlayer player;
        ASSERT_TRUE(player.Load(QString::fromStdString(path)));
        // A loaded sound that has not been started does not count as done, so the wait below
        // cannot succeed too early.
        EXPECT_FALSE(player.IsDone());
        ASSERT_TRUE(player.Play());
        EXPECT_TRUE(eventually([&] { return player.IsDone(); }));
        // Stop still returns true after the sound has ended by itself, because the device is open
        // until then. The file is read only afterwards.
        EXPECT_TRUE(player.Stop());
        EXPECT_EQ(readBytes(out), c.data);
    }
    EXPECT_TRUE(boxes.texts.empty());
}

TEST_F(WavePlayerTest, PlaysTheInstalledTransitionSoundsByTheirRelativeNames)
{
    const std::string out = dir.file("out.raw");
    AlsaConfig config(dir.file("asoundrc"), AlsaConfig::fileDevice(out));
    const fs::path before = fs::current_path();
    // Load gets bare file names, and so does `readBytes` below; both resolve them against the
    // current directory.
    fs::current_path(dataDirectory() + "/Effect Sound/");
    for (const char* name : {"1.wav", "2.wav", "3.wav", "4.wav"}) {
        SCOPED_TRACE(name);
        fs::remove(out);
        CWavePlayer player;
        ASSERT_TRUE(player.Load(name));
        ASSERT_TRUE(player.Play());
        EXPECT_TRUE(eventually([&] { return player.IsDone(); }));
        EXPECT_TRUE(player.Stop());
        // These files hold a 44-byte header, then the samples.
        EXPECT_EQ(readBytes(out), readBytes(name).substr(44));
    }
    fs::current_path(before);
    EXPECT_TRUE(boxes.texts.empty());
}

TEST_F(WavePlayerTest, ChoosingAnotherSoundStopsThePlayingOneAtOnce)
{
    PacedListener device(dir.file("out.fifo"));
    ASSERT_TRUE(device.ready());
    AlsaConfig config(dir.file("asoundrc"), AlsaConfig::fileDevice(dir.file("out.fifo")));
    // One sound counts up and the other down, so bytes of the wrong sound cannot pass as the right
    // ones. They hold 529200 and 88200 bytes.
    const std::string first = countingSamples(2 * 3 * 44100, true);  // 3 s
    const std::string second = countingSamples(2 * 22050, false);    // 0.5 s
    const std::string firstPath = wave("first.wav", pcmWaveFile(2, 44100, 16, first));
    const std::string secondPath = wave("second.wav", pcmWaveFile(2, 44100, 16, second));

    // As the transition page does it: stop and delete the player, make a new one.
    auto player = std::make_unique<CWavePlayer>();
    ASSERT_TRUE(player->Load(QString::fromStdString(firstPath)));
    ASSERT_TRUE(player->Play());
    // Waits until about 0.09 s of sound (16384 bytes at 4 bytes a frame) has arrived, so that Stop
    // really interrupts a sound under way.
    ASSERT_TRUE(eventually([&] { return device.received() >= 16384; }));
    EXPECT_FALSE(player->IsDone());
    EXPECT_TRUE(player->Stop());
    player = std::make_unique<CWavePlayer>();
    ASSERT_TRUE(player->Load(QString::fromStdString(secondPath)));
    ASSERT_TRUE(player->Play());
    ASSERT_TRUE(eventually([&] { return player->IsDone(); }));
    // Taken before Stop and before the device is closed, since either could change how much has
    // been played.
    const size_t playedWhenDone = device.played();
    EXPECT_TRUE(player->Stop());
    player.reset();
    const std::string out = device.finish();
    EXPECT_TRUE(boxes.texts.empty());

    // The first sound up to where it was stopped, then the whole second one.
    ASSERT_GE(out.size(), second.size());
    // The second sound must be complete at the end, so whatever precedes it belongs to the first.
    // With 120000 bytes received, the cut is at 31800: more than 16384, less than the 264600 bytes
    // of 1.5 s, and a whole number of 4-byte frames.
    const size_t cut = out.size() - second.size();
    EXPECT_GE(cut, 16384u);
    EXPECT_LT(cut, first.size() / 2);
    EXPECT_EQ(cut % 4, 0u);
    EXPECT_TRUE(out.compare(0, cut, first, 0, cut) == 0);
    EXPECT_TRUE(out.compare(cut, second.size(), second) == 0);
    // Done means played out, not merely handed over.
    EXPECT_EQ(playedWhenDone, out.size());
}

TEST_F(WavePlayerTest, APlayerDeletedWhilePlayingLeavesNoThreadAndNoDevice)
{
    PacedListener device(dir.file("out.fifo"));
    ASSERT_TRUE(device.ready());
    AlsaConfig config(dir.file("asoundrc"), AlsaConfig::fileDevice(dir.file("out.fifo")));
    const std::string samples = countingSamples(2 * 3 * 44100, true);
    const std::string path = wave("long.wav", pcmWaveFile(2, 44100, 16, samples));
    // Counted once the listener is running, so that whatever it holds is in both the earlier and
    // the later figure.
    const int threads = entriesIn("/proc/self/task");
    const int files = entriesIn("/proc/self/fd");
    {
        CWavePlayer player;
        ASSERT_TRUE(player.Load(QString::fromStdString(path)));
        ASSERT_TRUE(player.Play());
        ASSERT_TRUE(eventually([&] { return device.received() >= 16384; }));
        EXPECT_GT(entriesIn("/proc/self/task"), threads);
    }
    // Checked right after the scope ends, with no waiting: the destructor itself must have ended
    // the thread and closed the device, though Stop was not called.
    EXPECT_EQ(entriesIn("/proc/self/task"), threads);
    EXPECT_EQ(entriesIn("/proc/self/fd"), files);
    // Fewer than 264600 bytes, 1.5 s of the 3 s, shows that deletion cuts the sound off instead of
    // playing it out.
    EXPECT_LT(device.finish().size(), samples.size() / 2);
}

}  // namespace
