/*
 * Carries a publication through its stages: prepare() stages the page and the player, the
 * beforeCommit() callback fills the page from the finished movie at its temporary name, and
 * commit() puts player and page in place. The staged page m_page links these steps: only prepare()
 * sets it, and while it is empty writePage() and the page's part of commit() succeed without doing
 * anything. publishWorkingMovie() drives the later stages for a movie already built, so prepare()
 * must have succeeded before it.
 */
#include "convert/publish.h"

#include "convert/browser_page.h"
#include "convert/movie_file.h"
#include "platform/data_dir.h"
#include "platform/whole_file.h"

#include <filesystem>

namespace fs = std::filesystem;

PublishRequest installedPublishRequest(const std::string& moviePath, PagePlayer player)
{
    PublishRequest request;
    request.moviePath = moviePath;
    request.player = player;
    request.playerFolder = dataDirectory() + "/ruffle";
    request.inlineWasm = installedInlineWasm();
    return request;
}

// m_request must stay declared before the other two members: their initialisers read it, because
// the parameter has been moved from by then.
MoviePublication::MoviePublication(PublishRequest request)
    : m_request(std::move(request)),
      m_pagePath(m_request.writePage ? MakeHtmlPath(m_request.moviePath) : std::string()),
      m_movieName(fs::path(m_request.moviePath).filename().string())
{
}

Result<> MoviePublication::prepare()
{
    if (!m_request.writePage)
        return {};
    if (pageWouldReplaceMovie(m_pagePath, m_movieName))
        return pageReplacesMovie(m_pagePath);
    // Read before the page is staged, so a player that cannot be read leaves nothing staged.
    if (m_request.player == PagePlayer::inlined) {
        m_inline = readInlinePlayer(m_request.playerFolder, m_request.inlineWasm);
        if (!m_inline.ok)
            return m_inline.fault;
    }
    m_page.emplace(m_pagePath);
    if (!m_page->status())
        return m_page->status();
    if (m_request.player == PagePlayer::ruffle)
        return m_player.stage(m_request.playerFolder, fs::path(m_request.moviePath).parent_path());
    return {};
}

Result<> MoviePublication::writePage(const AppSettings& settings, const std::string& stagedMovie)
{
    if (!m_page)
        return {};
    const auto show = [&] {
        BrowserPageShow page =
            browserPageShowOf(settings, deckTitle(settings.m_strPptPath, m_movieName), settings.m_strDeckLanguage);
        page.words = m_request.pageWords;
        return page;
    };
    std::string text;
    if (m_request.player == PagePlayer::inlined) {
        std::vector<uint8_t> movie;
        if (!readWholeFile(stagedMovie, movie))
            return makeFault(FaultKind::readFailed, stagedMovie);
        text = inlinePageText(m_inline, movie, show());
    } else if (m_request.player == PagePlayer::ruffle) {
        std::error_code ec;
        // A size that cannot be read becomes 0 and the page is still written, whereas the inlined
        // page above needs the movie's bytes and fails without them.
        const uintmax_t movieBytes = fs::file_size(stagedMovie, ec);
        text = rufflePageText(m_movieName, ec ? 0 : uint64_t(movieBytes), show());
    } else {
        const std::optional<std::string> page = htmlPageText(m_pagePath, m_movieName, settings.m_nMovieWidth,
                                                             settings.m_nMovieHeight, m_request.player);
        if (!page)
            return pageReplacesMovie(m_pagePath);
        text = *page;
    }
    return m_page->write(text.data(), text.size());
}

BeforeMovieCommit MoviePublication::beforeCommit()
{
    // The callback holds a bare this, so the publication must outlive it.
    return [this](const AppSettings& settings, const std::string& stagedMovie) {
        return writePage(settings, stagedMovie);
    };
}

Result<> MoviePublication::commit()
{
    // Player before page: if this fails, a page that loads the new player is not put in place.
    if (Result<> committed = m_player.commit(); !committed)
        return committed;
    if (m_page) {
        if (Result<> committed = m_page->commit(); !committed)
            return committed;
        m_page.reset();
    }
    return {};
}

Result<> publishWorkingMovie(const AppSettings& settings, MoviePublication& publication)
{
    StagedFile movie(publication.request().moviePath);
    if (Result<> copied = movie.copyFrom(settings.workPath("/ImageTemp/PreviewTemp.swf")); !copied)
        return copied;
    if (Result<> staged = publication.beforeCommit()(settings, movie.tempPath()); !staged)
        return staged;
    if (Result<> committed = movie.commit(); !committed)
        return committed;
    return publication.commit();
}
