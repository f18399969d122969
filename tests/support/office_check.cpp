#include "tests/support/office_check.h"

#include "platform/office/office_process.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

bool processGone(pid_t pid)
{
    return kill(pid, 0) != 0 && errno == ESRCH;
}

// The office led its own process group; nothing of the group may be left
// running. Helpers it started (gpg, for one) were handed to init when the
// group was killed and may linger as zombies until init reaps them: those are
// dead already.
bool groupGone(pid_t group)
{
    for (const auto& entry : fs::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        std::ifstream in(entry.path() / "stat");
        std::string stat((std::istreambuf_iterator<char>(in)), {});
        const size_t end = stat.rfind(')');
        if (end == std::string::npos)
            continue;
        std::istringstream fields(stat.substr(end + 1));
        char state = 0;
        long parent = 0, pgrp = 0;
        fields >> state >> parent >> pgrp;
        if (pgrp == group && state != 'Z')
            return false;
    }
    return true;
}

void expectNoOfficeLeft(size_t from)
{
    const std::vector<OfficeInstanceRecord> started = officeInstancesStarted();
    ASSERT_GT(started.size(), from);
    for (size_t i = from; i < started.size(); ++i) {
        EXPECT_TRUE(processGone(started[i].pid)) << "office " << started[i].pid << " still running";
        EXPECT_TRUE(groupGone(started[i].pid)) << "process group " << started[i].pid << " still running";
        EXPECT_FALSE(fs::exists(started[i].folder)) << started[i].folder << " left behind";
    }
}

size_t officesStarted()
{
    return officeInstancesStarted().size();
}
