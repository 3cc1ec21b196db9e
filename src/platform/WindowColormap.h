#pragma once

class QCoreApplication;

namespace kelvora {

// Every window the program opens from now on, dialogs and the toolkit's own included, shares the
// screen's default colormap where it has the screen's visual. The toolkit gives each window a
// colormap of its own; screen readers that honour colormaps (xwd and its kin) then copy a window
// that lies wholly inside another of the same colormap from the window beneath, which the server
// blanks where the upper window covers it: a dialog over the main window is saved as black.
// Nothing changes on a display server other than X.
void ShareTheScreenColormap(QCoreApplication& application);

} // namespace kelvora
