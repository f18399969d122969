/*
 * Builds whole presentations as one string of flat ODF and writes them to disk. Each deck builder
 * gathers styles and pages in loops, through a printf-like helper, and hands them to
 * flatPresentation, which sets them into the fixed document frame; the write functions put the
 * result in a file. Styles and pages meet by name alone, so a name such as bg3 must be spelt the
 * same where it is defined and where a page uses it. Nothing random or timed goes in, so the same
 * arguments give the same deck.
 */
#include "tests/support/long_deck.h"

#include <cstdarg>
#include <cstdio>
#include <fstream>

namespace {

std::string format(const char* pattern, ...)
{
    // A piece has room for 1023 bytes, counted in UTF-8, and vsnprintf cuts a longer one silently,
    // which would leave a tag open. Longer output is put together from several calls, as the pages
    // below are.
    char line[1024];
    va_list args;
    va_start(args, pattern);
    std::vsnprintf(line, sizeof line, pattern, args);
    va_end(args);
    return line;
}

bool writeText(const std::string& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary);
    out.write(text.data(), std::streamsize(text.size()));
    // The stream buffers, so a full disk may show only at the flush. A file that could not be
    // opened ends here as false too, since the stream has already failed by then.
    return bool(out.flush());
}

}  // namespace

std::string flatPresentation(const std::string& automaticStyles, const std::string& masterStyles,
                             const std::string& pages)
{
    // The three strings go in unescaped, so each must hold complete elements whose text already
    // has & and < escaped. An empty string is fine: its section then has just the fixed parts.
    return R"(<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0"
 xmlns:draw="urn:oasis:names:tc:opendocument:xmlns:drawing:1.0"
 xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0"
 xmlns:presentation="urn:oasis:names:tc:opendocument:xmlns:presentation:1.0"
 xmlns:svg="urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0"
 xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
 xmlns:xlink="http://www.w3.org/1999/xlink"
 xmlns:smil="urn:oasis:names:tc:opendocument:xmlns:smil-compatible:1.0"
 xmlns:anim="urn:oasis:names:tc:opendocument:xmlns:animation:1.0"
 office:version="1.3" office:mimetype="application/vnd.oasis.opendocument.presentation">
 <office:styles/>
 <office:automatic-styles>
  <style:page-layout style:name="PM1">
   <style:page-layout-properties fo:margin-top="0cm" fo:margin-bottom="0cm" fo:margin-left="0cm" fo:margin-right="0cm" fo:page-width="25.4cm" fo:page-height="19.05cm" style:print-orientation="landscape"/>
  </style:page-layout>
)" + automaticStyles +
           " </office:automatic-styles>\n <office:master-styles>\n" + masterStyles +
           "  <style:master-page style:name=\"Default\" style:page-layout-name=\"PM1\"/>\n"
           " </office:master-styles>\n <office:body>\n  <office:presentation>\n" +
           pages + "  </office:presentation>\n </office:body>\n</office:document>\n";
}

