#include "convert/slide_images.h"

#include "convert/slide_jpeg.h"
#include "convert/slide_show.h"
#include "platform/whole_file.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

char lower(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

// Digit runs compare by value, everything else case-insensitively; names
// that are still equal fall back to plain byte order.
bool naturalLess(const std::string& a, const std::string& b)
{
    size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (isDigit(a[i]) && isDigit(b[j])) {
            size_t ei = i, ej = j;
            while (ei < a.size() && isDigit(a[ei]))
                ++ei;
            while (ej < b.size() && isDigit(b[ej]))
                ++ej;
            size_t si = i, sj = j;
            while (si + 1 < ei && a[si] == '0')
                ++si;
            while (sj + 1 < ej && b[sj] == '0')
                ++sj;
            if (ei - si != ej - sj)
                return ei - si < ej - sj;
            const int c = a.compare(si, ei - si, b, sj, ej - sj);
            if (c != 0)
                return c < 0;
            i = ei;
            j = ej;
        } else {
            if (lower(a[i]) != lower(b[j]))
                return static_cast<unsigned char>(lower(a[i])) <
                       static_cast<unsigned char>(lower(b[j]));
            ++i;
            ++j;
        }
    }
    if (i < a.size() || j < b.size())
        return j < b.size();
    return a < b;
}

bool hasJpegExtension(const std::string& name)
{
    std::string ext = fs::path(name).extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), lower);
    return ext == ".jpg" || ext == ".jpeg";
}

std::string slideName(int number)
{
    return "Slide" + std::to_string(number) + ".jpg";
}

bool isFile(const fs::path& path)
{
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

// The number N of a name "SlideN.jpg" (no leading zero), or 0.
int slideNumber(const std::string& name)
{
    if (name.size() < 10 || name.compare(0, 5, "Slide") != 0 || name.compare(name.size() - 4, 4, ".jpg") != 0)
        return 0;
    const std::string digits = name.substr(5, name.size() - 9);
    if (digits.empty() || digits.size() > 9 || digits[0] == '0' ||
        digits.find_first_not_of("0123456789") != std::string::npos)
        return 0;
    return std::atoi(digits.c_str());
}

// The numbers of every SlideN.jpg in the folder, in order.
std::vector<int> slideNumbers(const std::string& folder)
{
    std::vector<int> numbers;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (const int n = slideNumber(it->path().filename().string()); n > 0 && isFile(it->path()))
            numbers.push_back(n);
    std::sort(numbers.begin(), numbers.end());
    return numbers;
}

SlideImagesResult refuse(std::string message)
{
    SlideImagesResult result;
    result.message = std::move(message);
    return result;
}

}  // namespace

std::vector<std::string> ListSlideImages(const std::string& folder)
{
    std::vector<std::string> names;
    if (isFile(fs::path(folder) / slideName(1))) {
        for (const int n : slideNumbers(folder))
            names.push_back(slideName(n));
        return names;
    }
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name[0] != '.' && hasJpegExtension(name) && isFile(it->path()))
            names.push_back(name);
    }
    std::sort(names.begin(), names.end(), naturalLess);
    return names;
}

std::string FirstMissingSlideImage(const std::string& folder)
{
    if (!isFile(fs::path(folder) / slideName(1)))
        return {};
    int expected = 1;
    for (const int n : slideNumbers(folder)) {
        if (n != expected)
            return slideName(expected);
        ++expected;
    }
    return {};
}

SlideImagesResult ReadSlideImages(const std::string& sourceFolder)
{
    std::error_code ec;
    if (!fs::is_directory(sourceFolder, ec))
        return refuse("The slide image folder " + sourceFolder + " does not exist");
    if (const std::string missing = FirstMissingSlideImage(sourceFolder); !missing.empty())
        return refuse("The slide images of " + sourceFolder + " have a gap: " + missing +
                      " is missing (the slides are numbered Slide1.jpg, Slide2.jpg, ... without gaps)");
    const std::vector<std::string> names = ListSlideImages(sourceFolder);
    if (names.empty())
        return refuse("No slide images in " + sourceFolder +
                      ": expected Slide1.jpg, Slide2.jpg, ... or *.jpg files");

    SlideImagesResult result;
    result.jpegs.reserve(names.size());
    for (size_t i = 0; i < names.size(); ++i) {
        const std::string& name = names[i];
        std::vector<uint8_t> data;
        // Nothing is read of a file too long for any slide or not starting as a JPEG.
        const WholeFile read =
            ReadWholeFile(fs::path(sourceFolder) / name, data, kMaxSlideImageBytes, "\xFF\xD8");
        switch (read.verdict) {
        case WholeFile::unreadable:
            return refuse("Cannot read the slide image " + name +
                          (read.error != 0 ? std::string(": ") + std::strerror(read.error) : std::string()));
        case WholeFile::tooLong:
            return refuse(name + " is larger than " + std::to_string(kMaxSlideImageBytes >> 20) +
                          " MiB: no slide of a movie (at most " + std::to_string(kMaxStagePixels) + " x " +
                          std::to_string(kMaxStagePixels) + " pixels) needs that much");
        case WholeFile::otherStart:
            return refuse(name + " is not a JPEG image");
        case WholeFile::read:
            break;
        }
        SlideJpeg image = ReadSlideJpeg(data.data(), data.size(), kMaxStagePixels);
        if (image.verdict == SlideJpeg::notJpeg)
            return refuse(name + " is not a JPEG image");
        if (image.verdict == SlideJpeg::unreadable)
            return refuse(name + " is not a readable JPEG image (" + image.error + ")");
        if (image.verdict == SlideJpeg::tooLarge)
            return refuse(name + " is " + std::to_string(image.width) + " x " +
                          std::to_string(image.height) + " pixels: a movie is at most " +
                          std::to_string(kMaxStagePixels) + " x " +
                          std::to_string(kMaxStagePixels) + " pixels");
        if (i == 0) {
            result.width = image.width;
            result.height = image.height;
        } else if (image.width != result.width || image.height != result.height) {
            return refuse(name + " is " + std::to_string(image.width) + " x " +
                          std::to_string(image.height) + " pixels, but " + names[0] + " is " +
                          std::to_string(result.width) + " x " + std::to_string(result.height) +
                          ": all slide images must have the same size");
        }
        result.jpegs.push_back(image.rewritten ? std::move(image.baseline) : std::move(data));
    }
    result.ok = true;
    result.count = int(names.size());
    return result;
}
