#include "convert/html_page.h"

#include "convert/browser_page.h"
#include "platform/url.h"

#include <filesystem>

namespace {

// "미리보기" in code page 949; the page declares no character set and is
// read in the Korean code page.
constexpr const char* kPreviewCp949 = "\xB9\xCC\xB8\xAE\xBA\xB8\xB1\xE2";

// The file name as a relative URL, so that no name can end an attribute or start markup.
std::string urlOfFileName(const std::string& name)
{
    return percentEncode(name, false);
}

std::string pageText(const std::string& movieUrl, int32_t width, int32_t height)
{
    const std::string w = std::to_string(width);
    const std::string h = std::to_string(height);
    std::string page;
    page += "<HTML><HEAD>\r\n";
    page += std::string("<TITLE>") + kPreviewCp949 + "</TITLE></HEAD>\r\n";
    page += std::string("<!-- Kestrune Flash ") + kPreviewCp949 + " -->\r\n";
    page += "<BODY bgcolor=#FFFFFF>\r\n";
    page += "<div align=center><OBJECT classid=clsid:D27CDB6E-AE6D-11cf-96B8-444553540000\r\n";
    page +=
        "codebase=http://" SLIDORA_FLASH_DOWNLOAD_HOST "/pub/shockwave/cabs/flash/swflash.cab#version=5,0,0,0\r\n";
    page += "WIDTH= " + w + " HEIGHT= " + h + ">\r\n";
    page += "<PARAM NAME=movie VALUE=" + movieUrl +
            "><PARAM NAME=quality VALUE=high><PARAM NAME=scale VALUE=noscale><EMBED src=" + movieUrl +
            " quality=high WIDTH=" + w + " HEIGHT=" + h + "\r\n";
    page += "TYPE=application/x-shockwave-flash PLUGINSPAGE=http://" SLIDORA_FLASH_SITE_HOST
            "/shockwave/download/index.cgi?P1_Prod_Version=ShockwaveFlash>\r\n";
    page += "</OBJECT></div></BODY>\r\n";
    page += "</HTML>";
    return page;
}

}  // namespace

std::string MakeHtmlPath(const std::string& moviePath)
{
    // Only a name's own extension is replaced: cutting into the folder part
    // would put the page elsewhere.
    const size_t nameStart = moviePath.rfind('/') == std::string::npos ? 0 : moviePath.rfind('/') + 1;
    size_t keep = moviePath.size();
    for (int characters = 0; characters < 3 && keep > nameStart; ++characters) {
        --keep;
        while (keep > nameStart && (static_cast<unsigned char>(moviePath[keep]) & 0xC0) == 0x80)
            --keep;
    }
    const bool threeLetterExtension =
        keep > nameStart + 1 && moviePath[keep - 1] == '.' && moviePath.find('.', keep) == std::string::npos;
    if (threeLetterExtension)
        return moviePath.substr(0, keep) + "htm";
    return moviePath + ".htm";
}

std::optional<std::string> htmlPageText(const std::string& pagePath, const std::string& movieName, int32_t width,
                                        int32_t height, PagePlayer player)
{
    if (pageWouldReplaceMovie(pagePath, movieName))
        return std::nullopt;
    if (player == PagePlayer::ruffle) {
        // Without the build's settings: named after the movie, no touch paging.
        BrowserPageShow show;
        show.title = deckTitle("", movieName);
        show.width = width;
        show.height = height;
        return rufflePageText(movieName, 0, show);
    }
    return pageText(urlOfFileName(movieName), width, height);
}

bool pageWouldReplaceMovie(const std::string& pagePath, const std::string& movieName)
{
    return std::filesystem::path(pagePath).filename() == movieName;
}

Fault pageReplacesMovie(const std::string& pagePath)
{
    return makeFault(FaultKind::pageIsMovie, pagePath);
}
