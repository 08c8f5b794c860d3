// Row sorting with the order of the gap-halving exchange sort, in O(n log^2 n).
//
// The exchange sort compares rows a and a + g and exchanges them when out of order, pass after
// pass until a pass exchanges nothing, for g = n div 2, n div 4, ..., 1. Rows a, a + g, a + 2g
// ... form a chain that no comparison leaves, and repeated passes of neighbour exchanges that
// never exchange equal cells end in the stable sort of that chain. So each gap is the stable
// sort of each of its chains, which std::stable_sort does without the repeated passes. A single
// stable sort of the whole table would not do: an exchange at a gap above 1 can carry a row over
// an equal one, and the program's order of equal rows is the one users have always seen.
#include "row_sort.h"

#include "engine/analysis_table.h"
#include "engine/canonical_columns.h"
#include "engine/feedback.h"
#include "engine/message.h"
#include "engine/number_format.h"
#include "engine/text_util.h"

#include <algorithm>
#include <string_view>
#include <vector>

namespace vsq::engine {

namespace {

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The number made of up to `maxDigits` digits at `i`, advancing `i`; nothing without a digit.
std::optional<int> readDatePart(std::string_view text, size_t& i, size_t maxDigits)
{
    int value = 0;
    size_t digits = 0;
    while (i < text.size() && isDigit(text[i]) && digits < maxDigits) {
        value = value * 10 + (text[i] - '0');
        ++i;
        ++digits;
    }
    if (digits == 0)
        return std::nullopt;
    return value;
}

bool isLeapYear(int year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int daysInMonth(int year, int month)
{
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && isLeapYear(year) ? 29 : kDays[month - 1];
}

// Days from 1970-01-01 to a civil date (H. Hinnant's days_from_civil).
long daysFromCivil(int year, int month, int day)
{
    year -= month <= 2 ? 1 : 0;
    const long era = (year >= 0 ? year : year - 399) / 400;
    const long yearOfEra = year - era * 400;
    const long dayOfYear = (153L * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const long dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

// Chains up to this length are sorted by insertion: stable too, and without the buffer that
// std::stable_sort takes for every call.
constexpr size_t kShortChain = 32;

template <typename Less> void insertionSort(std::vector<int>& items, Less less)
{
    for (size_t i = 1; i < items.size(); ++i) {
        const int item = items[i];
        size_t j = i;
        for (; j > 0 && less(item, items[j - 1]); --j) // never past an equal item
            items[j] = items[j - 1];
        items[j] = item;
    }
}

// The stable sort of each chain of every gap, on `order` (positions 0 .. n-1 holding rows).
template <typename Less> void gapHalvingSort(std::vector<int>& order, Less less)
{
    const size_t n = order.size();
    if (n < 2)
        return;
    std::vector<int> chain;
    chain.reserve(n);
    for (size_t gap = n / 2;; gap /= 2) {
        for (size_t first = 0; first < gap; ++first) {
            chain.clear();
            for (size_t i = first; i < n; i += gap)
                chain.push_back(order[i]);
            if (std::is_sorted(chain.begin(), chain.end(), less))
                continue;
            if (chain.size() <= kShortChain)
                insertionSort(chain, less);
            else
                std::stable_sort(chain.begin(), chain.end(), less);
            size_t j = 0;
            for (size_t i = first; i < n; i += gap)
                order[i] = chain[j++];
        }
        if (gap == 1)
            break;
    }
}

// Sorts `order` by keys read once per row (index 0 unused): comparisons never parse.
template <typename Key>
void sortByKeys(std::vector<int>& order, const std::vector<Key>& key, bool ascending)
{
    if (ascending)
        gapHalvingSort(order, [&key](int a, int b) {
            return key[static_cast<size_t>(a)] < key[static_cast<size_t>(b)];
        });
    else
        gapHalvingSort(order, [&key](int a, int b) {
            return key[static_cast<size_t>(b)] < key[static_cast<size_t>(a)];
        });
}

} // namespace

std::optional<SortKind> sortKindFromLetter(char letter)
{
    switch (letter) {
    case 'A':
        return SortKind::TextAscending;
    case 'a':
        return SortKind::TextDescending;
    case 'N':
        return SortKind::NumberAscending;
    case 'n':
        return SortKind::NumberDescending;
    case 'D':
        return SortKind::DateAscending;
    case 'd':
        return SortKind::DateDescending;
    default:
        return std::nullopt;
    }
}

std::optional<int> parseShortDate(std::string_view text)
{
    text = trimmed(text);
    size_t i = 0;
    const auto day = readDatePart(text, i, 2);
    if (!day || i >= text.size() || text[i++] != '/')
        return std::nullopt;
    const auto month = readDatePart(text, i, 2);
    if (!month || i >= text.size() || text[i++] != '/')
        return std::nullopt;
    const size_t yearStart = i;
    auto year = readDatePart(text, i, 4);
    const size_t yearDigits = i - yearStart;
    if (!year || i != text.size() || (yearDigits != 2 && yearDigits != 4))
        return std::nullopt;
    if (yearDigits == 2)
        *year += *year < 50 ? 2000 : 1900;
    if (*month < 1 || *month > 12 || *day < 1 || *day > daysInMonth(*year, *month))
        return std::nullopt;
    return static_cast<int>(daysFromCivil(*year, *month, *day) - daysFromCivil(1900, 1, 1));
}

bool sortRows(AnalysisTable& table, int column, SortKind kind, Feedback* feedback,
              const DateParser& parseDate)
{
    const int last = table.rowCount() - 1;
    if (column < 0 || column >= table.columnCount() || last < 2)
        return true;
    const bool dateColumn = trimmed(table.cell(0, column)) == header::date;
    if (dateColumn && kind == SortKind::NumberAscending)
        kind = SortKind::DateAscending;
    else if (dateColumn && kind == SortKind::NumberDescending)
        kind = SortKind::DateDescending;

    std::vector<int> order(static_cast<size_t>(last));
    for (int r = 1; r <= last; ++r)
        order[static_cast<size_t>(r - 1)] = r;
    const auto rows = static_cast<size_t>(last) + 1;

    switch (kind) {
    case SortKind::TextAscending:
    case SortKind::TextDescending: {
        // Views stay valid: no row changes until the order is known. string_view compares
        // bytes as unsigned characters, like the program always has.
        std::vector<std::string_view> key(rows);
        for (int r = 1; r <= last; ++r)
            key[static_cast<size_t>(r)] = table.cell(r, column);
        sortByKeys(order, key, kind == SortKind::TextAscending);
        break;
    }
    case SortKind::NumberAscending:
    case SortKind::NumberDescending: {
        std::vector<long double> key(rows);
        for (int r = 1; r <= last; ++r)
            key[static_cast<size_t>(r)] = table.value(r, column, feedback);
        sortByKeys(order, key, kind == SortKind::NumberAscending);
        break;
    }
    case SortKind::DateAscending:
    case SortKind::DateDescending: {
        // Every date is read before any row moves: a cell that is not a date stops the sort
        // with the table as it was.
        std::vector<int> key(rows);
        for (int r = 1; r <= last; ++r) {
            const std::string_view text = table.cell(r, column);
            const auto days = parseDate ? parseDate(text) : std::nullopt;
            if (!days) {
                if (feedback) {
                    Message message("EConvertError");
                    message << "\n\r'" << text << "' is not a valid date";
                    feedback->notify(message);
                }
                return false;
            }
            key[static_cast<size_t>(r)] = *days;
        }
        sortByKeys(order, key, kind == SortKind::DateAscending);
        break;
    }
    }
    table.permuteRows(order);
    return true;
}

} // namespace vsq::engine
