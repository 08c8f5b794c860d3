#!/usr/bin/env python3
"""Writes the four standard language files data/Vasquel_lng.{fr,en,de,es}.txt from the one
table data/language/texts.tsv (UTF-8).

Each file holds the texts 1 to the last number of the table (at least 1078) in order, line k being "k <text>", in Windows-1252 with
CR LF line ends; a number the table lacks gets a neutral text ("Texte 345").

The program trims every line of a language file, so a space at the end of a text would be
lost: such trailing spaces are written as no-break spaces (0xA0), which survive the trim and
show as spaces. Leading spaces survive as they are (the text is everything after the first
space of the line).

Usage: make_language_files.py [--check]
  --check  writes nothing; exits 1 when a file differs from what the table gives.
"""
import csv
import pathlib
import sys

FIRST_LAST_NUMBER = 1078  # the texts the program always had; later ones follow them
LANGUAGES = ("fr", "en", "de", "es")
NEUTRAL = {"fr": "Texte {}", "en": "Text {}", "de": "Text {}", "es": "Texto {}"}
NO_BREAK_SPACE = "\u00a0"

root = pathlib.Path(__file__).resolve().parent.parent
table_path = root / "data" / "language" / "texts.tsv"


def fail(message):
    sys.exit(f"{table_path}: {message}")


def read_table():
    """{number: {language: text}} from the table; stops at the first faulty row."""
    with open(table_path, encoding="utf-8", newline="") as f:
        lines = [line for line in f if not line.startswith("#")]
    rows = list(csv.reader(lines, delimiter="\t", quotechar='"'))
    header, body = rows[0], rows[1:]
    expected = ["number", *LANGUAGES, "use"]
    if header != expected:
        fail(f"header {header}, expected {expected}")
    texts = {}
    for row in body:
        if len(row) != len(expected):
            fail(f"row {row[:1]} has {len(row)} cells, expected {len(expected)}")
        number = int(row[0])
        if number < 1:
            fail(f"number {number} below 1")
        if number in texts:
            fail(f"number {number} appears twice")
        if not row[-1].strip():
            fail(f"number {number} does not say where it is used")
        entry = dict(zip(LANGUAGES, row[1:1 + len(LANGUAGES)]))
        for language, text in entry.items():
            if not text.strip():
                fail(f"number {number} has no {language} text")
            if any(c in text for c in "\t\r\n"):
                fail(f"number {number} ({language}) holds a tab or a line end")
            try:
                text.encode("cp1252")
            except UnicodeEncodeError as error:
                fail(f"number {number} ({language}): {error.object[error.start:error.end]!r}"
                     " is not in code page 1252")
        texts[number] = entry
    return texts


def file_text(text):
    """The text as the file carries it: trailing spaces become no-break spaces."""
    body = text.rstrip(" ")
    return body + NO_BREAK_SPACE * (len(text) - len(body))


def last_number(texts):
    return max([FIRST_LAST_NUMBER, *texts])


def file_bytes(texts, language):
    lines = []
    for number in range(1, last_number(texts) + 1):
        entry = texts.get(number)
        text = entry[language] if entry else NEUTRAL[language].format(number)
        lines.append(f"{number} {file_text(text)}\r\n")
    return "".join(lines).encode("cp1252")


def main():
    check = "--check" in sys.argv[1:]
    texts = read_table()
    stale = []
    for language in LANGUAGES:
        path = root / "data" / f"Vasquel_lng.{language}.txt"
        data = file_bytes(texts, language)
        if check:
            if not path.exists() or path.read_bytes() != data:
                stale.append(path.name)
        else:
            path.write_bytes(data)
    if stale:
        sys.exit("out of date: " + ", ".join(stale))
    if not check:
        print(f"{len(texts)} texts from {table_path.name}, {last_number(texts)} lines per file")


if __name__ == "__main__":
    main()
