// Unit names of the source files.
#include "import_options.h"

#include "engine/text_util.h"

namespace vsq::io {

const char* unitName(SourceUnit unit)
{
    switch (unit) {
    case SourceUnit::MgPerL: return "mg/L";
    case SourceUnit::MeqPerL: return "meq/L";
    case SourceUnit::MmolPerL: return "mmol/L";
    }
    // A value outside the three enumerators falls back to "mg/L".
    return "mg/L";
}

bool parseUnit(const std::string& text, SourceUnit& unit)
{
    const std::string_view t = engine::trimmed(text);
    // Each known unit name is tried in turn; on failure `unit` is left unchanged.
    for (SourceUnit u : {SourceUnit::MgPerL, SourceUnit::MeqPerL, SourceUnit::MmolPerL}) {
        if (engine::equalsIgnoringCase(t, unitName(u))) {
            unit = u;
            return true;
        }
    }
    return false;
}

} // namespace vsq::io
