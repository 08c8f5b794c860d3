// Messages made of built-in texts and language texts.
#include "message.h"

#include <charconv>

namespace vsq::engine {

Message& Message::operator<<(std::string_view text)
{
    // Adjacent built-in texts merge into one piece, so Message("a") << 12 << "b" holds the single
    // piece "a12b"; a language piece in between stops the merge.
    if (!m_pieces.empty() && m_pieces.back().number == 0)
        m_pieces.back().text.append(text);
    else
        m_pieces.push_back({std::string(text), 0});
    return *this;
}

Message& Message::operator<<(long long number)
{
    // Twenty characters cover any long long with its sign, so to_chars always fits and its error
    // never needs checking.
    char buffer[24];
    auto end = std::to_chars(buffer, buffer + sizeof buffer, number).ptr;
    // The digits are a built-in text, merged with the text around them like any other.
    return *this << std::string_view(buffer, static_cast<size_t>(end - buffer));
}

Message& Message::text(int languageNumber)
{
    // Only the number is kept; the text is looked up at render time, so one message can be shown
    // in whichever language is loaded.
    m_pieces.push_back({std::string(), languageNumber});
    return *this;
}

std::string Message::render(const TextLookup& lookup) const
{
    std::string out;
    for (const Piece& piece : m_pieces)
        out += piece.number > 0 ? lookup(piece.number) : piece.text;
    return out;
}

// Without a lookup, numbers resolve through builtinLanguageText, so numbers it does not know
// render as "ww(n)=?".
std::string Message::render() const { return render(builtinLanguageText); }

std::vector<int> Message::languageNumbers() const
{
    std::vector<int> numbers;
    // Numbers keep their order and repeats, one per language piece.
    for (const Piece& piece : m_pieces)
        if (piece.number > 0)
            numbers.push_back(piece.number);
    return numbers;
}

// For example, 1500 gives "ww(1500)=?".
std::string missingLanguageText(int number) { return "ww(" + std::to_string(number) + ")=?"; }

std::string builtinLanguageText(int number)
{
    // The French texts of the numbers that the engine and io layers show, so that a run
    // without a language file (the command line, the tests) still says something useful.
    switch (number) {
    case 286: return "Oui";
    case 287: return "Non";
    case 825: return "Groupes";
    case 967: return "Correction BCa : Ca ou HCO3 minoritaire pour certaines analyses, "
                     "leurs valeurs ne sont pas corrigées";
    case 969: return "Facteur de concentration ";
    case 970: return "Ca ou HCO3 minoritaire";
    case 1027: return "Calcul";
    case 177: return "Le tableau ne contient aucune analyse : rien n'est enregistré.";
    case 392: return " ligne ";
    case 514: return "Log(K) hors limites (plus de 4000 en valeur absolue) à la ligne ";
    case 515: return " : ramené à 4000";
    case 673: return "Pas de ligne d'intitulés (Nom, Name ou Sample) trouvée";
    case 840: return "Problèmes rencontrés lors de l'importation";
    case 841: return "Groupe vidé, ligne";
    case 842: return "vide";
    case 891: return "La colonne ";
    case 892: return " a été trouvée à la colonne";
    case 893: return "de la feuille, au-delà de la limite n_col_lointaine (fichier ~vasquels.~prm)";
    case 976: return " dans la feuille n° ";
    case 700: return "Fin de section prématurée dans le fichier de données";
    case 701: return "La lecture des paramètres s'arrête ; le tableau garde ce qui a été lu.";
    case 947: return "Les analyses dont HCO3, Cl, SO4, Ca, Mg, Na ou K est vide perdent leur "
                     "groupe (elles ne sont pas dessinées).";
    case 948: return "Vider leur groupe (Oui) ou le garder (Non) ?";
    case 949: return "Analyses lues :";
    case 974: return "Trop d'analyses : la limite est de ";
    case 975: return "Les noms sont gardés, les autres colonnes ne sont pas remplies.";
    case 978: return "Impossible de copier le fichier vers";
    case 979: return "Vérifier les droits d'écriture du répertoire";
    case 980: return "L'importation est arrêtée.";
    case 981: return "Erreur de lecture du fichier de travail.";
    case 982: return "La ligne des intitulés du fichier";
    case 983: return " ne contient aucune tabulation ni aucun point-virgule";
    // Any number not listed falls back to the same text shown for numbers beyond the loaded table.
    default: return missingLanguageText(number);
    }
}

} // namespace vsq::engine
