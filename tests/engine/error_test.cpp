// Tests of the error factories: each builds its whole message from the facts, and says where.
#include "engine/error.h"

#include <gtest/gtest.h>

#include <string>

namespace vsq::engine {
namespace {

// Each factory is checked on its cause, its whole message, and the line and row it records.
TEST(Error, FactoriesWordTheirMessagesAndSayWhere)
{
    struct Case {
        const char* name;
        Error error;
        ErrorCause cause;
        const char* message;
        int line;
        int row;
    };
    // Line is set for the file errors: the given line, or 1 for a file that is not a data file.
    // Row is set only for the ionic-strength error, which names its analysis.
    const Case cases[] = {
        {"missing", Error::fileMissing("/d/a.txt"), ErrorCause::FileMissing,
         "Le fichier </d/a.txt> n'existe pas", 0, 0},
        {"data file missing", Error::dataFileMissing("/d/a b.vsq"), ErrorCause::FileMissing,
         "Le fichier </d/a b.vsq> \n n'existe pas ( problème de plusieurs caractères espace "
         "consécutifs ? )\n  ->  Tentez l'ouverture par le menu ou les boutons",
         0, 0},
        {"parameter file missing", Error::parameterFileMissing("/tmp/x/p.prm", "/tmp", "CO"),
         ErrorCause::FileMissing, "p.prm introuvable (L371)\n\ndans /tmp\n\n (CO)", 0, 0},
        {"truncated at the end", Error::truncatedSection("f.vsq", 12, "les titres", true),
         ErrorCause::TruncatedSection,
         "Le fichier <f.vsq> s'arrête avant les titres (la fin du fichier) ; le tableau garde ce "
         "qui a été lu",
         12, 0},
        {"truncated by a section end", Error::truncatedSection("f.vsq", 12, "les titres", false),
         ErrorCause::TruncatedSection,
         "Le fichier <f.vsq> s'arrête avant les titres (la ligne 12) ; le tableau garde ce qui a "
         "été lu",
         12, 0},
        {"section not ended", Error::sectionNotEnded("f.vsq", 7, "Piper"),
         ErrorCause::TruncatedSection,
         "Le fichier <f.vsq>, ligne 7 : la section Piper devrait se terminer par ~", 7, 0},
        {"not a data file", Error::notADataFile("f.txt", "n,Nom,Libellé...(2)"),
         ErrorCause::NotADataFile,
         "Le fichier f.txt semble ne pas avoir été créé avec Vasquels \n\ren première ligne, il "
         "n'y pas <n,Nom,Libellé...(2)",
         1, 0},
        {"negative ionic strength", Error::negativeIonicStrength(4, "Puits 7"),
         ErrorCause::NegativeIonicStrength,
         "La force ionique de l'analyse n° 4 (Puits 7) est négative : le calcul s'arrête à cette "
         "analyse",
         0, 4},
    };
    for (const Case& c : cases) {
        // Labels any failure below with the case's name, since all the cases share one loop.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.error.cause, c.cause);
        EXPECT_EQ(c.error.message, c.message);
        EXPECT_EQ(c.error.line, c.line);
        EXPECT_EQ(c.error.row, c.row);
    }
}

// The source table, when given, is put in front of the same message.
TEST(Error, NothingToSaveNamesTheTableItComesFromWhenGiven)
{
    const Error plain = Error::nothingToSave("out.vsq");
    const Error named = Error::nothingToSave("out.vsq", "in.vsq");
    EXPECT_EQ(plain.cause, ErrorCause::NothingToSave);
    // Assert, not expect: the checks below rely on this text being in the message.
    ASSERT_NE(plain.message.find(" (<out.vsq> n'est pas écrit)"), std::string::npos);
    EXPECT_EQ(named.message, "<in.vsq> : " + plain.message);
    // The first '<' is the one of <out.vsq>, so the message without a source holds no empty "<>"
    // ahead of it.
    EXPECT_EQ(plain.message.find('<'), plain.message.find("<out.vsq>")); // no empty source
}

} // namespace
} // namespace vsq::engine
