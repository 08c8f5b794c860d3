// Choosing the reader of a file.
#include "open_file.h"

#include "data_file/data_file_reader.h"
#include "text_table/text_table_reader.h"

#include "engine/text_util.h"

namespace vsq::io {

bool isTextTable(const std::filesystem::path& path)
{
    const std::string upper = engine::toUpper(path.string());
    return engine::contains(upper, ".TXT") || engine::contains(upper, ".CSV");
}

const TableReader& readerFor(const std::filesystem::path& path)
{
    static const TextTableReader text;
    static const DataFileReader data;
    if (isTextTable(path))
        return text;
    return data;
}

} // namespace vsq::io
