// libFuzzer target for the copy of a deck without outside references, over
// arbitrary bytes: the ZIP reader and its inflating, the XML tag edits and
// the rules, through a file as the office's copy is made. Then the bytes as
// one XML document with tags dropped and rewritten: what was well-formed
// stays well-formed.
#include "platform/office/outside_links.h"
#include "platform/xml_tag_edits.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

bool wellFormed(const std::vector<uint8_t>& bytes, std::vector<XmlEdit>* edits)
{
    bool first = true;
    size_t seen = 0;
    XmlTagEditFinder finder([&](const XmlElement& e) {
        XmlTagVerdict verdict;
        ++seen;
        if (!edits || first) {
            first = false;
            return verdict;
        }
        verdict.dropElement = seen % 3 == 0;
        for (size_t k = 0; k < e.attributes.size(); k += 2)
            if (e.attributes[k].name.qualified.rfind("xmlns", 0) != 0)
                verdict.dropAttributes.push_back(k);
        return verdict;
    });
    // In pieces, as the parts of a package are read.
    for (size_t at = 0; at < bytes.size(); at += 7)
        if (!finder.feed(bytes.data() + at, std::min<size_t>(7, bytes.size() - at), false))
            return false;
    if (!finder.feed(nullptr, 0, true))
        return false;
    if (edits)
        *edits = finder.takeEdits();
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // A folder of its own for the two files, gone when the run ends; its
    // name outlives every destructor that runs at exit.
    static char folder[] = "/tmp/slidora-links-fuzz-XXXXXX";
    static const bool made = [] {
        if (!mkdtemp(folder))
            std::abort();
        std::atexit([] {
            std::remove((std::string(folder) + "/deck").c_str());
            std::remove((std::string(folder) + "/copy").c_str());
            rmdir(folder);
        });
        return true;
    }();
    (void)made;
    const std::string deck = std::string(folder) + "/deck", copy = std::string(folder) + "/copy";
    if (std::FILE* f = std::fopen(deck.c_str(), "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    (void)copyDeckWithoutOutsideLinks(deck, copy);
    std::remove(copy.c_str());

    const std::vector<uint8_t> bytes(data, data + size);
    std::vector<XmlEdit> edits;
    if (!wellFormed(bytes, &edits))
        return 0;
    XmlTagEditWriter writer(std::move(edits));
    std::vector<uint8_t> out;
    for (size_t at = 0; at < bytes.size(); at += 5)
        writer.write(bytes.data() + at, std::min<size_t>(5, bytes.size() - at), out);
    if (!wellFormed(out, nullptr))
        std::abort();
    return 0;
}
