// Presentations written by the tests: a flat ODF deck of any number of
// slides and any page size, each slide with its own background colour and a
// few text boxes, so that the office has some work with every slide.
#pragma once

#include <cstdio>
#include <fstream>
#include <string>

// Builds the whole document in one string: the page layout, then a background style for each
// slide, then the pages that refer to those styles by name. writeGeneratedDeck passes its
// arguments through and puts the result in a file. With zero slides both loops are skipped and the
// presentation has no pages.
inline std::string generatedDeckText(int slides, double pageWidthCm = 25.4, double pageHeightCm = 19.05)
{
    // snprintf cuts off what does not fit, so a longer pattern here needs a larger buffer. The
    // default width comes out as 25.4000cm.
    char page[256];
    std::snprintf(page, sizeof page,
                  "<style:page-layout-properties fo:margin-top=\"0cm\" fo:margin-bottom=\"0cm\" "
                  "fo:margin-left=\"0cm\" fo:margin-right=\"0cm\" fo:page-width=\"%.4fcm\" "
                  "fo:page-height=\"%.4fcm\"/>",
                  pageWidthCm, pageHeightCm);
    std::string text =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<office:document xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
        "xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\" "
        "xmlns:draw=\"urn:oasis:names:tc:opendocument:xmlns:drawing:1.0\" "
        "xmlns:fo=\"urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0\" "
        "xmlns:presentation=\"urn:oasis:names:tc:opendocument:xmlns:presentation:1.0\" "
        "xmlns:svg=\"urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0\" "
        "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" office:version=\"1.3\" "
        "office:mimetype=\"application/vnd.oasis.opendocument.presentation\">\n"
        "<office:styles/><office:automatic-styles><style:page-layout style:name=\"PM1\">";
    text += page;
    text += "</style:page-layout>";
    for (int k = 1; k <= slides; ++k) {
        char style[256];
        // The name bg%d must match the draw:style-name written in the page loop below. Slide 1
        // gets 47, 91, 13, which is #2f5b0d. The factors are odd, so the colours repeat only after
        // 256 slides: slide 257 looks like slide 1.
        std::snprintf(style, sizeof style,
                      "<style:style style:name=\"bg%d\" style:family=\"drawing-page\"><style:drawing-page-properties "
                      "draw:background-size=\"full\" draw:fill=\"solid\" draw:fill-color=\"#%02x%02x%02x\"/>"
                      "</style:style>",
                      k, (k * 47) % 256, (k * 91) % 256, (k * 13) % 256);
        text += style;
    }
    text += "</office:automatic-styles><office:master-styles><style:master-page style:name=\"Default\" "
            "style:page-layout-name=\"PM1\"/></office:master-styles><office:body><office:presentation>\n";
    for (int k = 1; k <= slides; ++k) {
        text += "<draw:page draw:name=\"page" + std::to_string(k) + "\" draw:style-name=\"bg" + std::to_string(k) +
                "\" draw:master-page-name=\"Default\">";
        for (int line = 0; line < 4; ++line) {
            char frame[512];
            // The boxes start at 1, 5, 9 and 13 cm and are 3 cm high, so the last ends at 16 cm,
            // within the default height of 19.05 cm. They do not scale with the page size: on a
            // smaller page they can reach past its edge.
            std::snprintf(frame, sizeof frame,
                          "<draw:frame svg:x=\"1cm\" svg:y=\"%dcm\" svg:width=\"20cm\" svg:height=\"3cm\">"
                          "<draw:text-box><text:p>Slide %d, line %d: the quick brown fox jumps over the lazy "
                          "dog</text:p></draw:text-box></draw:frame>",
                          1 + 4 * line, k, line + 1);
            text += frame;
        }
        text += "</draw:page>\n";
    }
    text += "</office:presentation></office:body></office:document>\n";
    return text;
}

inline void writeGeneratedDeck(const std::string& path, int slides, double pageWidthCm = 25.4,
                               double pageHeightCm = 19.05)
{
    // The temporary stream is closed at the end of this statement, so the file can be opened as
    // soon as the function returns.
    std::ofstream(path, std::ios::binary) << generatedDeckText(slides, pageWidthCm, pageHeightCm);
}
