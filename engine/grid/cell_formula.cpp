// Evaluation of the values typed into the grid.
#include "cell_formula.h"

#include "engine/analysis_table.h"
#include "engine/feedback.h"
#include "engine/message.h"
#include "engine/number_format.h"
#include "engine/species_table.h"
#include "engine/text_util.h"

#include <array>
#include <charconv>
#include <cmath>
#include <vector>

namespace vsq::engine {

namespace {

constexpr int kGeneralDigits = 15; // significant digits of the general format
constexpr size_t kMaxNumberLength = 64;

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}
bool isOperator(char c)
{
    return c == '*' || c == '/' || c == '+' || c == '-';
}

// A whole text as one number: an optional sign, digits with at most one "." or ",", and an
// optional exponent "E" with its own sign. Nothing for any other text (a prefix is not enough:
// "1-2" or "5kg" are no numbers here).
std::optional<long double> readNumber(std::string_view text)
{
    text = trimmed(text);
    if (text.empty() || text.size() >= kMaxNumberLength)
        return std::nullopt;
    std::array<char, kMaxNumberLength> buffer{};
    size_t length = 0;
    size_t i = 0;
    if (text[0] == '+' || text[0] == '-') {
        if (text[0] == '-')
            buffer[length++] = '-';
        ++i;
    }
    int mantissaDigits = 0;
    bool mark = false;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (isDigit(c)) {
            ++mantissaDigits;
        } else if ((c == '.' || c == ',') && !mark) {
            mark = true;
        } else {
            break;
        }
        buffer[length++] = c == ',' ? '.' : c;
    }
    if (mantissaDigits == 0)
        return std::nullopt;
    if (i < text.size()) {
        if (text[i] != 'E')
            return std::nullopt;
        buffer[length++] = text[i++];
        if (i < text.size() && (text[i] == '+' || text[i] == '-'))
            buffer[length++] = text[i++];
        int exponentDigits = 0;
        for (; i < text.size() && isDigit(text[i]); ++i, ++exponentDigits)
            buffer[length++] = text[i];
        if (exponentDigits == 0 || i < text.size())
            return std::nullopt;
    }
    long double value = 0;
    const auto [end, error] = std::from_chars(buffer.data(), buffer.data() + length, value);
    if (error != std::errc() || end != buffer.data() + length)
        return std::nullopt;
    return value;
}

// The numeric check with every "." and "," taken as the decimal mark, so that "1,5+2.5" passes
// under either locale.
bool passesNumericCheck(std::string_view text)
{
    std::string marks(text);
    for (char& c : marks)
        if (c == ',')
            c = '.';
    return isNumeric(marks, '.');
}

struct Operand {
    std::string_view text; // as typed, when not computed
    long double value = 0;
    bool computed = false;

    bool empty() const { return !computed && trimmed(text).empty(); }
};

// True when the "+" or "-" at `i` belongs to the number around it rather than being an
// operator: the sign of an exponent ("1E-3") or of an operand that follows another operator
// ("2*-3"). A sign in last place stays an operator, which is never taken.
bool isSignAt(std::string_view text, size_t i, size_t operandStart, bool afterOperator)
{
    if (i + 1 >= text.size())
        return false;
    const bool exponent = i >= 2 && text[i - 1] == 'E' &&
                          (isDigit(text[i - 2]) || text[i - 2] == '.' || text[i - 2] == ',') &&
                          isDigit(text[i + 1]);
    if (exponent)
        return true;
    return afterOperator && trimmed(text.substr(operandStart, i - operandStart)).empty();
}

long double operandValue(const Operand& operand, Feedback* feedback)
{
    if (operand.computed)
        return operand.value;
    const std::string_view text = trimmed(operand.text);
    if (text.empty())
        return 0;
    if (const auto value = readNumber(text))
        return *value;
    if (feedback) {
        Message message("Nombre <");
        message << text << "> non valide";
        feedback->notify(message);
    }
    return 0;
}

