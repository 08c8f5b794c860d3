// The parameter file: lookup by key prefix, appending, replacing and safe rewriting.
#include "io/settings/parameter_file.h"

#include "engine/text_util.h"
#include "io/text_file.h"

#include <system_error>
#include <utility>
#include <vector>

namespace vsq::io {

using engine::Error;
using engine::ErrorCause;
using engine::Result;

namespace {

constexpr std::string_view kLineEnd = "\r\n";
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// The file as it is on disk and as lines of UTF-8 text.
struct Contents {
    std::string bytes;
    Encoding encoding = Encoding::Windows1252;
    std::string text;                    // UTF-8, without a byte-order mark
    std::vector<std::string_view> lines; // views into `text`
};

// Fills `contents` in place: the line views must point into the string that stays.
Result<void> loadContents(const std::filesystem::path& path, Contents& contents)
{
    auto bytes = readFileBytes(path);
    if (!bytes)
        return bytes.error();
    contents.bytes = std::move(*bytes);
    contents.text = decodeText(contents.bytes, &contents.encoding);
    contents.lines = splitLines(contents.text);
    return {};
}

// Tabs and ";" made spaces, then the line trimmed: the form in which lines are compared.
std::string normalised(std::string_view line)
{
    std::string text(engine::trimmed(line));
    for (char& c : text)
        if (c == '\t' || c == ';')
            c = ' ';
    return engine::trim(text);
}

bool isComment(std::string_view normalisedLine)
{
    return !normalisedLine.empty() && normalisedLine.front() == '\'';
}

bool belongsTo(std::string_view normalisedLine, std::string_view key)
{
    return !isComment(normalisedLine) && engine::startsWith(normalisedLine, key);
}

// The text between the first "=" and the next one (a run of "=" counts as one); none for a
// line without "=".
std::optional<std::string_view> valueText(std::string_view normalisedLine)
{
    const size_t equals = normalisedLine.find('=');
    if (equals == std::string_view::npos)
        return std::nullopt;
    size_t start = equals;
    while (start < normalisedLine.size() && normalisedLine[start] == '=')
        ++start;
    const size_t end = normalisedLine.find('=', start);
    return normalisedLine.substr(start, end == std::string_view::npos ? end : end - start);
}

// The untrimmed value of the first line of `key` that holds a value. A line that begins with
// the key but has no "=" holds none: the search goes on, so that it cannot hide a later line.
std::optional<std::string> findValue(const std::vector<std::string_view>& lines,
                                     std::string_view key)
{
    for (std::string_view line : lines) {
        const std::string text = normalised(line);
        if (!belongsTo(text, key))
            continue;
        if (auto value = valueText(text))
            return std::string(*value);
    }
    return std::nullopt;
}

// "key = value" on one line: a line break inside either would split the setting in two.
std::string settingLine(std::string_view key, std::string_view value)
{
    std::string line;
    line.reserve(key.size() + value.size() + 3);
    line.append(key).append(" = ").append(value);
    for (char& c : line)
        if (c == '\r' || c == '\n')
            c = ' ';
    return line;
}

bool isAscii(std::string_view text)
{
    for (unsigned char c : text)
        if (c >= 0x80)
            return false;
    return true;
}

// True when the Windows-1252 form of the text reads back as the text. The replacement
// character stands for a byte the code page leaves undefined: it goes back as "?" either way.
bool fitsWindows1252(std::string_view utf8)
{
    if (isAscii(utf8))
        return true;
    return fromWindows1252(toWindows1252(utf8)) == engine::replaceAll(utf8, "\uFFFD", "?");
}

bool endsWithLineBreak(std::string_view text)
{
    return text.empty() || text.back() == '\n' || text.back() == '\r';
}

// The file with `line` added at its end. The bytes already there are kept as they are, unless
// the line needs UTF-8 in a Windows-1252 file: then the whole file becomes UTF-8.
std::string appendedBytes(const Contents& contents, std::string_view line)
{
    const bool utf16File = contents.encoding == Encoding::Utf16LittleEndian ||
                           contents.encoding == Encoding::Utf16BigEndian;
    const bool utf8File = contents.encoding != Encoding::Windows1252;
    if (utf8File || fitsWindows1252(line)) {
        // A UTF-16 file cannot take UTF-8 bytes at its end: it becomes UTF-8 as a whole.
        std::string bytes = utf16File ? contents.text : contents.bytes;
        if (!endsWithLineBreak(bytes))
            bytes += kLineEnd;
        bytes += utf8File ? std::string(line) : toWindows1252(line);
        bytes += kLineEnd;
        return bytes;
    }
    std::string text = contents.text;
    if (!endsWithLineBreak(text))
        text += kLineEnd;
    text.append(line).append(kLineEnd);
    return text;
}

} // namespace

std::string settingsFileBytes(std::string_view text, Encoding previous)
{
    switch (previous) {
    case Encoding::Utf8WithBom:
        return std::string(kByteOrderMark) + std::string(text);
    case Encoding::Utf8:
    case Encoding::Utf16LittleEndian: // written back as UTF-8, which every editor reads
    case Encoding::Utf16BigEndian:
        return std::string(text);
    case Encoding::Windows1252:
        break;
    }
    return fitsWindows1252(text) ? toWindows1252(text) : std::string(text);
}

ParameterFile::ParameterFile(std::filesystem::path path) : m_path(std::move(path)) {}

Result<void> ParameterFile::create(std::string_view line) const
{
    std::string text(kParameterFileComment);
    text.append(kLineEnd).append(line).append(kLineEnd);
    return writeFileAtomically(m_path, settingsFileBytes(text, Encoding::Windows1252));
}

std::string ParameterFile::get(std::string_view key, std::string_view defaultValue)
{
    m_lastError.reset();
    const std::string line = settingLine(key, defaultValue);
    Contents contents;
    if (Result<void> loaded = loadContents(m_path, contents); !loaded) {
        // An unreadable file is not replaced: it may hold the user's settings.
        Result<void> written = loaded.error().cause == ErrorCause::FileMissing
                                   ? create(line)
                                   : Result<void>(loaded.error());
        if (!written)
            m_lastError = written.error();
        return std::string(defaultValue);
    }
    if (auto value = findValue(contents.lines, key))
        return engine::trim(*value);
    if (Result<void> written = writeFileAtomically(m_path, appendedBytes(contents, line)); !written)
        m_lastError = written.error();
    return std::string(defaultValue);
}

Result<void> ParameterFile::set(std::string_view key, std::string_view value)
{
    Contents contents;
    if (Result<void> loaded = loadContents(m_path, contents); !loaded) {
        if (loaded.error().cause == ErrorCause::FileMissing)
            return create(settingLine(key, value));
        return loaded;
    }
    std::string text;
    text.reserve(contents.text.size() + value.size() + kLineEnd.size());
    bool replaced = false;
    for (std::string_view line : contents.lines) {
        if (belongsTo(normalised(line), key)) {
            // The line keeps its own key text: "COxx" stays "COxx" when "CO" is set.
            const std::string_view ownKey = engine::trimmed(line.substr(0, line.find('=')));
            text += settingLine(ownKey, value);
            text += kLineEnd;
            replaced = true;
        } else if (!line.empty()) {
            text.append(line).append(kLineEnd);
        }
    }
    if (!replaced)
        return writeFileAtomically(m_path, appendedBytes(contents, settingLine(key, value)));
    return writeFileAtomically(m_path, settingsFileBytes(text, contents.encoding));
}

Result<std::string> ParameterFile::read(std::string_view key) const
{
    auto value = lookUp(key);
    if (!value)
        return value.error();
    return value->value_or(std::string());
}

Result<std::optional<std::string>> ParameterFile::lookUp(std::string_view key) const
{
    Contents contents;
    if (Result<void> loaded = loadContents(m_path, contents); !loaded) {
        if (loaded.error().cause != ErrorCause::FileMissing)
            return loaded.error();
        std::error_code ec;
        std::string temporary = std::filesystem::temp_directory_path(ec).string();
        if (ec || temporary.empty())
            temporary = m_path.parent_path().string();
        return Error::parameterFileMissing(m_path.string(), temporary, key);
    }
    return findValue(contents.lines, key);
}

} // namespace vsq::io
