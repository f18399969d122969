// A working folder with solid-colour slides for the slide-show tests, and
// small readers of the checker's view of the written movie.
#pragma once

#include "convert/deck_show.h"
#include "convert/settings.h"
#include "tests/support/peers.h"
#include "tests/support/solid_jpeg.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

struct SlideColor {
    uint8_t r, g, b;
};

// Neighbouring slides differ in colour, so a wrong slide is noticeable. The list repeats after
// six: slide 7 looks like slide 1.
inline const SlideColor kSlideColors[] = {{0, 160, 0},   {0, 0, 200},   {230, 200, 0},
                                          {0, 180, 180}, {150, 0, 150}, {90, 90, 90}};

class ShowFolder {
public:
    explicit ShowFolder(int slides, int width = 640, int height = 480)
    {
        std::filesystem::create_directories(m_dir.path() / "ImageTemp");
        const std::filesystem::path sounds = std::filesystem::path(SLIDORA_BUILD_DATA_DIR) / "Effect Sound";
        std::filesystem::create_directory_symlink(sounds, m_dir.path() / "Effect Sound");
        for (int k = 1; k <= slides; ++k) {
            const SlideColor c = kSlideColors[(k - 1) % std::size(kSlideColors)];
            writeFile(slidePath(k), makeSolidJpeg(width, height, c.r, c.g, c.b));
        }
        settings = makeDefaultSettings(m_dir.path().string());
        settings.m_nMovieWidth = width;
        settings.m_nMovieHeight = height;
        // The classic movie (--no-keys), whose frame plan and buttons most
        // tests pin; the tests of key paging turn it on.
        settings.m_bKeyNavigation = 0;
    }

    // Slides are numbered from 1, as in the names the export gives its images.
    std::string slidePath(int k) const
    {
        return (m_dir.path() / "ImageTemp" / ("Slide" + std::to_string(k) + ".jpg")).string();
    }
    std::string file(const std::string& name) const { return m_dir.file(name); }
    std::string preview() const { return m_dir.file("ImageTemp/PreviewTemp.swf"); }

    static void writeFile(const std::string& path, const std::vector<uint8_t>& bytes)
    {
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }

    // Filled in the constructor's body, because it needs the path of m_dir, which is declared
    // later and therefore constructed later.
    AppSettings settings;

private:
    TempDir m_dir;
};

// The checked movie, or a failed assertion naming the checker's reason.
// A deck's show of these slides, and whether it loops; nothing else read.
inline DeckShow deckShowOf(std::vector<DeckSlideShow> slides, bool loopUntilStopped)
{
    DeckShow show;
    show.slides = std::move(slides);
    show.loopUntilStopped = loopUntilStopped;
    return show;
}

// The checked movie, or a failed assertion naming the checker's reason.
inline nlohmann::json checkedMovie(const std::string& path)
{
    const SwfCheck check = checkSwf(path);
    // A failed check is recorded but does not end the test; the caller goes on with whatever the
    // checker returned.
    EXPECT_TRUE(check.valid) << check.message;
    return check.movie;
}

// The tags named `name` in frame `frame`, in file order.
inline std::vector<nlohmann::json> tagsIn(const nlohmann::json& movie, int frame, const std::string& name)
{
    std::vector<nlohmann::json> found;
    for (const auto& tag : movie.at("tags"))
        if (tag.at("frame") == frame && tag.at("name") == name)
            found.push_back(tag);
    return found;
}

inline std::vector<nlohmann::json> tagsNamed(const nlohmann::json& movie, const std::string& name)
{
    std::vector<nlohmann::json> found;
    for (const auto& tag : movie.at("tags"))
        if (tag.at("name") == name)
            found.push_back(tag);
    return found;
}

// The frames whose DoAction holds a Stop among its actions.
inline std::vector<int> framesWithAStop(const nlohmann::json& movie)
{
    // In file order; a frame appears once for each Stop it holds, so duplicates are possible.
    std::vector<int> frames;
    for (const auto& tag : tagsNamed(movie, "DoAction"))
        for (const auto& action : tag.at("actions"))
            if (action.at("action") == "Stop")
                frames.push_back(tag.at("frame"));
    return frames;
}

// The definition tag of character `id`.
inline nlohmann::json definitionOf(const nlohmann::json& movie, int id)
{
    // Placements are passed over even if they carry an id, since they use a character and do not
    // define it.
    for (const auto& tag : movie.at("tags"))
        if (tag.contains("id") && tag.at("id") == id && tag.at("name") != "PlaceObject2")
            return tag;
    // An unknown id gives a null value, on which a later at() throws.
    return {};
}
