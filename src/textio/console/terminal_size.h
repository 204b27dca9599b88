// The geometry of a real terminal shared by the terminal layer and the renderer: the window's
// size, and the place where the cursor is left when the program gives the terminal back.
#pragma once

#include "textio/console/screen.h"

namespace textio {

/// Rows and columns of a terminal window; the console's own size when the terminal does not tell.
struct TerminalSize {
    int rows = ScreenModel::height;
    int columns = ScreenModel::width;
};

/// The row after the last one in use, or a line feed at the foot when that row is past the
/// terminal's last.
struct ParkPlace {
    int row = 1;
    bool line_feed = false;
};

}  // namespace textio
