// The questions and notices of the observatory delivery, worded once.
#include "io/export/observatory_questions.h"

#include "io/export/delivery_fields.h"

namespace vsq::io {

using Kind = ObservatoryQuestionKind;

namespace {

// Every question proceeds on "Oui" unless told otherwise; only duplicatesQuestion passes No, since
// there "Oui" means stopping to correct the duplicates.
ObservatoryQuestion question(Kind kind, std::string text,
                             engine::Answer proceed = engine::Answer::Yes)
{
    return ObservatoryQuestion{kind, std::move(text), proceed};
}

std::string number(long long n)
{
    return std::to_string(n);
}

} // namespace

// The kind is passed through, so one frame serves the four column checks; each body brings its own
// line breaks before " Continuer ?".
ObservatoryQuestion columnQuestion(Kind kind, std::string_view source, std::string_view body)
{
    std::string text = " dans ";
    text.append(source).append("\n\n").append(body).append(" Continuer ?\n");
    return question(kind, std::move(text));
}

ObservatoryQuestion createDirectoryQuestion(std::string_view directory)
{
    std::string text = "        le répertoire                  \n\n";
    text.append(directory).append("\n\n");
    text += "        n'exite pas                    \n\n";
    text += "        le créer ?                  \n";
    return question(Kind::CreateDirectory, std::move(text));
}

// The prefix and the data file's name go through the same digitsOf and periodText, so the dialog
// shows both periods side by side in the same form for the user to compare.
ObservatoryQuestion periodQuestion(std::string_view prefix, std::string_view source)
{
    std::string text =
        "\n Il semble que les années du préfixe ne reflètent pas celles du nom du fichier de "
        "données\n\n préfixe : ";
    text.append(prefix).append("    ( contenant la période =>  ");
    text.append(periodText(digitsOf(prefix))).append(" )").append("\n\n");
    text.append(" fichier : ").append(source).append("    ( contenant les années =>  ");
    text.append(periodText(digitsOf(source))).append(" )").append("\n\n");
    text += " Continuer ?\n";
    return question(Kind::PeriodMismatch, std::move(text));
}

ObservatoryQuestion noLabelsQuestion(std::string_view source)
{
    return columnQuestion(Kind::NoLabels, source,
                          " la colonne Libellé est vide\n\n or elle doit générer un index "
                          "unique (sample_ID)\n\n");
}

ObservatoryQuestion fewerLabelsQuestion(std::string_view source, int labels, int analyses)
{
    // The label count comes before the analysis count, each on its own line under the explanation,
    // e.g. 38 index against 40 analyses.
    std::string body =
        " le nombre d'index ( Libellé ) est différent du nombre d'analyse\n\n" + number(labels);
    body += "  index = sample_ID ( Libellé)\n\n" + number(analyses) + "  analyses\n\n";
    return columnQuestion(Kind::FewerLabels, source, body);
}

ObservatoryQuestion noFlowsQuestion(std::string_view source)
{
    return columnQuestion(Kind::NoFlows, source, " la colonne Débit est vide\n\n");
}

ObservatoryQuestion noTimeColumnsQuestion(std::string_view source)
{
    return columnQuestion(Kind::NoTimeColumns, source,
                          " la colonne Heure ou Minute n'existe pas\n\n");
}

ObservatoryQuestion duplicatesQuestion(int duplicates, int analyses)
{
    std::string text = "   " + number(duplicates) + " doublon(s)  parmi les " + number(analyses) +
                       " analysess\n\n";
    text += " Ouverture du fichier d'erreurs d'unicité et copie vers le presse-papier\n\n";
    text += " (Oui) => il faut corriger ces duplicités\n\n";
    text += " (Non) => continuer malgrés tout";
    return question(Kind::Duplicates, std::move(text), engine::Answer::No);
}

ObservatoryQuestion generateQuestion(std::string_view verdict, int analyses, int parameters)
{
    // Computed in long long so that a large table cannot overflow int: 40 analyses with 8
    // parameter lines give 40 × 10 + 5 = 405 lines, the estimate the dialog shows.
    const long long lines =
        static_cast<long long>(analyses) * (static_cast<long long>(parameters) + 2) + 5;
    // The verdict opens the text, so the uniqueness result is read just before the confirmation.
    std::string text(verdict);
    text += "\nVoulez-vous générer les trois fichiers pour BDH+ \n\n";
    text += " à partir des " + number(analyses) + " analyses => environ " + number(lines) +
            " lignes ?\n";
    return question(Kind::Generate, std::move(text));
}

ObservatoryQuestion overwriteQuestion(std::string_view prefix, std::string_view names,
                                      std::string_view directory)
{
    std::string text = "\nLes fichiers de préfixe   ";
    text.append(prefix).append("   existent déjà ").append("\n\n");
    // The existing file names, the directory and the question each follow a blank line.
    text.append(names).append("\n\n").append(directory).append("\n\n").append(" écraser ?\n");
    return question(Kind::Overwrite, std::move(text));
}

std::string uniquenessVerdict(int duplicates)
{
    // Any positive count gives the alarm line; zero or a negative count gives the success line.
    if (duplicates > 0)
        return "\n!!! " + number(duplicates) + " doublon(s) présent(s) !!!\n\n";
    return "\n===  Test d'index réussi ===\n\n";
}

std::string directoryFailureMessage(std::string_view directory)
{
    // The directory closes the message unchanged, after a blank line, so a long path keeps a line
    // of its own.
    return "=>  impossible de créer le répertoire \n\n" + std::string(directory);
}

std::string noFlowNotice(std::string_view flowFile, std::string_view source)
{
    std::string text = " Fichier ";
    text.append(flowFile).append("\n\n").append(" il n'y a aucun débit de récupéré,\n");
    text.append(" vérifier les intitulés de colonnes NOM, Débit...\n").append(" dans ");
    text.append(source);
    return text;
}

std::string generatedMessage(std::string_view directory, const std::vector<std::string>& names)
{
    std::string text = "3 fichiers générés dans le répertoire\n\n";
    text.append(directory).append("\n\n");
    // A line break goes before each name but the first, so no extra break comes before the closing
    // line; an empty list leaves only the blank lines after the directory.
    for (size_t i = 0; i < names.size(); ++i)
        text.append(i ? "\n" : "").append(names[i]);
    text += "\n\n et le dernier copié dans le presse-papier...";
    return text;
}

} // namespace vsq::io
