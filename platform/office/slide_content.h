// A slide's own words read from the office: its name, its text in reading
// order and the notes of its notes page.
#pragma once

#include "platform/automation/slide_content.h"
#include "platform/office/uno_headers.h"

// Titles come first, then every other shape in the slide's order (the order
// of the office's selection and of a screen reader), the shapes of groups in
// theirs: a shape's text, a table's cells, or for a shape without text
// (a picture, a chart) its alt text (its description, else its title).
// Empty placeholders, hidden shapes and the master's footer, date and number
// fields are left out. Throws what UNO throws.
SlideContent readSlideContent(const css::uno::Reference<css::drawing::XDrawPage>& page);
