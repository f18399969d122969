#!/usr/bin/env python3
"""Writes text_heavy.fodp: 25 4:3 slides of dense text in several colours and
sizes (titles, bullet lines, small print, Korean lines), the deck the page's
sharpness is judged by. Run from this folder; the output is committed."""
import random

COLOURS = ["#1f3a93", "#c0392b", "#1e8449", "#202020", "#8e44ad", "#d35400", "#117a8b"]
BACKGROUNDS = ["#ffffff", "#fdf6e3", "#eef3fb", "#ffffff", "#f4f4f4"]
WORDS = ("render slide export bitmap stage pixel smooth sharp quarter budget memory page browser "
         "player frame button counter arrow transition office quality chroma density window screen "
         "projector laptop monitor presenter remote keyboard").split()
KOREAN = ["슬라이드를 전체 화면으로 보여 줍니다", "글자가 또렷하게 보입니다", "발표자는 리모컨으로 넘깁니다",
          "한 장에 글이 많습니다", "색이 여러 가지입니다"]


def sentence(rng, n):
    words = [rng.choice(WORDS) for _ in range(n)]
    words[0] = words[0].capitalize()
    return " ".join(words) + f" {rng.randint(10, 9999)}."


def main():
    rng = random.Random(24)
    styles = []
    for i, colour in enumerate(COLOURS):
        for size in (14, 18, 22):
            styles.append(f'  <style:style style:name="t{i}s{size}" style:family="paragraph">'
                          f'<style:text-properties fo:font-size="{size}pt" fo:color="{colour}" '
                          f'style:font-name="DejaVu Sans" fo:font-family="\'DejaVu Sans\'"/></style:style>\n')
        styles.append(f'  <style:style style:name="title{i}" style:family="paragraph">'
                      f'<style:text-properties fo:font-size="30pt" fo:font-weight="bold" fo:color="{colour}"/>'
                      f'</style:style>\n')
    for i, colour in enumerate(BACKGROUNDS):
        styles.append(f'  <style:style style:name="bg{i}" style:family="drawing-page">'
                      f'<style:drawing-page-properties draw:background-size="full" draw:fill="solid" '
                      f'draw:fill-color="{colour}"/></style:style>\n')
    styles.append('  <style:style style:name="box" style:family="graphic">'
                  '<style:graphic-properties draw:stroke="none" draw:fill="none" fo:padding="0cm"/></style:style>\n')
    pages = []
    for n in range(1, 26):
        title = COLOURS.index(rng.choice(COLOURS))
        page = [f'   <draw:page draw:name="page{n}" draw:style-name="bg{n % len(BACKGROUNDS)}" '
                f'draw:master-page-name="Default">\n',
                f'    <draw:frame draw:style-name="box" svg:x="1cm" svg:y="0.6cm" svg:width="23.4cm" '
                f'svg:height="2cm"><draw:text-box><text:p text:style-name="title{title}">'
                f'{n}. {sentence(rng, 4)}</text:p></draw:text-box></draw:frame>\n',
                '    <draw:frame draw:style-name="box" svg:x="1cm" svg:y="3cm" svg:width="23.4cm" '
                'svg:height="15.5cm"><draw:text-box>']
        for line in range(13):
            size = rng.choice((14, 18, 18, 22)) if line % 4 else 14
            colour = rng.randrange(len(COLOURS))
            text = rng.choice(KOREAN) + f" {line + 1}." if line % 5 == 4 else sentence(rng, 9 if size < 20 else 6)
            page.append(f'<text:p text:style-name="t{colour}s{size}">{text}</text:p>')
        page.append('</draw:text-box></draw:frame>\n   </draw:page>\n')
        pages.append("".join(page))
    with open("text_heavy.fodp", "w", encoding="utf-8") as out:
        out.write(f'''<?xml version="1.0" encoding="UTF-8"?>
<!-- 25 4:3 slides (720 x 540 points) of dense text in seven colours; made by make-text-deck.py. -->
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0"
 xmlns:draw="urn:oasis:names:tc:opendocument:xmlns:drawing:1.0"
 xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0"
 xmlns:presentation="urn:oasis:names:tc:opendocument:xmlns:presentation:1.0"
 xmlns:svg="urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0"
 xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
 office:version="1.3" office:mimetype="application/vnd.oasis.opendocument.presentation">
 <office:font-face-decls>
  <style:font-face style:name="DejaVu Sans" svg:font-family="'DejaVu Sans'"/>
 </office:font-face-decls>
 <office:styles/>
 <office:automatic-styles>
  <style:page-layout style:name="PM1">
   <style:page-layout-properties fo:margin-top="0cm" fo:margin-bottom="0cm" fo:margin-left="0cm" fo:margin-right="0cm" fo:page-width="25.4cm" fo:page-height="19.05cm" style:print-orientation="landscape"/>
  </style:page-layout>
{"".join(styles)} </office:automatic-styles>
 <office:master-styles>
  <style:master-page style:name="Default" style:page-layout-name="PM1"/>
 </office:master-styles>
 <office:body>
  <office:presentation>
{"".join(pages)}  </office:presentation>
 </office:body>
</office:document>
''')


main()
