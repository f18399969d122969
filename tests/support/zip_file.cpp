/*
 * Writes a ZIP archive front to back without seeking: a part is a local header followed by its
 * data, and the Entry kept for it supplies the central directory that finish() writes last. Output
 * passes through write(), which keeps the running offset and a failure flag that, once set, stays
 * set. writeShapeDeck builds a presentation this way, making content.xml page by page so that its
 * uncompressed text is not held whole.
 */
#include "tests/support/zip_file.h"

#include <zlib.h>

namespace {

std::string le(uint32_t value, int width)
{
    std::string bytes;
    for (int i = 0; i < width; ++i)
        bytes += char((value >> (8 * i)) & 0xFF);
    return bytes;
}

}  // namespace

// If the file cannot be opened, m_file is null: write() does nothing, and ok() and finish() return
// false.
ZipFile::ZipFile(const std::string& path) : m_file(std::fopen(path.c_str(), "wb")) {}

ZipFile::~ZipFile()
{
    finish();
}

void ZipFile::write(const std::string& bytes)
{
    if (!m_file || bytes.empty())
        return;
    // After a first short write the || skips fwrite, so nothing more is handed to the file.
    m_failed = m_failed || std::fwrite(bytes.data(), 1, bytes.size(), m_file) != bytes.size();
    m_offset += uint32_t(bytes.size());
}

void ZipFile::header(const Entry& e)
{
    // The CRC and sizes stand before the data and the flags announce no trailing descriptor, so
    // the entry must be complete by now.
    write(le(0x04034b50, 4) + le(20, 2) + le(0, 2) + le(e.method, 2) + le(0, 4) + le(e.crc, 4) +
          le(e.compressed, 4) + le(e.size, 4) + le(uint32_t(e.name.size()), 2) + le(0, 2) + e.name);
}

void ZipFile::stored(const std::string& name, const std::string& data)
{
    const uint32_t crc = uint32_t(crc32(0, reinterpret_cast<const Bytef*>(data.data()), uInt(data.size())));
    // m_offset is still the place where the local header will start. Method 0 is stored, hence the
    // same size twice.
    Entry e{name, 0, crc, uint32_t(data.size()), uint32_t(data.size()), m_offset};
    header(e);
    write(data);
    m_entries.push_back(e);
}

void ZipFile::deflated(const std::string& name, const std::string& data)
{
    // The text is one piece, and the second call gives the empty piece that ends the part. Empty
    // data ends it at the first call.
    bool given = false;
    deflated(name, [&]() -> std::string {
        if (given)
            return {};
        given = true;
        return data;
    });
}

