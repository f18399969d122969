// What a deck's file says of its size: the ZIP directory's sizes and .pptx
// slide parts, or the file itself; never more than the directory claims.
#include "platform/deck_size.h"
#include "tests/support/temp_dir.h"
#include "tests/support/zip_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

TEST(DeckSize, ReadsTheZipDirectoryOrTheFile)
{
    TempDir dir;
    const std::string pptx = dir.file("deck.pptx");
    {
        ZipFile zip(pptx);
        zip.deflated("[Content_Types].xml", std::string(1000, 'a'));
        for (int k = 1; k <= 3; ++k) {
            zip.deflated("ppt/slides/slide" + std::to_string(k) + ".xml", std::string(100000, 'b'));
            zip.deflated("ppt/slides/_rels/slide" + std::to_string(k) + ".xml.rels", std::string(10, 'c'));
        }
        zip.stored("ppt/slides/slideNotes.xml", "x");
        zip.stored("ppt/slideLayouts/slide4.xml", "y");
        ASSERT_TRUE(zip.finish());
    }
    const DeckSize deck = measureDeckFile(pptx);
    EXPECT_EQ(deck.expandedBytes, 1000 + 3 * 100000 + 3 * 10 + 2);
    EXPECT_EQ(deck.slides, 3);

    // An .odp: its parts, and the pages of its content.
    const std::string odp = dir.file("shapes.odp");
    ASSERT_TRUE(writeShapeDeck(odp, 17, 10));
    const DeckSize shapes = measureDeckFile(odp);
    ASSERT_TRUE(shapes.expandedBytes);
    EXPECT_GT(*shapes.expandedBytes, 17 * 10 * 60);
    EXPECT_EQ(shapes.slides, 17);
    // Content larger than is counted: no count.
    const std::string large = dir.file("large.odp");
    ASSERT_TRUE(writeShapeDeck(large, 3, 100000));
    EXPECT_EQ(measureDeckFile(large).slides, std::nullopt);

    // Not a ZIP package (.ppt, .fodp): the file's own size, and the pages of flat XML.
    const std::string flat = dir.file("deck.fodp");
    std::ofstream(flat)
        << "<?xml version=\"1.0\"?><office:document><draw:page draw:name=\"a\"><draw:page-thumbnail/>"
           "</draw:page><draw:page>" +
               std::string(12000, ' ') + "</draw:page></office:document>";
    EXPECT_EQ(measureDeckFile(flat).expandedBytes, fs::file_size(flat));
    EXPECT_EQ(measureDeckFile(flat).slides, 2);
    const std::string binary = dir.file("deck.ppt");
    std::ofstream(binary) << std::string(12345, 'x') << "<draw:page >";
    EXPECT_EQ(measureDeckFile(binary).expandedBytes, 12345 + 12);
    EXPECT_EQ(measureDeckFile(binary).slides, std::nullopt);
    EXPECT_EQ(measureDeckFile(dir.file("missing.pptx")).expandedBytes, std::nullopt);

    // A package cut short has no directory to believe.
    std::ifstream in(pptx, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string cut = dir.file("cut.pptx");
    std::ofstream(cut, std::ios::binary) << bytes.substr(0, bytes.size() - 30);
    EXPECT_EQ(measureDeckFile(cut).expandedBytes, std::nullopt);
}

// The pages of a text given in pieces, a tag cut anywhere.
TEST(DeckSize, CountsPagesAcrossPieces)
{
    const std::string text = "<draw:page a=\"1\"/><draw:page-thumbnail/><draw:page>x</draw:page><draw:page\n/>";
    for (size_t cut = 0; cut <= text.size(); ++cut) {
        PageCounter counter;
        counter.add(text.substr(0, cut));
        counter.add(text.substr(cut));
        counter.add("");
        EXPECT_EQ(counter.pages(), 3) << cut;
    }
    PageCounter bytes;
    for (char c : text)
        bytes.add(std::string(1, c));
    EXPECT_EQ(bytes.pages(), 3);
}

TEST(DeckSize, AZip64SizeOrABrokenDirectoryTellsNothing)
{
    auto entry = [](uint32_t size, const std::string& name) {
        std::string e = std::string("PK\x01\x02", 4) + std::string(20, '\0');
        for (int i = 0; i < 4; ++i)
            e += char((size >> (8 * i)) & 0xFF);
        e += char(name.size()) + std::string(1, '\0') + std::string(16, '\0') + name;
        return e;
    };
    EXPECT_EQ(zipDirectorySize(entry(5, "ppt/slides/slide1.xml") + entry(7, "a")).expandedBytes, 12);
    EXPECT_EQ(zipDirectorySize(entry(0xFFFFFFFFu, "ppt/slides/slide1.xml")).expandedBytes, std::nullopt);
    // A name running past the directory ends the reading there.
    std::string cut = entry(5, "a") + entry(9, "ppt/slides/slide1.xml");
    cut.resize(cut.size() - 5);
    const DeckSize size = zipDirectorySize(cut);
    EXPECT_EQ(size.expandedBytes, 5);
    EXPECT_EQ(size.slides, std::nullopt);
    // An end record whose directory lies beyond the file.
    std::string end = std::string("PK\x05\x06", 4) + std::string(18, '\0');
    end[12] = 100;  // directory size
    EXPECT_FALSE(findZipEnd(end, 50));
    EXPECT_TRUE(findZipEnd(end, 200));
}

}  // namespace
