#include "convert/slide_images.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include <jpeglib.h>
#include <jerror.h>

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

bool readFile(const fs::path& path, std::vector<uint8_t>& bytes)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

// libjpeg's error manager with the exit replaced by a jump back, and every
// corrupt-data warning (a truncated file among them) kept as a failure.
struct JpegErrors {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX] = "";
    bool corrupt = false;
};

void errorExit(j_common_ptr cinfo)
{
    auto* errors = reinterpret_cast<JpegErrors*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, errors->message);
    std::longjmp(errors->jump, 1);
}

void emitMessage(j_common_ptr cinfo, int level)
{
    auto* errors = reinterpret_cast<JpegErrors*>(cinfo->err);
    if (level >= 0 || cinfo->err->msg_code == JWRN_JFIF_MAJOR || errors->corrupt)
        return;
    errors->corrupt = true;
    (*cinfo->err->format_message)(cinfo, errors->message);
}

struct JpegImage {
    int width = 0;
    int height = 0;
    bool rewritten = false;        // baseline holds the rewritten stream
    std::vector<uint8_t> baseline;
};

// Reads the whole stream (header and every scan's coefficients) and, for a
// progressive or arithmetic-coded image, rewrites the same coefficients as a
// baseline Huffman stream. False with libjpeg's message on any fault.
bool readJpeg(const std::vector<uint8_t>& data, JpegImage& image, std::string& error)
{
    jpeg_decompress_struct src;
    jpeg_compress_struct dst;
    JpegErrors errors;
    unsigned char* out = nullptr;
    unsigned long outSize = 0;
    volatile bool dstCreated = false;  // read after the jump
    src.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = errorExit;
    errors.manager.emit_message = emitMessage;
    if (setjmp(errors.jump)) {
        error = errors.message;
        if (dstCreated)
            jpeg_destroy_compress(&dst);
        jpeg_destroy_decompress(&src);
        std::free(out);
        return false;
    }
    jpeg_create_decompress(&src);
    jpeg_mem_src(&src, data.data(), static_cast<unsigned long>(data.size()));
    if (jpeg_read_header(&src, TRUE) != JPEG_HEADER_OK) {
        jpeg_destroy_decompress(&src);
        error = "no image in the file";
        return false;
    }
    image.width = int(src.image_width);
    image.height = int(src.image_height);
    image.rewritten = src.progressive_mode || src.arith_code;
    jvirt_barray_ptr* coefficients = jpeg_read_coefficients(&src);
    if (!errors.corrupt && image.rewritten) {
        dst.err = &errors.manager;
        jpeg_create_compress(&dst);
        dstCreated = true;
        jpeg_mem_dest(&dst, &out, &outSize);
        jpeg_copy_critical_parameters(&src, &dst);
        dst.arith_code = FALSE;
        dst.optimize_coding = TRUE;
        jpeg_write_coefficients(&dst, coefficients);
        jpeg_finish_compress(&dst);
        image.baseline.assign(out, out + outSize);
        jpeg_destroy_compress(&dst);
        dstCreated = false;
        std::free(out);
        out = nullptr;
    }
    if (!errors.corrupt)
        jpeg_finish_decompress(&src);
    jpeg_destroy_decompress(&src);
    if (errors.corrupt) {
        error = errors.message;
        return false;
    }
    return true;
}

bool writeNewFile(const fs::path& path, const std::vector<uint8_t>& bytes)
{
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0)
        return false;
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += size_t(n);
    }
    const bool closed = close(fd) == 0;
    return closed && done == bytes.size();
}

SlideImagesResult refuse(std::string message)
{
    SlideImagesResult result;
    result.message = std::move(message);
    return result;
}

// Temporary files in the target folder, removed unless they were renamed.
class StagedFiles {
public:
    ~StagedFiles()
    {
        for (const auto& path : m_paths) {
            std::error_code ec;
            fs::remove(path, ec);
        }
    }
    void add(const fs::path& path) { m_paths.push_back(path); }
    const std::vector<fs::path>& paths() const { return m_paths; }
    void release(size_t index) { m_paths[index].clear(); }

private:
    std::vector<fs::path> m_paths;
};

}  // namespace

std::vector<std::string> ListSlideImages(const std::string& folder)
{
    std::vector<std::string> names;
    if (isFile(fs::path(folder) / slideName(1))) {
        for (int n = 1; isFile(fs::path(folder) / slideName(n)); ++n)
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

SlideImagesResult CollectSlideImages(const std::string& sourceFolder,
                                     const std::string& targetFolder)
{
    std::error_code ec;
    if (!fs::is_directory(sourceFolder, ec))
        return refuse("The slide image folder " + sourceFolder + " does not exist");
    const std::vector<std::string> names = ListSlideImages(sourceFolder);
    if (names.empty())
        return refuse("No slide images in " + sourceFolder +
                      ": expected Slide1.jpg, Slide2.jpg, ... or *.jpg files");
    fs::create_directories(targetFolder, ec);
    if (ec)
        return refuse("Cannot create the folder " + targetFolder + ": " + ec.message());

    SlideImagesResult result;
    StagedFiles staged;
    for (size_t i = 0; i < names.size(); ++i) {
        const std::string& name = names[i];
        std::vector<uint8_t> data;
        if (!readFile(fs::path(sourceFolder) / name, data))
            return refuse("Cannot read the slide image " + name + ": " + std::strerror(errno));
        if (data.size() < 2 || data[0] != 0xFF || data[1] != 0xD8)
            return refuse(name + " is not a JPEG image");
        JpegImage image;
        std::string error;
        if (!readJpeg(data, image, error))
            return refuse(name + " is not a readable JPEG image (" + error + ")");
        if (i == 0) {
            result.width = image.width;
            result.height = image.height;
        } else if (image.width != result.width || image.height != result.height) {
            return refuse(name + " is " + std::to_string(image.width) + " x " +
                          std::to_string(image.height) + " pixels, but " + names[0] + " is " +
                          std::to_string(result.width) + " x " + std::to_string(result.height) +
                          ": all slide images must have the same size");
        }
        const fs::path temp = fs::path(targetFolder) /
                              ("." + slideName(int(i) + 1) + "." + std::to_string(getpid()) + ".tmp");
        fs::remove(temp, ec);
        staged.add(temp);
        if (!writeNewFile(temp, image.rewritten ? image.baseline : data))
            return refuse("Cannot write " + slideName(int(i) + 1) + " in " + targetFolder + ": " +
                          std::strerror(errno));
    }
    // Every source has been read, so renaming cannot overwrite one still needed.
    for (size_t i = 0; i < staged.paths().size(); ++i) {
        const fs::path target = fs::path(targetFolder) / slideName(int(i) + 1);
        fs::rename(staged.paths()[i], target, ec);
        if (ec)
            return refuse("Cannot write " + target.string() + ": " + ec.message());
        staged.release(i);
    }
    result.ok = true;
    result.count = int(names.size());
    return result;
}
