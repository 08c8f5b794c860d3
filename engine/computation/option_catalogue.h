// The choices of the computation options, each once: its value, its command-line key and the
// caption the window shows. The window's lists, the command line's parser and the tests all
// read them from here.
#pragma once

#include "computation_options.h"

#include <array>
#include <optional>
#include <string_view>

namespace vsq::engine {

template <typename Value> struct OptionChoice {
    Value value;
    std::string_view key;     // vasquels-cli
    std::string_view caption; // the window (French built-in text)
};

// The list "Approximation", in the window's order.
inline constexpr std::array<OptionChoice<ActivityModel>, 5> kActivityModels = {{
    {ActivityModel::Wateq, "wateq", "WATEQ Debye-Hückel"},
    {ActivityModel::DebyeHuckelSimple, "dh-simple", "Debye-Hückel simple"},
    {ActivityModel::DebyeHuckel, "dh", "Debye-Hückel"},
    {ActivityModel::Guntelberg, "guntelberg", "Güntelberg"},
    {ActivityModel::Davies, "davies", "Davies"},
}};

// "calcul de HCO3=,,,", in the window's order.
inline constexpr std::array<OptionChoice<Hco3Option>, 5> kHco3Options = {{
    {Hco3Option::FromHydrogen, "from-h", "HCO3 = H+"},
    {Hco3Option::FromCo2, "from-co2", "HCO3 = ka1 x CO2 / H+   (si CO2<>0)"},
    {Hco3Option::Unchanged, "unchanged", "ne pas modifier"},
    {Hco3Option::Zero, "zero", "HCO3 = 0"},
    {Hco3Option::ClosingBalance, "balance", "HCO3 tel que Bal=0%"},
}};

// "calcul de Al 3+", in the window's order.
inline constexpr std::array<OptionChoice<AluminiumOption>, 4> kAluminiumOptions = {{
    {AluminiumOption::FromHydrogen, "from-h", "Al 3+ = H+"},
    {AluminiumOption::FromFourHydrogen, "from-4h", "Al 3+ = 4 H+ Al(OH)4-"},
    {AluminiumOption::Unchanged, "unchanged", "ne pas modifier"},
    {AluminiumOption::Zero, "zero", "Al 3+ = 0"},
}};

// The choice of a key, or nothing.
template <typename Value, size_t N>
std::optional<Value> optionByKey(const std::array<OptionChoice<Value>, N>& choices,
                                 std::string_view key)
{
    for (const OptionChoice<Value>& c : choices)
        if (c.key == key)
            return c.value;
    return std::nullopt;
}

// The position of a value in its list (the window's index), or -1.
template <typename Value, size_t N>
int optionIndex(const std::array<OptionChoice<Value>, N>& choices, Value value)
{
    for (size_t i = 0; i < N; ++i)
        if (choices[i].value == value)
            return static_cast<int>(i);
    return -1;
}

} // namespace vsq::engine
