// Error factories: each writes its message once, complete with the facts it is given.
#include "error.h"

#include <algorithm>
#include <filesystem>

namespace vsq::engine {

Error Error::fileMissing(const std::string& file, std::string message)
{
    return {ErrorCause::FileMissing, std::move(message), file, 0};
}

Error Error::fileUnreadable(const std::string& file, const std::string& reason)
{
    return {ErrorCause::FileUnreadable, "Le fichier <" + file + "> ne peut pas être lu : " + reason,
            file, 0};
}

Error Error::fileUnwritable(const std::string& file, const std::string& reason)
{
    // A write goes to a temporary file first: a file of that name, if any, is as it was.
    std::error_code ec;
    const bool existed = std::filesystem::exists(file, ec);
    return {ErrorCause::FileUnwritable,
            "Le fichier <" + file + "> ne peut pas être écrit : " + reason +
                (existed ? " (le fichier précédent est resté intact)" : ""),
            file, 0};
}

Error Error::readOnlyTarget(const std::string& file)
{
    return {ErrorCause::ReadOnlyTarget,
            "Le fichier <" + file + "> est en lecture seule : il n'a pas été remplacé", file, 0};
}

Error Error::notADataFile(const std::string& file, std::string message)
{
    return {ErrorCause::NotADataFile, std::move(message), file, 1};
}

Error Error::truncatedSection(const std::string& file, int line, std::string message)
{
    return {ErrorCause::TruncatedSection, std::move(message), file, line};
}

Error Error::badInteger(const std::string& file, int line, const std::string& text)
{
    std::string shown = text.size() > 60 ? text.substr(0, 60) + "..." : text;
    return {ErrorCause::BadInteger,
            "Le fichier <" + file + ">, ligne " + std::to_string(line) +
                " : un nombre entier est attendu, la ligne contient <" + shown + ">",
            file, line};
}

Error Error::noHeaderLine(const std::string& file)
{
    return {ErrorCause::NoHeaderLine,
            "Le fichier <" + file +
                "> n'a pas de ligne d'intitulés : aucune ligne ne contient NOM, NAME ou SAMPLE",
            file, 0};
}

Error Error::headerWithoutTab(const std::string& file, int line, std::string message)
{
    return {ErrorCause::HeaderWithoutTab, std::move(message), file, line};
}

Error Error::unknownUnit(const std::string& file, const std::string& found)
{
    std::string message = "Le fichier <" + file + "> ";
    message += found.empty() ? "n'indique pas son unité (ligne #unit=)"
                             : "indique une unité inconnue <" + found + ">";
    message += " : choisir l'unité des ions parmi mg/L, meq/L et mmol/L";
    return {ErrorCause::UnknownUnit, std::move(message), file, 0};
}

Error Error::unknownUnit(const std::string& file, const std::string& found,
                         const std::vector<std::string>& columns)
{
    Error error = unknownUnit(file, found);
    if (columns.empty())
        return error;
    error.message += " (colonnes sans unité : ";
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
    return {ErrorCause::ImportCancelled, "Importation de <" + file + "> annulée", file, 0};
}

Error Error::tableTooLarge(const std::string& file, const std::string& what)
{
    return {ErrorCause::TableTooLarge, "Le fichier <" + file + "> est trop grand : " + what, file,
            0};
}

Error Error::notATable(const std::string& file, const std::string& reason)
{
    return {ErrorCause::NotATable, "Le fichier <" + file + "> : " + reason, file, 0};
}

Error Error::nothingToSave(const std::string& file, std::string message)
{
    return {ErrorCause::NothingToSave, std::move(message) + " (<" + file + "> n'est pas écrit)",
            file, 0};
}

Error Error::languageFileMissing(const std::string& file)
{
    return {ErrorCause::FileMissing, "fichier langage <" + file + "> introuvable", file, 0};
}

} // namespace vsq::engine
