// A file of diagrams/ that includes a window of the app: the diagrams draw on a canvas for
// whichever window (or none) shows them, so the compile must fail on the app header.
#include "diagrams/frame/frame_units.h"
#include "app/main_window.h"