std::string longDeckText(int slides, int kinds)
{
    // A count of 0 or less, or one above slides, means one kind per slide. With no slides kinds
    // may end up 0, but the modulo by kinds is then not reached, because the page loop does not
    // run.
    if (kinds <= 0 || kinds > slides)
        kinds = slides;
    std::string styles = R"(  <style:style style:name="title" style:family="graphic">
   <style:graphic-properties draw:stroke="none" draw:fill="none"/>
   <style:text-properties fo:font-size="36pt" fo:font-weight="bold" fo:color="#ffffff"/>
  </style:style>
  <style:style style:name="body" style:family="graphic">
   <style:graphic-properties draw:stroke="none" draw:fill="none"/>
   <style:text-properties fo:font-size="20pt" fo:color="#202020"/>
  </style:style>
)";
    std::string gradients;
    for (int i = 1; i <= kinds; ++i) {
        // Kind 1 gets the shape fill #254771 (37, 71, 113) and kind 7 gets #03f117 (259, 497 and
        // 791 modulo 256). The odd factors take a channel through all 256 values before one
        // returns, so kinds less than 256 apart differ in fill.
        styles += format("  <style:style style:name=\"bg%d\" style:family=\"drawing-page\">\n"
                         "   <style:drawing-page-properties draw:background-size=\"full\" draw:fill=\"gradient\" "
                         "draw:fill-gradient-name=\"g%d\"/>\n"
                         "  </style:style>\n"
                         "  <style:style style:name=\"sh%d\" style:family=\"graphic\">\n"
                         "   <style:graphic-properties draw:fill=\"solid\" draw:fill-color=\"#%02x%02x%02x\" "
                         "svg:stroke-color=\"#000000\"/>\n"
                         "  </style:style>\n",
                         i, i, i, i * 37 % 256, i * 71 % 256, i * 113 % 256);
        // The name g1, g2 and so on is what the bg style of the same kind refers to. Kind 1 starts
        // at #351d61 with angle 120; at kind 30 the angle is back at 0 (3600 modulo 3600).
        gradients += format("  <draw:gradient draw:name=\"g%d\" draw:style=\"linear\" "
                            "draw:start-color=\"#%02x%02x%02x\" draw:end-color=\"#f0f0f0\" draw:angle=\"%d\"/>\n",
                            i, i * 53 % 256, i * 29 % 256, i * 97 % 256, i * 120 % 3600);
    }
    std::string pages;
    for (int n = 1; n <= slides; ++n) {
        // With 5 slides and 2 kinds, n = 1 to 5 gives i = 1, 2, 1, 2, 1. Only the page name takes
        // n, which keeps it unique; what shows on the slide comes from i, so slides 1, 3 and 5
        // look the same.
        const int i = (n - 1) % kinds + 1;
        pages +=
            format("   <draw:page draw:name=\"page%d\" draw:style-name=\"bg%d\" "
                   "draw:master-page-name=\"Default\">\n"
                   "    <draw:frame draw:style-name=\"title\" svg:x=\"1.5cm\" svg:y=\"1cm\" svg:width=\"22cm\" "
                   "svg:height=\"3cm\"><draw:text-box><text:p>Slide %d of %d</text:p></draw:text-box>"
                   "</draw:frame>\n",
                   n, i, i, kinds);
        pages += format("    <draw:frame draw:style-name=\"body\" svg:x=\"1.5cm\" svg:y=\"5cm\" svg:width=\"13cm\" "
                        "svg:height=\"12cm\"><draw:text-box>"
                        "<text:p>Point one of slide %d: the quick brown fox.</text:p>"
                        "<text:p>Point two: jumps over the lazy dog %d times.</text:p>"
                        "<text:p>Point three: 슬라이드 %d 번.</text:p>"
                        "</draw:text-box></draw:frame>\n",
                        i, i * 3, i);
        // The ellipse starts at 15 to 17 cm and is 6 cm wide, the rectangle starts at 16 cm and is
        // 3 to 7 cm wide, so both end by 23 cm on the 25.4 cm page. The rectangle takes its fill
        // from the other end of the kinds: with 5 kinds, kind 2 uses sh2 for the ellipse and sh4
        // for the rectangle. kinds + 1 - i stays within 1 to kinds, so the style exists.
        pages += format("    <draw:ellipse draw:style-name=\"sh%d\" svg:x=\"%dcm\" svg:y=\"6cm\" svg:width=\"6cm\" "
                        "svg:height=\"6cm\"/>\n"
                        "    <draw:rect draw:style-name=\"sh%d\" svg:x=\"16cm\" svg:y=\"13cm\" svg:width=\"%dcm\" "
                        "svg:height=\"4cm\"/>\n"
                        "   </draw:page>\n",
                        i, 15 + i % 3, kinds + 1 - i, 3 + i % 5);
    }
    return flatPresentation(styles, gradients, pages);
}

bool writeLongDeck(const std::string& path, int slides, int kinds)
{
    return writeText(path, longDeckText(slides, kinds));
}

