// A message for the user: built-in French texts and numbered language texts, joined in order.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace vsq::engine {

// Resolves a language text number into its text (the language file's table).
using TextLookup = std::function<std::string(int number)>;

class Message {
public:
    Message() = default;
    Message(std::string text) { m_pieces.push_back({std::move(text), 0}); }
    Message(const char* text) : Message(std::string(text)) {}

    // Appends a built-in text.
    Message& operator<<(std::string_view text);
    // Appends a number written in decimal ("10497").
    Message& operator<<(long long number);
    Message& operator<<(int number) { return *this << static_cast<long long>(number); }
    // Appends the language text of that number.
    Message& text(int languageNumber);

    bool empty() const { return m_pieces.empty(); }
    // The whole text, language texts looked up through `lookup`.
    std::string render(const TextLookup& lookup) const;
    // The whole text with the built-in French language texts (see builtinLanguageText).
    std::string render() const;
    // The language text numbers used, in order (for tests and for translators).
    std::vector<int> languageNumbers() const;

private:
    struct Piece {
        std::string text;  // the built-in text, when number is 0
        int number = 0;    // a language text number, when > 0
    };
    std::vector<Piece> m_pieces;
};

// The French text of a language text number that the engine and io layers use, for runs
// without a loaded language file; "ww(n)=?" for any other number.
std::string builtinLanguageText(int number);

// "ww(" + n + ")=?": what a number beyond the loaded language table shows.
std::string missingLanguageText(int number);

} // namespace vsq::engine
