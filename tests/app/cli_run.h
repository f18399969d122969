// slidora-cli run as a user runs it: a folder of slide images, an output
// folder, and TMPDIR pointed at a private folder so that a working folder
// left behind is seen.
#pragma once

#include "tests/convert/show_fixture.h"
#include "tests/support/process.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

inline const std::string kCli = std::string(SLIDORA_BINARY_DIR) + "/app/slidora-cli";
inline constexpr const char* kKoreanMessages = "ko_KR.UTF-8";

class CliRun {
public:
    // The program speaks the locale's language: English unless a test asks
    // for Korean (kKoreanMessages).
    explicit CliRun(const char* messages = "C") : m_env({"LC_ALL=", std::string("LC_MESSAGES=") + messages})
    {
        std::filesystem::create_directories(images());
        std::filesystem::create_directories(out());
        std::filesystem::create_directories(tmp());
    }

    std::string images() const { return m_dir.file("images"); }
    std::string out() const { return m_dir.file("out"); }
    std::string tmp() const { return m_dir.file("tmp"); }
    std::string file(const std::string& name) const { return m_dir.file(name); }

    void addSlides(int n, int w = 160, int h = 120) const { addSlidesTo(images(), n, w, h); }

    static void addSlidesTo(const std::string& folder, int n, int w = 160, int h = 120)
    {
        std::filesystem::create_directories(folder);
        for (int k = 1; k <= n; ++k) {
            const SlideColor c = kSlideColors[(k - 1) % std::size(kSlideColors)];
            ShowFolder::writeFile(folder + "/Slide" + std::to_string(k) + ".jpg",
                                  makeSolidJpeg(w, h, c.r, c.g, c.b));
        }
    }

    // A variable ("NAME=value") every run of this object gets.
    void setEnv(const std::string& assignment) { m_env.push_back(assignment); }

    std::vector<std::string> command(std::vector<std::string> args) const
    {
        std::vector<std::string> head = {"env", "TMPDIR=" + tmp()};
        head.insert(head.end(), m_env.begin(), m_env.end());
        head.push_back(kCli);
        args.insert(args.begin(), head.begin(), head.end());
        return args;
    }
    ProcessResult run(std::vector<std::string> args) const { return runProcess(command(args)); }
    // The program run from `folder` as its current directory.
    ProcessResult runIn(const std::string& folder, std::vector<std::string> args) const
    {
        std::vector<std::string> argv = {"sh", "-c", "cd \"$0\" && exec \"$@\"", folder};
        const std::vector<std::string> run = command(std::move(args));
        argv.insert(argv.end(), run.begin(), run.end());
        return runProcess(argv);
    }
    std::unique_ptr<BackgroundProcess> start(std::vector<std::string> args) const
    {
        return std::make_unique<BackgroundProcess>(command(args));
    }

    // The arguments with this run's folders put in: IMAGES and OUT at the
    // start of an argument stand for images() and out().
    std::vector<std::string> withFolders(std::vector<std::string> args) const
    {
        for (std::string& a : args) {
            if (a.rfind("IMAGES", 0) == 0)
                a = images() + a.substr(6);
            else if (a.rfind("OUT", 0) == 0)
                a = out() + a.substr(3);
        }
        return args;
    }

    // Nothing left in the run's TMPDIR; what is there when something is.
    testing::AssertionResult tmpIsEmpty() const
    {
        std::string left;
        std::error_code ec;
        int shown = 0;
        for (auto it = std::filesystem::recursive_directory_iterator(tmp(), ec);
             !ec && it != std::filesystem::recursive_directory_iterator() && shown < 20; it.increment(ec), ++shown)
            left += "  " + std::filesystem::relative(it->path(), tmp()).string() + "\n";
        if (left.empty() && !ec)
            return testing::AssertionSuccess();
        return testing::AssertionFailure() << "left in TMPDIR:\n" << left << (ec ? ec.message() : "");
    }

private:
    TempDir m_dir;
    std::vector<std::string> m_env;
};

inline int lineCount(const std::string& text)
{
    return int(std::count(text.begin(), text.end(), '\n'));
}
