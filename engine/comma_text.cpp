// Comma text, read leniently and written canonically.
#include "comma_text.h"

namespace vsq::engine {

namespace {

bool isBlank(char c)
{
    auto u = static_cast<unsigned char>(c);
    return u >= 1 && u <= 32;
}

} // namespace

void splitCommaText(std::string_view line, std::vector<std::string>& items)
{
    // The items are written into the strings `items` already holds: a reader that splits line
    // after line into the same vector allocates for its first lines only.
    size_t count = 0;
    auto next = [&items, &count]() -> std::string& {
        if (count == items.size())
            items.emplace_back();
        std::string& item = items[count++];
        item.clear();
        return item;
    };
    // A NUL ends the line, as it ends the text for the program's other readers.
    if (size_t nul = line.find('\0'); nul != std::string_view::npos)
        line = line.substr(0, nul);
    const size_t n = line.size();
    size_t p = 0;
    while (p < n && isBlank(line[p]))
        ++p;
    while (p < n) {
        std::string& item = next();
        if (line[p] == '"') {
            ++p;
            while (p < n) {
                const size_t quote = line.find('"', p);
                if (quote == std::string_view::npos) { // unterminated: the rest of the line
                    item.append(line.substr(p));
                    p = n;
                    break;
                }
                item.append(line.substr(p, quote - p));
                p = quote;
                if (p + 1 < n && line[p + 1] == '"') {
                    item.push_back('"');
                    p += 2;
                    continue;
                }
                ++p; // closing quote
                break;
            }
        } else {
            size_t start = p;
            while (p < n && !isBlank(line[p]) && line[p] != ',')
                ++p;
            item.assign(line.substr(start, p - start));
        }
        while (p < n && isBlank(line[p]))
            ++p;
        if (p < n && line[p] == ',') {
            if (p + 1 == n)
                next(); // a trailing comma ends with an empty item
            ++p;
            while (p < n && isBlank(line[p]))
                ++p;
        }
    }
    items.resize(count);
}

std::vector<std::string> splitCommaText(std::string_view line)
{
    std::vector<std::string> items;
    splitCommaText(line, items);
    return items;
}

void appendCommaItem(std::string& out, std::string_view item)
{
    bool quote = false;
    for (char c : item) {
        if (static_cast<unsigned char>(c) <= 32 || c == '"' || c == ',') {
            quote = true;
            break;
        }
    }
    if (!quote) {
        out.append(item);
        return;
    }
    out.push_back('"');
    const size_t start = out.size();
    // The runs between inner quotes copied at once, each inner quote doubled.
    size_t from = 0;
    for (size_t quote = item.find('"'); quote != std::string_view::npos;
         quote = item.find('"', from)) {
        out.append(item.substr(from, quote + 1 - from));
        out.push_back('"');
        from = quote + 1;
    }
    out.append(item.substr(from));
    // A line end would end the line that the item is read from: it is written as a space.
    for (size_t i = start; i < out.size(); ++i)
        if (out[i] == '\r' || out[i] == '\n')
            out[i] = ' ';
    out.push_back('"');
}

void appendCommaText(std::string& out, const std::vector<std::string>& items)
{
    if (items.size() == 1 && items.front().empty()) {
        out.append("\"\"");
        return;
    }
    for (size_t i = 0; i < items.size(); ++i) {
        if (i > 0)
            out.push_back(',');
        appendCommaItem(out, items[i]);
    }
}

std::string joinCommaText(const std::vector<std::string>& items)
{
    std::string out;
    appendCommaText(out, items);
    return out;
}

} // namespace vsq::engine
