#!/usr/bin/env python3
"""Writes a flat ODF deck of N 4:3 slides, each with a title and three bars;
with --builds the bars appear one per click (three click groups a slide).

    bench/make_build_deck.py OUT.fodp N [--builds]
"""
import sys


def slide(k, builds):
    bars = "".join(
        f'<draw:rect draw:name="bar{k}-{i}" xml:id="b{k}-{i}" draw:id="b{k}-{i}" draw:style-name="bar" '
        f'svg:x="2cm" svg:y="{4 + 4 * i}cm" svg:width="21.4cm" svg:height="3cm"/>'
        for i in range(3))
    clicks = "".join(
        '<anim:par smil:begin="next"><anim:par smil:begin="0s">'
        '<anim:par smil:begin="0s" smil:fill="hold" presentation:node-type="on-click" '
        'presentation:preset-class="entrance" presentation:preset-id="ooo-entrance-appear">'
        f'<anim:set smil:begin="0s" smil:dur="0.001s" smil:fill="hold" smil:targetElement="b{k}-{i}" '
        'smil:attributeName="visibility" smil:to="visible"/></anim:par></anim:par></anim:par>'
        for i in range(3))
    timing = ('<anim:par presentation:node-type="timing-root"><anim:seq presentation:node-type="main-sequence">'
              f'{clicks}</anim:seq></anim:par>') if builds else ""
    title = (f'<draw:frame draw:style-name="title" svg:x="2cm" svg:y="0.5cm" svg:width="21.4cm" svg:height="3cm">'
             f'<draw:text-box><text:p>Slide {k}</text:p></draw:text-box></draw:frame>')
    return f'<draw:page draw:name="page{k}" draw:master-page-name="Default">{title}{bars}{timing}</draw:page>\n'


def main(argv):
    if len(argv) not in (3, 4) or (len(argv) == 4 and argv[3] != "--builds"):
        sys.exit(__doc__)
    out, count, builds = argv[1], int(argv[2]), len(argv) == 4
    with open(out, "w", encoding="utf-8") as f:
        f.write(f'''<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0"
 xmlns:draw="urn:oasis:names:tc:opendocument:xmlns:drawing:1.0"
 xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0"
 xmlns:presentation="urn:oasis:names:tc:opendocument:xmlns:presentation:1.0"
 xmlns:svg="urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0"
 xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
 xmlns:smil="urn:oasis:names:tc:opendocument:xmlns:smil-compatible:1.0"
 xmlns:anim="urn:oasis:names:tc:opendocument:xmlns:animation:1.0"
 office:version="1.3" office:mimetype="application/vnd.oasis.opendocument.presentation">
 <office:styles/>
 <office:automatic-styles>
  <style:page-layout style:name="PM1"><style:page-layout-properties fo:margin-top="0cm" fo:margin-bottom="0cm"
   fo:margin-left="0cm" fo:margin-right="0cm" fo:page-width="25.4cm" fo:page-height="19.05cm"/></style:page-layout>
  <style:style style:name="bar" style:family="graphic"><style:graphic-properties draw:stroke="none"
   draw:fill="solid" draw:fill-color="#204080"/></style:style>
  <style:style style:name="title" style:family="graphic"><style:graphic-properties draw:stroke="none"
   draw:fill="none"/><style:text-properties fo:font-size="32pt"/></style:style>
 </office:automatic-styles>
 <office:master-styles><style:master-page style:name="Default" style:page-layout-name="PM1"/></office:master-styles>
 <office:body><office:presentation>
''')
        for k in range(1, count + 1):
            f.write(slide(k, builds))
        f.write(" </office:presentation></office:body>\n</office:document>\n")


if __name__ == "__main__":
    main(sys.argv)