std::string generatedDeckText(int slides)
{
    std::string styles, pages;
    for (int k = 1; k <= slides; ++k) {
        // Slide 1 gets #2f5b0d (47, 91, 13). The factors are odd, so a colour comes back only
        // after 256 slides.
        styles += format("  <style:style style:name=\"bg%d\" style:family=\"drawing-page\">"
                         "<style:drawing-page-properties draw:background-size=\"full\" draw:fill=\"solid\" "
                         "draw:fill-color=\"#%02x%02x%02x\"/>"
                         "</style:style>\n",
                         k, (k * 47) % 256, (k * 91) % 256, (k * 13) % 256);
        pages += format("   <draw:page draw:name=\"page%d\" draw:style-name=\"bg%d\" "
                        "draw:master-page-name=\"Default\">",
                        k, k);
        // The frames start at 1, 5, 9 and 13 cm and are 3 cm high, so the last one ends at 16 cm
        // of the 19.05 cm page.
        for (int line = 0; line < 4; ++line)
            pages += format("<draw:frame svg:x=\"1cm\" svg:y=\"%dcm\" svg:width=\"20cm\" svg:height=\"3cm\">"
                            "<draw:text-box><text:p>Slide %d, line %d: the quick brown fox jumps over the lazy "
                            "dog</text:p></draw:text-box></draw:frame>",
                            1 + 4 * line, k, line + 1);
        pages += "</draw:page>\n";
    }
    // A solid fill stands in the page style itself, so unlike the gradients it needs no entry
    // among the master styles.
    return flatPresentation(styles, "", pages);
}

bool writeGeneratedDeck(const std::string& path, int slides)
{
    return writeText(path, generatedDeckText(slides));
}

std::string buildStepDeckText(const std::vector<int>& clicks)
{
    const std::string styles = "  <style:style style:name=\"bar\" style:family=\"graphic\">"
                               "<style:graphic-properties draw:stroke=\"none\" draw:fill=\"solid\" "
                               "draw:fill-color=\"#204080\"/></style:style>\n";
    std::string pages;
    for (size_t k = 1; k <= clicks.size(); ++k) {
        const int bars = clicks[k - 1];
        pages += format("   <draw:page draw:name=\"page%zu\" draw:master-page-name=\"Default\">"
                        "<draw:frame svg:x=\"1cm\" svg:y=\"0.5cm\" svg:width=\"20cm\" svg:height=\"2cm\">"
                        "<draw:text-box><text:p>Slide %zu</text:p></draw:text-box></draw:frame>",
                        k, k);
        std::string timing;
        for (int i = 0; i < bars; ++i) {
            // The bars share the 16 cm below the title, which ends at 2.5 cm. Four bars start at
            // 2.5, 6.5, 10.5 and 14.5 cm and are 3.2 cm high, a fifth of each 4 cm share being
            // left as a gap. An entry of 0 skips the loop, so nothing is divided by it.
            const double height = 16.0 / bars;
            // The id joins the slide and bar numbers, b2-0 for the first bar of slide 2, which
            // makes it unique in the document. The animation finds its bar by this id, so both
            // patterns must change together.
            pages += format("<draw:rect draw:style-name=\"bar\" xml:id=\"b%zu-%d\" draw:id=\"b%zu-%d\" "
                            "svg:x=\"2cm\" svg:y=\"%.2fcm\" svg:width=\"%dcm\" svg:height=\"%.2fcm\"/>",
                            k, i, k, i, 2.5 + i * height, 4 + i, height * 0.8);
            // One step per bar: the outer par begins at "next", so it waits for a click, and the
            // set inside then makes the bar visible. The steps are gathered in bar order, so the
            // first click shows bar 0.
            timing +=
                format("<anim:par smil:begin=\"next\"><anim:par smil:begin=\"0s\">"
                       "<anim:par smil:begin=\"0s\" smil:fill=\"hold\" presentation:node-type=\"on-click\" "
                       "presentation:preset-class=\"entrance\" presentation:preset-id=\"ooo-entrance-appear\">"
                       "<anim:set smil:begin=\"0s\" smil:dur=\"0.001s\" smil:fill=\"hold\" "
                       "smil:targetElement=\"b%zu-%d\" smil:attributeName=\"visibility\" "
                       "smil:to=\"visible\"/></anim:par></anim:par></anim:par>",
                       k, i);
        }
        // The steps go after the shapes of the page, in one main sequence. A slide without bars
        // gets no timing element.
        if (bars > 0)
            pages += "<anim:par presentation:node-type=\"timing-root\"><anim:seq "
                     "presentation:node-type=\"main-sequence\">" +
                     timing + "</anim:seq></anim:par>";
        pages += "</draw:page>\n";
    }
    return flatPresentation(styles, "", pages);
}

bool writeBuildStepDeck(const std::string& path, const std::vector<int>& clicks)
{
    return writeText(path, buildStepDeckText(clicks));
}
