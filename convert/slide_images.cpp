/*
 * Turns a folder of JPEG files into the ordered, checked image bytes of a movie. readSlideImages
 * runs the steps in sequence: it looks for a gap in the numbered slides, lists the names, then
 * loads and checks one file at a time, and the first fault ends the work with a refusal. Listing
 * and gap check both switch to numbered mode on the presence of Slide1.jpg and share the same
 * sorted numbers, so they agree on which files count as slides. Without that file, names are
 * ordered by a natural comparison instead.
 */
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
    // Only ASCII letters change, whatever the locale; the bytes of a UTF-8 name pass through
    // untouched.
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
            // Leading zeros are skipped but the last digit always stays, so "000" still compares
            // as "0".
            while (si + 1 < ei && a[si] == '0')
                ++si;
            while (sj + 1 < ej && b[sj] == '0')
                ++sj;
            // With the zeros gone, the longer run is the larger number: "img007" against "img12"
            // compares lengths 1 and 2. No run is converted to an integer, so its length cannot
            // overflow anything.
            if (ei - si != ej - sj)
                return ei - si < ej - sj;
            const int c = a.compare(si, ei - si, b, sj, ej - sj);
            if (c != 0)
                return c < 0;
            i = ei;
            j = ej;
        } else {
            if (lower(a[i]) != lower(b[j]))
                return static_cast<unsigned char>(lower(a[i])) < static_cast<unsigned char>(lower(b[j]));
            ++i;
            ++j;
        }
    }
    // One name ran out while all before matched: the shorter one sorts first.
    if (i < a.size() || j < b.size())
        return j < b.size();
    // Reached by names such as "Slide01.jpg" and "slide1.jpg"; byte order keeps the sorted result
    // independent of the order the folder was read in.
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
    // The shortest match, "Slide1.jpg", has 10 characters: 5 for the prefix, 4 for the extension
    // and at least one digit.
    if (name.size() < 10 || name.compare(0, 5, "Slide") != 0 || name.compare(name.size() - 4, 4, ".jpg") != 0)
        return 0;
    const std::string digits = name.substr(5, name.size() - 9);
    // At most nine digits, so 999999999 still fits an int. Refusing a leading zero gives each
    // number a single spelling, hence no duplicates in slideNumbers.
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
    // An error from opening or advancing the iterator ends the loop instead of throwing; the
    // numbers found so far are kept.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (const int n = slideNumber(it->path().filename().string()); n > 0 && isFile(it->path()))
            numbers.push_back(n);
    // A directory is read in no particular order, and firstMissingSlideImage counts upwards
    // through this list.
    std::sort(numbers.begin(), numbers.end());
    return numbers;
}

SlideImagesResult refuse(Fault fault)
{
    SlideImagesResult result;
    result.fault = std::move(fault);
    return result;
}

// A fault about pixel sizes: the image's own width and height, with the largest allowed side
// carried in count.
Fault sized(FaultKind kind, const std::string& name, int width, int height)
{
    Fault fault = makeFault(kind, name);
    fault.width = width;
    fault.height = height;
    fault.count = kMaxStagePixels;
    return fault;
}

}  // namespace

std::vector<std::string> listSlideImages(const std::string& folder)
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
        // The digits-only test of slideNumber does not apply here, so a folder named "a.jpg" has
        // to be weeded out by isFile.
        if (name[0] != '.' && hasJpegExtension(name) && isFile(it->path()))
            names.push_back(name);
    }
    std::sort(names.begin(), names.end(), naturalLess);
    return names;
}

std::string firstMissingSlideImage(const std::string& folder)
{
    if (!isFile(fs::path(folder) / slideName(1)))
        return {};
    int expected = 1;
    for (const int n : slideNumbers(folder)) {
        // The numbers ascend without repeats, so the first mismatch is the gap: with 1, 2 and 5,
        // expected is 3 when 5 arrives, and Slide3.jpg is named.
        if (n != expected)
            return slideName(expected);
        ++expected;
    }
    return {};
}

SlideImagesResult readSlideImages(const std::string& sourceFolder)
{
    std::error_code ec;
    if (!fs::is_directory(sourceFolder, ec))
        return refuse(makeFault(fs::exists(sourceFolder, ec) ? FaultKind::notAFolder : FaultKind::folderMissing,
                                sourceFolder));
    // Must come before the listing, which would close the gap silently and shift every later slide
    // down by one.
    if (const std::string missing = firstMissingSlideImage(sourceFolder); !missing.empty()) {
        Fault gap = makeFault(FaultKind::imageGap, sourceFolder);
        gap.other = missing;
        return refuse(gap);
    }
    const std::vector<std::string> names = listSlideImages(sourceFolder);
    if (names.empty())
        return refuse(makeFault(FaultKind::noImages, sourceFolder));

    SlideImagesResult result;
    result.jpegs.reserve(names.size());
    for (size_t i = 0; i < names.size(); ++i) {
        const std::string& name = names[i];
        std::vector<uint8_t> data;
        // Nothing is read of a file too long for any slide or not starting as a JPEG.
        const WholeFile read = readWholeFile(fs::path(sourceFolder) / name, data, kMaxSlideImageBytes, "\xFF\xD8");
        switch (read.verdict) {
        case WholeFile::unreadable:
            return refuse(makeFault(FaultKind::imageUnreadable, name, read.error));
        case WholeFile::tooLong: {
            // The size is given as 0 x 0 because no header was read; the limit is told in MiB, 64
            // << 20 bytes becoming 64.
            Fault large = sized(FaultKind::imageTooLarge, name, 0, 0);
            large.limit = int64_t(kMaxSlideImageBytes >> 20);
            return refuse(large);
        }
        case WholeFile::otherStart:
            return refuse(makeFault(FaultKind::notJpeg, name));
        case WholeFile::read:
            break;
        }
        SlideJpeg image = readSlideJpeg(data.data(), data.size(), kMaxStagePixels);
        if (image.verdict == SlideJpeg::notJpeg)
            return refuse(makeFault(FaultKind::notJpeg, name));
        // The file starts as a JPEG but did not read to its end, so the decoder's message goes
        // along as the detail.
        if (image.verdict == SlideJpeg::unreadable) {
            Fault unreadable = makeFault(FaultKind::notJpeg, name);
            unreadable.detail = image.error;
            return refuse(unreadable);
        }
        if (image.verdict == SlideJpeg::tooLarge)
            return refuse(sized(FaultKind::imageTooBig, name, image.width, image.height));
        // The first image sets the size for the whole movie; each later one is compared with it,
        // and a mismatch names both files and both sizes.
        if (i == 0) {
            result.width = image.width;
            result.height = image.height;
        } else if (image.width != result.width || image.height != result.height) {
            Fault sizes = sized(FaultKind::imageSizes, name, image.width, image.height);
            sizes.other = names[0];
            sizes.otherWidth = result.width;
            sizes.otherHeight = result.height;
            return refuse(sizes);
        }
        // Either buffer is moved, not copied; data belongs to this pass of the loop alone, so
        // nothing reads it afterwards.
        result.jpegs.push_back(image.rewritten ? std::move(image.baseline) : std::move(data));
    }
    result.ok = true;
    result.count = int(names.size());
    return result;
}
