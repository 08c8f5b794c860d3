// Error factories: each writes its message once, complete with the facts it is given.
#include "error.h"

#include "message.h"

#include <algorithm>
#include <filesystem>

namespace vsq::engine {

namespace {

// Every factory builds its Error here; line and row stay 0 when the factory has no such fact.
Error make(ErrorCause cause, std::string message, std::string file, int line = 0, int row = 0)
{
    Error error;
    error.cause = cause;
    error.message = std::move(message);
    error.file = std::move(file);
    error.line = line;
    error.row = row;
    return error;
}

} // namespace

Error Error::fileMissing(const std::string& file)
{
    return make(ErrorCause::FileMissing, "Le fichier <" + file + "> n'existe pas", file);
}

Error Error::dataFileMissing(const std::string& file)
{
    // Same cause as fileMissing, with a longer text for a data file: a hint about consecutive
    // spaces in the name and a pointer to the menu or buttons.
    return make(ErrorCause::FileMissing,
                "Le fichier <" + file + "> " + "\n" +
                    " n'existe pas ( problème de plusieurs caractères espace consécutifs ? )" +
                    "\n" + "  ->  Tentez l'ouverture par le menu ou les boutons",
                file);
}

Error Error::parameterFileMissing(const std::string& file, const std::string& directory,
                                  std::string_view key)
{
    // Only the file name part is shown; the directory follows on its own line, then the key in
    // parentheses.
    std::string message = std::filesystem::path(file).filename().string();
    message.append(" introuvable (L371)\n\ndans ").append(directory);
    message.append("\n\n (").append(key).append(")");
    return make(ErrorCause::FileMissing, std::move(message), file);
}

Error Error::fileUnreadable(const std::string& file, const std::string& reason)
{
    return make(ErrorCause::FileUnreadable,
                "Le fichier <" + file + "> ne peut pas être lu : " + reason, file);
}

Error Error::programFailed(const std::string& program, const std::string& message)
{
    // The message is used as given, and the program name goes in the file field.
    return make(ErrorCause::ProgramFailed, message, program);
}

Error Error::fileUnwritable(const std::string& file, const std::string& reason)
{
    // A write goes to a temporary file first: a file of that name, if any, is as it was.
    std::error_code ec;
    // The error_code overload reports a failed check as not existing instead of throwing. The note
    // is added only if a file of that name exists when the error is built.
    const bool existed = std::filesystem::exists(file, ec);
    return make(ErrorCause::FileUnwritable,
                "Le fichier <" + file + "> ne peut pas être écrit : " + reason +
                    (existed ? " (le fichier précédent est resté intact)" : ""),
                file);
}

Error Error::readOnlyTarget(const std::string& file)
{
    return make(ErrorCause::ReadOnlyTarget,
                "Le fichier <" + file + "> est en lecture seule : il n'a pas été remplacé", file);
}

Error Error::notADataFile(const std::string& file, std::string_view expectedStart)
{
    return make(ErrorCause::NotADataFile,
                "Le fichier " + file + " semble ne pas avoir été créé avec Vasquels " + "\n\r" +
                    "en première ligne, il n'y pas <" + std::string(expectedStart),
                file, 1);
}

Error Error::truncatedSection(const std::string& file, int line, const std::string& what,
                              bool atEndOfFile)
{
    // At end of file the text says "la fin du fichier" instead of a line number, but the number is
    // still stored in the error.
    const std::string where =
        atEndOfFile ? "la fin du fichier" : "la ligne " + std::to_string(line);
    return make(ErrorCause::TruncatedSection,
                "Le fichier <" + file + "> s'arrête avant " + what + " (" + where +
                    ") ; le tableau garde ce qui a été lu",
                file, line);
}

Error Error::sectionNotEnded(const std::string& file, int line, const std::string& section)
{
    return make(ErrorCause::TruncatedSection,
                "Le fichier <" + file + ">, ligne " + std::to_string(line) + " : la section " +
                    section + " devrait se terminer par ~",
                file, line);
}

Error Error::badInteger(const std::string& file, int line, const std::string& text)
{
    // The shown text is cut at 60 bytes plus "...": a 100-byte line shows its first 60.
    std::string shown = text.size() > 60 ? text.substr(0, 60) + "..." : text;
    return make(ErrorCause::BadInteger,
                "Le fichier <" + file + ">, ligne " + std::to_string(line) +
                    " : un nombre entier est attendu, la ligne contient <" + shown + ">",
                file, line);
}

Error Error::noHeaderLine(const std::string& file)
{
    return make(ErrorCause::NoHeaderLine,
                "Le fichier <" + file +
                    "> n'a pas de ligne d'intitulés : aucune ligne ne contient NOM, NAME ou SAMPLE",
                file);
}

Error Error::headerWithoutTab(const std::string& file, int line, const std::string& lineText)
{
    Message message;
    // The message is assembled from language texts 982, 983, 392 and 983 again, with the file, the
    // quoted line and its number inserted; render() gives the final text.
    message.text(982) << " " << file << "\r";
    message.text(983) << "\n"
                      << "<" << lineText << ">  sur " << line << "  ";
    message.text(392);
    message.text(983);
    return make(ErrorCause::HeaderWithoutTab, message.render(), file, line);
}

Error Error::unknownUnit(const std::string& file, const std::string& found)
{
    std::string message = "Le fichier <" + file + "> ";
    // An empty found means the file gave no unit at all; otherwise the unknown unit is quoted.
    message += found.empty() ? "n'indique pas son unité (ligne #unit=)"
                             : "indique une unité inconnue <" + found + ">";
    message += " : choisir l'unité des ions parmi mg/L, meq/L et mmol/L";
    return make(ErrorCause::UnknownUnit, std::move(message), file);
}

Error Error::unknownUnit(const std::string& file, const std::string& found,
                         const std::vector<std::string>& columns)
{
    Error error = unknownUnit(file, found);
    if (columns.empty())
        return error;
    error.message += " (colonnes sans unité : ";
    // At most 12 column names are listed: with 15 columns, the first 12 appear followed by " ...".
    const size_t shown = std::min<size_t>(columns.size(), 12);
    for (size_t i = 0; i < shown; ++i)
        error.message += (i ? ", " : "") + columns[i];
    if (columns.size() > shown)
        error.message += " ...";
    error.message += ")";
    return error;
}

Error Error::importCancelled(const std::string& file)
{
    return make(ErrorCause::ImportCancelled, "Importation de <" + file + "> annulée", file);
}

Error Error::tableTooLarge(const std::string& file, const std::string& what)
{
    return make(ErrorCause::TableTooLarge, "Le fichier <" + file + "> est trop grand : " + what,
                file);
}

Error Error::notATable(const std::string& file, const std::string& reason)
{
    return make(ErrorCause::NotATable, "Le fichier <" + file + "> : " + reason, file);
}

Error Error::nothingToSave(const std::string& file, const std::string& source)
{
    // With no source given, the message starts directly with language text 177.
    const std::string from = source.empty() ? std::string() : "<" + source + "> : ";
    return make(ErrorCause::NothingToSave,
                from + Message().text(177).render() + " (<" + file + "> n'est pas écrit)", file);
}

Error Error::languageFileMissing(const std::string& file)
{
    return make(ErrorCause::FileMissing, "fichier langage <" + file + "> introuvable", file);
}

Error Error::negativeIonicStrength(int row, std::string_view name)
{
    // No file applies here; the analysis number is stored in the error's row field.
    return make(ErrorCause::NegativeIonicStrength,
                "La force ionique de l'analyse n° " + std::to_string(row) + " (" +
                    std::string(name) + ") est négative : le calcul s'arrête à cette analyse",
                std::string(), 0, row);
}

Error Error::settingsIncomplete(const std::string& file, const std::vector<std::string>& keys)
{
    std::string list;
    // Each key is quoted and the keys are joined with commas. "la clé" is used for exactly one key
    // and "les clés" otherwise, zero keys included.
    for (const std::string& key : keys)
        list += (list.empty() ? "" : ", ") + ("\"" + key + "\"");
    return make(ErrorCause::SettingsIncomplete,
                "Le fichier <" + file + "> n'a pas " +
                    (keys.size() == 1 ? "la clé " : "les clés ") + list +
                    " (une ligne « clé = valeur » pour chacune)",
                file);
}

Error Error::markerMissing(const std::string& file, std::string_view marker)
{
    std::string message = " le repère <";
    message.append(marker).append("> n'a pas éte trouvé dans le fichier ");
    message.append("\n\n").append(file).append("\n\n").append("  Veuillez corriger...");
    return make(ErrorCause::MarkerMissing, std::move(message), file);
}

Error Error::unsafeValues(const std::string& file, const std::vector<std::string>& cells)
{
    // Each offending value is listed on its own indented line after the explanation.
    std::string message = "<" + file +
                           "> n'est pas écrit : un « ; » ou un saut de ligne dans une valeur "
                           "décalerait les colonnes du fichier. Valeurs à corriger :";
    for (const std::string& cell : cells)
        message += "\n  " + cell;
    return make(ErrorCause::UnsafeValue, std::move(message), file);
}

Error Error::unknownColumn(std::string_view name)
{
    // {} leaves the file field empty, because a column name is not tied to a file.
    return make(ErrorCause::UnknownColumn,
                "la colonne <" + std::string(name) + "> n'existe pas dans le tableau", {});
}

Error Error::invalidParameter(const std::string& message)
{
    return make(ErrorCause::InvalidParameter, message, {});
}

} // namespace vsq::engine
