// The limits of a table read from a file.
#include "table_limits.h"

namespace vsq::io {

namespace {

// "1000000" as "1 000 000", as the messages write numbers.
std::string grouped(long long n)
{
    std::string digits = std::to_string(n);
    // Spaces go in from the right every three digits, so 1234567 gives "1 234 567".
    for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3)
        digits.insert(static_cast<size_t>(at), " ");
    return digits;
}

} // namespace

std::optional<engine::Error> tableTooLarge(const std::string& path, long long analyses,
                                           long long columns, size_t inputBytes)
{
    // The checks run in this order, and the first limit exceeded gives the message.
    if (analyses > kMaxAnalyses)
        return engine::Error::tableTooLarge(
            path, grouped(analyses) + " analyses ; un tableau en tient au plus " +
                      grouped(kMaxAnalyses) + " : le partager en plusieurs fichiers");
    if (columns > kMaxColumns)
        return engine::Error::tableTooLarge(path, grouped(columns) +
                                                      " colonnes ; un tableau en tient au plus " +
                                                      grouped(kMaxColumns));
    const long long bytes = static_cast<long long>(inputBytes);
    // A 3,200,000-byte file allows 100,000 + 200,000 = 300,000 analyses.
    if (analyses > kBaseAnalyses + bytes / kMinBytesPerAnalysis)
        return engine::Error::tableTooLarge(
            path, grouped(analyses) + " analyses pour " + grouped(bytes) + " octets, moins de " +
                      std::to_string(kMinBytesPerAnalysis) +
                      " octets par analyse : des lignes presque vides, pas des analyses");
    // One is added to the analyses for the header row. For example, 1,000 analyses across 16,384
    // columns make 16,400,384 cells, which is within the 20,000,000 base for a file of any size.
    const long long cells = (analyses + 1) * columns;
    // A 1,000,000-byte file allows 20,000,000 + 64,000,000 = 84,000,000 cells.
    const long long allowed = kBaseCells + kCellsPerInputByte * bytes;
    if (cells > allowed)
        return engine::Error::tableTooLarge(
            path, grouped(analyses) + " lignes de " + grouped(columns) + " colonnes (" +
                      grouped(cells) + " cellules pour " +
                      grouped(static_cast<long long>(inputBytes)) +
                      " octets) : un tableau presque vide aussi large n'est pas lu");
    return std::nullopt;
}

} // namespace vsq::io
