// The delivery settings "zozUzodi.ini": reading with the parameter-file rules, missing keys,
// writing in the program's code page.
#include "io/export/observatory_settings.h"

#include "io/codepage/code_page.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <string>

namespace vsq::io {
namespace {

using engine::ErrorCause;
using test::readBytes;
using test::TempDir;

// Values with a space inside the directory name and several addresses separated by blanks.
ObservatorySettings example()
{
    ObservatorySettings s;
    s.formattingWorkbook = "formatage_2015-2016.xlsx";
    s.outputPrefix = "BDH_20152016";
    s.outputDirectory = "/data/livraisons BDH";
    s.contributors = "a.durand@exemple.fr";
    s.validators = "b.martin@exemple.fr c.petit@exemple.fr";
    s.site = "Fontaine de Vaucluse";
    return s;
}

// Six "key = value" lines, one space on each side of "=", each ending with CR LF, in a fixed key
// order.
TEST(ObservatorySettings, WrittenAsSixLinesInTheKeysOrder)
{
    TempDir dir;
    const auto path = dir / "zozUzodi.ini";
    ASSERT_TRUE(writeObservatorySettings(path, example()).has_value());
    EXPECT_EQ(readBytes(path), "fichier de description = formatage_2015-2016.xlsx\r\n"
                               "nom du fichier de sortie CSV = BDH_20152016\r\n"
                               "repertoire de sortie = /data/livraisons BDH\r\n"
                               "mail contributeur(s) = a.durand@exemple.fr\r\n"
                               "mail validateur(s) = b.martin@exemple.fr c.petit@exemple.fr\r\n"
                               "site NAME = Fontaine de Vaucluse\r\n");
}

TEST(ObservatorySettings, ReadsBackWhatWasWrittenEvenTwice)
{
    TempDir dir;
    const auto path = dir / "zozUzodi.ini";
    ObservatorySettings s = example();
    // The reader drops only the one space that the writer adds after "=", so two inner spaces and
    // an accent survive.
    s.site = "Source  de l'Hôpital"; // two spaces inside, an accent
    ASSERT_TRUE(writeObservatorySettings(path, s).has_value());
    auto once = readObservatorySettings(path);
    ASSERT_TRUE(once.has_value()) << once.error().message;
    EXPECT_EQ(*once, s);
    ASSERT_TRUE(writeObservatorySettings(path, *once).has_value());
    auto twice = readObservatorySettings(path);
    ASSERT_TRUE(twice.has_value());
    // Writing and reading a second time gives the same settings.
    EXPECT_EQ(*twice, s); // no space gained at each save
}

TEST(ObservatorySettings, WrittenInWindows1252)
{
    TempDir dir;
    const auto path = dir / "zozUzodi.ini";
    ObservatorySettings s = example();
    s.site = "Hôpital";
    ASSERT_TRUE(writeObservatorySettings(path, s).has_value());
    const std::string bytes = readBytes(path);
    // "ô" is stored as the single Windows-1252 byte F4.
    EXPECT_NE(bytes.find("site NAME = H\xF4pital\r\n"), std::string::npos);
}

TEST(ObservatorySettings, LineBreakInAValueStaysOnItsLine)
{
    TempDir dir;
    const auto path = dir / "zozUzodi.ini";
    ObservatorySettings s = example();
    // The writer turns a line break inside a value into a space, so the following key keeps its
    // own line.
    s.contributors = "a@x.fr\nb@y.fr";
    ASSERT_TRUE(writeObservatorySettings(path, s).has_value());
    auto read = readObservatorySettings(path);
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->contributors, "a@x.fr b@y.fr");
    EXPECT_EQ(read->validators, s.validators);
}

TEST(ObservatorySettings, ReadsAUserFileWithCommentsAndOtherSpacing)
{
    TempDir dir;
    // A line starting with an apostrophe is a comment. Keys may come in any order, with or without
    // spaces around "=", and a value may be empty.
    const auto path = dir.write("zozUzodi.ini", "'livraison BDH+\r\n"
                                                "site NAME = Lez\r\n"
                                                "fichier de description=format.xlsx\r\n"
                                                "nom du fichier de sortie CSV = P_2015\r\n"
                                                "repertoire de sortie =  out\r\n"
                                                "mail contributeur(s) = \r\n"
                                                "mail validateur(s) = v@x.fr\r\n");
    auto s = readObservatorySettings(path);
    ASSERT_TRUE(s.has_value()) << s.error().message;
    EXPECT_EQ(s->site, "Lez");
    EXPECT_EQ(s->formattingWorkbook, "format.xlsx");
    EXPECT_EQ(s->outputDirectory, " out"); // the value's own space is kept
    EXPECT_EQ(s->contributors, "");
    EXPECT_EQ(s->validators, "v@x.fr");
}

TEST(ObservatorySettings, MissingKeysAreAllNamed)
{
    TempDir dir;
    const auto path = dir.write("zozUzodi.ini", "fichier de description = f.xlsx\r\n"
                                                "repertoire de sortie = out\r\n"
                                                "mail validateur(s) = v@x.fr\r\n");
    // Reading fails with SettingsIncomplete when keys are missing.
    auto s = readObservatorySettings(path);
    ASSERT_FALSE(s.has_value());
    EXPECT_EQ(s.error().cause, ErrorCause::SettingsIncomplete);
    const std::string& message = s.error().message;
    // All three missing keys are named in one message.
    for (const char* key : {"nom du fichier de sortie CSV", "mail contributeur(s)", "site NAME"})
        EXPECT_NE(message.find(key), std::string::npos) << key << " in " << message;
    // The key that is present does not appear followed by a double quote in the message.
    EXPECT_EQ(message.find("fichier de description\""), std::string::npos);
}

TEST(ObservatorySettings, MissingFileNamesItsDirectory)
{
    TempDir dir;
    // A missing settings file gives FileMissing. The message names the directory that was
    // searched, not the full path.
    auto s = readObservatorySettings(dir / "zozUzodi.ini");
    ASSERT_FALSE(s.has_value());
    EXPECT_EQ(s.error().cause, ErrorCause::FileMissing);
    EXPECT_EQ(s.error().message,
              " fichier zozUzodi.ini  impossible à trouver\n\n dans " + dir.path().string());
}

} // namespace
} // namespace vsq::io
