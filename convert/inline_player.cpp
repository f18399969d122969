#include "convert/inline_player.h"

#include "convert/page_player.h"
#include "platform/data_dir.h"
#include "platform/whole_file.h"

#include <array>
#include <cstring>
#include <filesystem>

namespace fs = std::filesystem;

std::string installedInlineWasm()
{
    return dataDirectory() + "/ruffle-inline/ruffle.wasm.gz";
}

InlinePlayer readInlinePlayer(const std::string& playerFolder, const std::string& wasmGzipPath)
{
    InlinePlayer player;
    std::vector<std::string> names = rufflePlayerFiles(playerFolder);
    if (names.empty()) {
        player.fault = makeFault(FaultKind::playerMissing, playerFolder);
        return player;
    }
    // rufflePlayerFiles gives ruffle.js last; the page runs it first, its
    // chunks after it.
    names.insert(names.begin(), names.back());
    names.pop_back();
    for (const std::string& name : names) {
        const std::string ext = fs::path(name).extension().string();
        if (ext == ".wasm")
            continue;
        std::vector<uint8_t> bytes;
        const std::string path = playerFolder + "/" + name;
        if (!readWholeFile(path, bytes)) {
            player.fault = makeFault(FaultKind::readFailed, path);
            return player;
        }
        std::string text(bytes.begin(), bytes.end());
        (ext == ".js" ? player.scripts : player.licences).push_back(std::move(text));
    }
    if (!readWholeFile(wasmGzipPath, player.wasmGzip)) {
        player.fault = makeFault(FaultKind::playerMissing, wasmGzipPath);
        return player;
    }
    player.ok = true;
    return player;
}

void appendBase64(std::string& out, const uint8_t* data, size_t size)
{
    static const char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    // Written in place: the movie and the player are tens of megabytes, and
    // appending a character at a time cost more than building the movie.
    // Two digits at a time, from a table of every 12-bit value.
    static const std::array<char, 2 * 4096> kPairs = [] {
        std::array<char, 2 * 4096> pairs{};
        for (size_t v = 0; v < 4096; ++v) {
            pairs[2 * v] = kDigits[v >> 6];
            pairs[2 * v + 1] = kDigits[v & 63];
        }
        return pairs;
    }();
    const size_t start = out.size();
    out.resize(start + (size + 2) / 3 * 4, '=');
    char* o = out.data() + start;
    size_t i = 0;
    for (; i + 3 <= size; i += 3, o += 4) {
        const uint32_t v = uint32_t(data[i]) << 16 | uint32_t(data[i + 1]) << 8 | data[i + 2];
        std::memcpy(o, &kPairs[2 * (v >> 12)], 2);
        std::memcpy(o + 2, &kPairs[2 * (v & 4095)], 2);
    }
    // The last one or two bytes; the padding '=' is there already.
    if (size - i == 1) {
        const uint32_t v = uint32_t(data[i]) << 16;
        o[0] = kDigits[v >> 18];
        o[1] = kDigits[(v >> 12) & 63];
    } else if (size - i == 2) {
        const uint32_t v = uint32_t(data[i]) << 16 | uint32_t(data[i + 1]) << 8;
        o[0] = kDigits[v >> 18];
        o[1] = kDigits[(v >> 12) & 63];
        o[2] = kDigits[(v >> 6) & 63];
    }
}