void ZipFile::deflated(const std::string& name, const std::function<std::string()>& next)
{
    // The sizes come after the data: deflated whole into memory first,
    // which for repetitive text is small.
    z_stream z{};
    // Negative window bits give a raw deflate stream, without zlib's header and checksum, as ZIP
    // method 8 requires.
    if (deflateInit2(&z, 6, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
        m_failed = true;
        return;
    }
    std::string packed;
    uLong crc = crc32(0, nullptr, 0);
    // 64 bits wide, so that a total beyond 4 GiB reaches the check below without wrapping.
    uint64_t size = 0;
    char buffer[1 << 16];
    for (bool last = false; !last;) {
        std::string piece = next();
        // The empty piece leaves CRC and size as they are, but switches deflate to Z_FINISH, which
        // closes the stream.
        last = piece.empty();
        crc = crc32(crc, reinterpret_cast<const Bytef*>(piece.data()), uInt(piece.size()));
        size += piece.size();
        z.next_in = reinterpret_cast<Bytef*>(piece.data());
        z.avail_in = uInt(piece.size());
        // A full buffer may mean that more output is waiting, so deflate is called until it leaves
        // room; by then it has consumed the piece that next_in points into.
        do {
            z.next_out = reinterpret_cast<Bytef*>(buffer);
            z.avail_out = sizeof buffer;
            deflate(&z, last ? Z_FINISH : Z_NO_FLUSH);
            packed.append(buffer, sizeof buffer - z.avail_out);
        } while (z.avail_out == 0);
    }
    deflateEnd(&z);
    // 0xFFFFFFFF in a size field is reserved for ZIP64. Nothing of the part has been written at
    // this point.
    if (size > 0xFFFFFFFEu) {
        m_failed = true;  // no ZIP64 here
        return;
    }
    Entry e{name, 8, uint32_t(crc), uint32_t(packed.size()), uint32_t(size), m_offset};
    header(e);
    write(packed);
    m_entries.push_back(e);
}

bool ZipFile::finish()
{
    if (!m_file)
        return false;
    // Read before the loop, since write() moves m_offset; the difference afterwards is the
    // directory's length.
    const uint32_t start = m_offset;
    for (const Entry& e : m_entries)
        write(le(0x02014b50, 4) + le(20, 2) + le(20, 2) + le(0, 2) + le(e.method, 2) + le(0, 4) + le(e.crc, 4) +
              le(e.compressed, 4) + le(e.size, 4) + le(uint32_t(e.name.size()), 2) + le(0, 2) + le(0, 2) +
              le(0, 2) + le(0, 2) + le(0, 4) + le(e.offset, 4) + e.name);
    const uint32_t directory = m_offset - start;
    write(le(0x06054b50, 4) + le(0, 2) + le(0, 2) + le(uint32_t(m_entries.size()), 2) +
          le(uint32_t(m_entries.size()), 2) + le(directory, 4) + le(start, 4) + le(0, 2));
    // fclose flushes what is still buffered, so its result counts too. With m_file cleared, a
    // second call returns false at once, so the destructor writes nothing after an explicit
    // finish().
    const bool written = !m_failed && std::fclose(m_file) == 0;
    m_file = nullptr;
    return written;
}

bool writeShapeDeck(const std::string& path, int pages, int shapesPerPage)
{
    ZipFile zip(path);
    // ODF wants this part first and uncompressed, so that the file type can be read at a fixed
    // place.
    zip.stored("mimetype", "application/vnd.oasis.opendocument.presentation");
    zip.deflated("META-INF/manifest.xml",
                 "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                 "<manifest:manifest xmlns:manifest=\"urn:oasis:names:tc:opendocument:xmlns:manifest:1.0\" "
                 "manifest:version=\"1.2\">"
                 "<manifest:file-entry manifest:full-path=\"/\" "
                 "manifest:media-type=\"application/vnd.oasis.opendocument.presentation\"/>"
                 "<manifest:file-entry manifest:full-path=\"content.xml\" manifest:media-type=\"text/xml\"/>"
                 "</manifest:manifest>");
    std::string shapes;
    for (int k = 0; k < shapesPerPage; ++k)
        shapes += "<draw:rect svg:x=\"1cm\" svg:y=\"1cm\" svg:width=\"2cm\" svg:height=\"2cm\"/>";
    // Counts the calls. With 2 pages, call 0 gives the opening tags, 1 and 2 the pages, 3 the
    // closing tags and 4 the empty piece that ends the part.
    int page = -1;
    zip.deflated("content.xml", [&]() -> std::string {
        ++page;
        if (page == 0)
            return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                   "<office:document-content xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
                   "xmlns:draw=\"urn:oasis:names:tc:opendocument:xmlns:drawing:1.0\" "
                   "xmlns:svg=\"urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0\" "
                   "xmlns:presentation=\"urn:oasis:names:tc:opendocument:xmlns:presentation:1.0\" "
                   "office:version=\"1.2\"><office:body><office:presentation>";
        if (page <= pages)
            return "<draw:page draw:name=\"page" + std::to_string(page) + "\">" + shapes + "</draw:page>";
        if (page == pages + 1)
            return "</office:presentation></office:body></office:document-content>";
        return {};
    });
    return zip.finish();
}