long double apply(char op, long double left, long double right)
{
    switch (op) {
    case '*':
        return left * right;
    case '/':
        return left / right; // IEEE: x/0 is infinite, 0/0 NaN
    case '+':
        return left + right;
    default:
        return left - right;
    }
}

std::string formatResult(long double value, char separator)
{
    return formatGeneral(value, kGeneralDigits, separator);
}

} // namespace

std::optional<long double> evaluateArithmetic(std::string_view text, Feedback* feedback)
{
    text = trimmed(text);
    std::vector<Operand> operands;
    std::vector<char> operators;
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (!isOperator(c))
            continue;
        if ((c == '+' || c == '-') && isSignAt(text, i, start, !operators.empty()))
            continue;
        operands.push_back(Operand{text.substr(start, i - start)});
        operators.push_back(c);
        start = i + 1;
    }
    operands.push_back(Operand{text.substr(start)});
    // The text is trimmed: an empty last operand means an operator in last place.
    const bool trailingOperator = !operators.empty() && start == text.size();

    // Intermediate results stay values: a negative one is a signed number, never read back from
    // a text where its minus sign would pass for an operator.
    constexpr std::array<char, 4> kPriority = {'*', '/', '+', '-'};
    while (!operators.empty()) {
        const size_t candidates = operators.size() - (trailingOperator ? 1 : 0);
        size_t k = candidates;
        for (char op : kPriority) {
            for (size_t j = 0; j < candidates; ++j) {
                if (operators[j] == op) {
                    k = j;
                    break;
                }
            }
            if (k < candidates)
                break;
        }
        if (k == candidates)
            break;
        const bool leftEmpty = operands[k].empty();
        const bool rightEmpty = operands[k + 1].empty();
        const long double left = operandValue(operands[k], feedback);
        const long double right = operandValue(operands[k + 1], feedback);
        operands[k] = Operand{{}, apply(operators[k], left, right), true};
        operands.erase(operands.begin() + static_cast<long>(k) + 1);
        operators.erase(operators.begin() + static_cast<long>(k));
        // A leading operator works on 0 ("-2*3"); any other empty operand means two operators
        // in a row, and the text is not taken further.
        if (rightEmpty || (leftEmpty && k > 0))
            break;
    }
    if (!operators.empty())
        return std::nullopt;
    if (operands.front().computed)
        return operands.front().value;
    return readNumber(operands.front().text);
}

std::string evaluateCellFormula(const AnalysisTable& table, const SpeciesTable& species,
                                [[maybe_unused]] int row, int column, std::string_view typed,
                                char separator, Feedback* feedback)
{
    const std::string_view text = trimmed(typed);
    auto notValid = [&] {
        if (feedback)
            feedback->notify(Message("Nombre non valide"));
        return std::string(text);
    };

    if (text.find_first_of("mM") != std::string_view::npos) {
        // A value in mmol/L: the number before its final "m". Other texts holding an "m" (a
        // place name in an extra column, "5 mg") are kept: read as a number they would be lost.
        const char last = text.back();
        std::string_view amount = trimmed(text.substr(0, text.size() - 1));
        if (!amount.empty() && amount.front() == '<') // a detection limit reads as the limit
            amount = trimmed(amount.substr(1));
        if ((last != 'm' && last != 'M') || amount.empty() || !passesNumericCheck(amount))
            return std::string(text);
        const auto mmol = evaluateArithmetic(amount, feedback); // mmol/L
        if (!mmol)
            return notValid();
        const Species* s = table.columnSpecies(column, species);
        const long double molarMass = s && s->molarMass != 0 ? s->molarMass : 1; // g/mol
        return formatResult(*mmol * molarMass, separator);                       // mg/L
    }

    if (text.empty() || !passesNumericCheck(text))
        return std::string(text);
    const auto value = evaluateArithmetic(text, feedback);
    if (!value)
        return notValid();
    return formatResult(*value, separator);
}

} // namespace vsq::engine
