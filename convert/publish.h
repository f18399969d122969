// Publishing a movie: the movie, the page of the chosen kind and the files
// its player needs, as one transaction. Everything is staged under
// temporary names first (the page and the player before any slow work, so a
// folder that cannot take them stops at once) and put in place only when all
// of it is complete: a failure anywhere leaves the older movie, page and
// player as they were. Both programs publish through here.
#pragma once

#include "convert/html_page.h"
#include "convert/inline_player.h"
#include "convert/page_player.h"
#include "convert/page_words.h"
#include "convert/settings.h"
#include "convert/slide_show.h"
#include "convert/staged_file.h"

#include <optional>
#include <string>

struct PublishRequest {
    std::string moviePath;  // absolute
    bool writePage = true;
    PagePlayer player = PagePlayer::inlined;
    // The installed player: its folder (ruffle.js and the rest) and the
    // compressed WebAssembly build a self-contained page carries.
    std::string playerFolder;
    std::string inlineWasm;
    PageWords pageWords;  // for the pages of today's browsers
};

// The installed player's folder and build, as the build tree or an
// installation lays them out.
PublishRequest installedPublishRequest(const std::string& moviePath, PagePlayer player);

class MoviePublication {
public:
    explicit MoviePublication(PublishRequest request);
    MoviePublication(const MoviePublication&) = delete;
    MoviePublication& operator=(const MoviePublication&) = delete;

    // Stages the page and the player's files.
    Result<> prepare();
    // Handed to the movie's build: writes the page into its staged file once
    // the movie is complete at its temporary name.
    BeforeMovieCommit beforeCommit();
    // After the movie took its place: the player's files, then the page.
    Result<> commit();

    const std::string& pagePath() const { return m_pagePath; }
    bool writesPage() const { return m_request.writePage; }
    const PublishRequest& request() const { return m_request; }

private:
    Result<> writePage(const AppSettings& settings, const std::string& stagedMovie);

    PublishRequest m_request;
    std::string m_pagePath;
    std::string m_movieName;
    std::optional<StagedFile> m_page;
    StagedRufflePlayer m_player;
    InlinePlayer m_inline;
};

// Publishes the working copy "/ImageTemp/PreviewTemp.swf" of an earlier
// build (settings as it was built with) at the publication's movie path: the
// movie copied under a temporary name, the page written, both put in place.
Result<> publishWorkingMovie(const AppSettings& settings, MoviePublication& publication);
