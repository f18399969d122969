// One entry of a ZIP archive (the package an ODF or OOXML document is kept
// in), read from the archive's bytes: found through the central directory,
// then its stored or deflated bytes. Trusts none of the bytes; a ZIP64
// archive, an encrypted entry or another compression gives nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// Reads size bytes at offset of the archive; false when they are not all there.
using ZipReadAt = std::function<bool(uint64_t offset, uint8_t* out, size_t size)>;

// The four bytes a ZIP archive's first local entry starts with.
bool hasZipSignature(const uint8_t* bytes, size_t size);

// The first maxBytes (at most) of the entry `name`, uncompressed; nothing
// when the archive or the entry cannot be read.
std::optional<std::vector<uint8_t>> readZipEntry(uint64_t archiveSize, const ZipReadAt& read,
                                                 const std::string& name, size_t maxBytes);
