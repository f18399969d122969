// A presentation of many slides written by a test: slide k has a gradient
// background of its own, a title and a shape, so that every slide renders
// text, smooth colour and edges, and no two slides look alike.
#pragma once

#include <cstdio>
#include <fstream>
#include <string>

inline void writeLongDeck(const std::string& path, int slides)
{
    std::ofstream out(path, std::ios::binary);
    out << R"(<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0"
 xmlns:draw="urn:oasis:names:tc:opendocument:xmlns:drawing:1.0"
 xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0"
 xmlns:presentation="urn:oasis:names:tc:opendocument:xmlns:presentation:1.0"
 xmlns:svg="urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0"
 xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
 office:version="1.3" office:mimetype="application/vnd.oasis.opendocument.presentation">
 <office:styles/>
 <office:automatic-styles>
  <style:page-layout style:name="PM1">
   <style:page-layout-properties fo:margin-top="0cm" fo:margin-bottom="0cm" fo:margin-left="0cm" fo:margin-right="0cm" fo:page-width="25.4cm" fo:page-height="19.05cm" style:print-orientation="landscape"/>
  </style:page-layout>
  <style:style style:name="title" style:family="graphic">
   <style:graphic-properties draw:stroke="none" draw:fill="none"/>
   <style:text-properties fo:font-size="36pt" fo:color="#ffffff"/>
  </style:style>
)";
    char line[512];
    for (int k = 1; k <= slides; ++k) {
        std::snprintf(line, sizeof line,
                      "  <style:style style:name=\"bg%d\" style:family=\"drawing-page\">\n"
                      "   <style:drawing-page-properties draw:background-size=\"full\" draw:fill=\"gradient\" "
                      "draw:fill-gradient-name=\"g%d\"/>\n  </style:style>\n"
                      "  <style:style style:name=\"sh%d\" style:family=\"graphic\">\n"
                      "   <style:graphic-properties draw:fill=\"solid\" draw:fill-color=\"#%02x%02x%02x\"/>\n"
                      "  </style:style>\n",
                      k, k, k, k * 37 % 256, k * 71 % 256, k * 113 % 256);
        out << line;
    }
    out << " </office:automatic-styles>\n <office:master-styles>\n";
    for (int k = 1; k <= slides; ++k) {
        std::snprintf(line, sizeof line,
                      "  <draw:gradient draw:name=\"g%d\" draw:style=\"linear\" draw:start-color=\"#%02x%02x%02x\" "
                      "draw:end-color=\"#f0f0f0\" draw:angle=\"%d\"/>\n",
                      k, k * 53 % 256, k * 29 % 256, k * 97 % 256, k * 120 % 3600);
        out << line;
    }
    out << "  <style:master-page style:name=\"Default\" style:page-layout-name=\"PM1\"/>\n"
           " </office:master-styles>\n <office:body>\n  <office:presentation>\n";
    for (int k = 1; k <= slides; ++k) {
        std::snprintf(line, sizeof line,
                      "   <draw:page draw:name=\"page%d\" draw:style-name=\"bg%d\" draw:master-page-name=\"Default\">\n"
                      "    <draw:frame draw:style-name=\"title\" svg:x=\"1.5cm\" svg:y=\"1cm\" svg:width=\"22cm\" "
                      "svg:height=\"3cm\"><draw:text-box><text:p>Slide %d</text:p></draw:text-box></draw:frame>\n"
                      "    <draw:ellipse draw:style-name=\"sh%d\" svg:x=\"%dcm\" svg:y=\"6cm\" svg:width=\"6cm\" "
                      "svg:height=\"6cm\"/>\n   </draw:page>\n",
                      k, k, k, k, 2 + k % 15);
        out << line;
    }
    out << "  </office:presentation>\n </office:body>\n</office:document>\n";
}
