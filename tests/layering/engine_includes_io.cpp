// A file of engine/ that includes io: the layering test compiles it from the engine's folder
// with the engine's include path, and the compile must fail on the io header. The engine header
// comes first so that a failure for any other reason is told apart.
#include "engine/error.h"
#include "io/text_file.h"
