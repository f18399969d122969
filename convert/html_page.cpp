#include "convert/html_page.h"

#include "platform/shell.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <filesystem>

namespace {

// "미리보기" in code page 949; the page declares no character set and is
// read in the Korean code page.
constexpr const char* kPreviewCp949 = "\xB9\xCC\xB8\xAE\xBA\xB8\xB1\xE2";

// The file name as a relative URL: every byte outside the unreserved set
// percent-encoded, so that no name can end an attribute or start markup.
std::string urlOfFileName(const std::string& name)
{
    static const char hex[] = "0123456789ABCDEF";
    std::string url;
    for (const unsigned char c : name) {
        const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                                (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_' ||
                                c == '~';
        if (unreserved) {
            url += char(c);
        } else {
            url += '%';
            url += hex[c >> 4];
            url += hex[c & 15];
        }
    }
    return url;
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
    page += "codebase=http://" SLIDORA_FLASH_DOWNLOAD_HOST
            "/pub/shockwave/cabs/flash/swflash.cab#version=5,0,0,0\r\n";
    page += "WIDTH= " + w + " HEIGHT= " + h + ">\r\n";
    page += "<PARAM NAME=movie VALUE=" + movieUrl +
            "><PARAM NAME=quality VALUE=high><PARAM NAME=scale VALUE=noscale><EMBED src=" +
            movieUrl + " quality=high WIDTH=" + w + " HEIGHT=" + h + "\r\n";
    page += "TYPE=application/x-shockwave-flash PLUGINSPAGE=http://" SLIDORA_FLASH_SITE_HOST
            "/shockwave/download/index.cgi?P1_Prod_Version=ShockwaveFlash>\r\n";
    page += "</OBJECT></div></BODY>\r\n";
    page += "</HTML>";
    return page;
}

bool writeAll(int fd, const std::string& bytes)
{
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += size_t(n);
    }
    return true;
}

// Writes a sibling temporary file and renames it over the target, so the
// target is either the old file or the complete new one.
bool replaceFile(const std::filesystem::path& target, const std::string& bytes)
{
    static std::atomic<unsigned> counter{0};
    std::filesystem::path temp;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temp = target;
        temp += "." + std::to_string(getpid()) + "-" + std::to_string(counter++) + ".tmp";
        fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST)
            return false;
    }
    if (fd < 0)
        return false;
    const bool written = writeAll(fd, bytes) && fsync(fd) == 0;
    const bool closed = close(fd) == 0;
    if (!written || !closed || std::rename(temp.c_str(), target.c_str()) != 0) {
        unlink(temp.c_str());
        return false;
    }
    return true;
}

}  // namespace

std::string MakeHtmlPath(const std::string& moviePath)
{
    size_t keep = moviePath.size();
    for (int characters = 0; characters < 3 && keep > 0; ++characters) {
        --keep;
        while (keep > 0 && (static_cast<unsigned char>(moviePath[keep]) & 0xC0) == 0x80)
            --keep;
    }
    return moviePath.substr(0, keep) + "htm";
}

bool WriteHtmlPage(const std::string& pagePath, const std::string& movieName,
                   bool openAfterwards, int32_t width, int32_t height)
{
    const std::filesystem::path page(pagePath);
    // A movie whose name ends in "htm" has the page's own path.
    if (page.filename() == movieName)
        return false;
    if (!replaceFile(page, pageText(urlOfFileName(movieName), width, height)))
        return false;
    if (openAfterwards)
        ShellOpen(pagePath);
    return true;
}
