// The converter's pictures, drawn in code at start: the banner, its two highlights, the six
// filter icons and the pipette cursor.
#pragma once

#include <QCursor>
#include <QPixmap>

namespace poku::ui {

QPixmap bannerTitle();               // 398 x 55: the program's name
QPixmap bannerFill();                // 128 x 55: background stretched between title and buttons
QPixmap bannerButtons();             // 117 x 55: "Help" on the left, "Web" on the right
QPixmap bannerHighlight(bool right); // 62 x 55: one half of bannerButtons, lit

// The filter icons, 16 x 16, left to right: black sun, contrast disc, contrast disc with a shaded
// quarter, red sun, green sun, blue sun.
QPixmap filterIcon(int index);

// A 32 x 32 two-colour pipette whose tip, the hot spot, is at (2, 13).
QCursor pipetteCursor();

} // namespace poku::ui
