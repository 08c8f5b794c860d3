// A file of engine/ that includes the platform canvas: the engine draws nothing and knows no
// Qt, so the compile must fail on the canvas header.
#include "engine/error.h"
#include "platform/canvas/canvas.h"
