// Fuzz target: language files. The input is written as the English file and as an additional
// language over it, then loaded as the program loads a language; every text is looked up.
#include "fuzz_support.h"

#include "io/language/language_file.h"

#include "engine/language_table.h"
#include "engine/message.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    using namespace vsq;
    static const fuzz::ScratchDirectory directory("language_file");
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    directory.write(std::string(io::kEnglishLanguageFile), bytes);
    directory.write("Vasquel_lng.zz.txt", bytes);

    for (const bool withNumbers : {false, true}) {
        engine::LanguageTable table;
        // English, then the same lines as an overlay; French is missing and says so.
        (void)io::loadLanguage(directory.path(), "Vasquel_lng.zz.txt", table, withNumbers);
        fuzz::require(
            !io::loadLanguage(directory.path(), io::kFrenchLanguageFile, table, withNumbers),
            "a missing language file is an error");
        fuzz::require(table.text(0) == " ", "entry 0 is a single space");
        fuzz::require(table.text(table.size()) == engine::missingLanguageText(table.size()),
                      "a number past the table shows that it is missing");
        engine::Message message;
        for (int number = 1; number < table.size(); ++number)
            message.text(number);
        (void)message.render(table.lookup());
    }
    return 0;
}
