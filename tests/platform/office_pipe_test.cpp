// The office's UNO pipe belongs to the user whatever the umask: another user
// cannot connect to it, and it is gone once the office is; so is the office's
// single-instance socket, whose name we know before the office makes it,
// when the office is killed.
#include "platform/automation/powerpoint.h"
#include "platform/office/impress_server.h"
#include "platform/office/office_process.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <grp.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The sockets of this process's offices.
std::vector<std::string> ourPipes()
{
    const std::string prefix =
        "OSL_PIPE_" + std::to_string(geteuid()) + "_slidora-" + std::to_string(getpid()) + "-";
    std::vector<std::string> pipes;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator("/tmp", ec))
        if (entry.path().filename().string().rfind(prefix, 0) == 0)
            pipes.push_back(entry.path().string());
    return pipes;
}

// 0: the connection was refused for lack of permission; 1: it was accepted
// or failed otherwise; 77: this process cannot become another user.
int connectAsNobody(const std::string& path)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    const pid_t child = fork();
    if (child == 0) {
        if (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0)
            _exit(77);
        const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
        const int connected = connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
        _exit(connected != 0 && errno == EACCES ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}

TEST(OfficePipe, OnlyTheUserCanConnectWhateverTheUmask)
{
    TempDir cache;
    ImpressServerOptions options;
    options.profileCache = cache.file("cache");
    const mode_t saved = umask(0);
    AutoObjectOutcome created = createImpressApplication(options);
    umask(saved);
    ASSERT_TRUE(created) << created.error().detail;
    PptApplication application(created.value());

    const std::vector<std::string> pipes = ourPipes();
    ASSERT_EQ(pipes.size(), 1u);
    struct stat info {};
    ASSERT_EQ(lstat(pipes[0].c_str(), &info), 0);
    EXPECT_TRUE(S_ISSOCK(info.st_mode));
    EXPECT_EQ(info.st_mode & 077, 0u) << std::oct << info.st_mode;
    EXPECT_EQ(info.st_uid, geteuid());
    const int refused = connectAsNobody(pipes[0]);
    if (refused == 77)
        std::printf("skipped: this process cannot become the user nobody\n");
    else
        EXPECT_EQ(refused, 0) << "another user connected to the office's pipe";
    // The session still answers its own user.
    EXPECT_TRUE(application.Presentations());

    application.Quit();
    EXPECT_EQ(ourPipes(), std::vector<std::string>{});
}

bool appears(const std::string& path, const OfficeProcess& office)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(90);
    struct stat info {};
    int exitCode = 0;
    while (lstat(path.c_str(), &info) != 0 || !S_ISSOCK(info.st_mode)) {
        if (std::chrono::steady_clock::now() > deadline || !office.running(exitCode))
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

// Names the office resolves and escapes its own way: a link in the path, a
// blank, a Korean word and the characters it leaves as they are.
TEST(OfficePipe, AKilledOfficesSocketsAreRemovedOnceItIsGone)
{
    TempDir dir;
    fs::create_directories(dir.file("real"));
    fs::create_directory_symlink(dir.file("real"), dir.file("a link"));
    const std::string tmp = dir.file("a link") + "/tmp 발표 (1)~&=@";
    fs::create_directories(tmp);
    const char* saved = std::getenv("TMPDIR");
    const std::string savedTmp = saved ? saved : "";
    setenv("TMPDIR", tmp.c_str(), 1);
    std::string error;
    std::unique_ptr<OfficeProcess> office = OfficeProcess::start(defaultOfficeProgram(), "", error);
    saved ? setenv("TMPDIR", savedTmp.c_str(), 1) : unsetenv("TMPDIR");
    ASSERT_TRUE(office) << error;
    // An empty profile: the first run only makes it and ends by itself.
    office->endsWithin(60000);
    ASSERT_TRUE(office->restart(error)) << error;
    const std::string socket = office->instanceSocketPath();
    ASSERT_EQ(fs::path(socket).parent_path(), "/tmp");
    ASSERT_TRUE(appears(socket, *office)) << socket;
    ASSERT_TRUE(appears(office->pipePath(), *office)) << office->pipePath();
    const std::string pipe = office->pipePath();

    office->kill();
    office->stop(0);
    EXPECT_FALSE(fs::exists(fs::symlink_status(socket)));
    EXPECT_FALSE(fs::exists(fs::symlink_status(pipe)));
    EXPECT_TRUE(fs::is_empty(tmp));
}

}  // namespace
