#!/usr/bin/env python3
"""Builds data/examples/exemple.vsq from published analyses (Kwale County, Kenya, March 2016,
CC BY 4.0): a laboratory-style text table is written, then imported and saved by vasquels-cli
itself, and the group legends are named after the geology."""
import csv
import pathlib
import subprocess
import sys

root = pathlib.Path(__file__).resolve().parent.parent
source = root.parent / "shared" / "data" / "real" / "kwale_2016_groundwater.tsv"
cli = root / "build" / "bin" / "vasquels-cli"
out_dir = root / "data" / "examples"

groups = {"Sandstones": 1, "P": 2, "Plc": 3, "Pls": 4, "Pls-Plc": 5,
          "Kambe limestones": 6, "Spring": 7, "SW": 8}
legends = {1: "Grès (Sandstones)", 2: "P", 3: "Plc", 4: "Pls", 5: "Pls-Plc",
           6: "Calcaires de Kambe", 7: "Source", 8: "Eaux de surface"}
columns = [("Nom", "localization"), ("Libellé", "geology"), ("Date", "date"),
           ("Groupe", "geology"), ("T°C", "T_avg"), ("pH", "pH"), ("c25°C", "conductivity"),
           ("Ca", "Ca"), ("Mg", "Mg"), ("Na", "Na"), ("K", "K"), ("HCO3", "alkalinity"),
           ("Cl", "Cl"), ("SO4", "SO4"), ("NO3", "NO3"), ("F", "F"), ("TOC", "TOC"),
           ("eH", "eH"), ("O2", "DO")]


def lab(text):
    """A value rounded as a laboratory reports it."""
    v = float(text)
    if abs(v) >= 100:
        return f"{v:.1f}"
    if abs(v) >= 1:
        return f"{v:.2f}"
    return f"{v:.3f}"


rows = list(csv.DictReader(source.open(encoding="utf-8"), delimiter="\t"))
chosen = [r for r in rows if r["date"].startswith("2016-03") and "NA" not in
          (r["Ca"], r["Cl"], r["alkalinity"], r["conductivity"])][:30]
lines = ["#unit=mg/L", "Lieu : Kwale County (Kenya), campagne de mars 2016",
         "\t".join(c for c, _ in columns)]
for r in chosen:
    fields = []
    for canonical, name in columns:
        text = r[name]
        if canonical == "Groupe":
            text = str(groups.get(text, 9))
        elif canonical == "Date":
            text = text[8:10] + "/" + text[5:7] + "/" + text[0:4]
        elif canonical not in ("Nom", "Libellé") and text != "NA":
            text = lab(text)
        fields.append(text)
    lines.append("\t".join(fields))

table = out_dir / "exemple_source.txt"
table.write_bytes(("\r\n".join(lines) + "\r\n").encode("cp1252"))
vsq = out_dir / "exemple.vsq"
subprocess.run([str(cli), "convert", str(table), "-o", str(vsq)], check=True)
table.unlink()

# Name the groups in the legend table (section 2), then let the program write the file again.
text = vsq.read_bytes().decode("cp1252").split("\r\n")
start = text.index("~") + 1
for g, legend in legends.items():
    assert text[start + g].startswith(f"{g},")
    text[start + g] = f'{g},"{legend}",,'
vsq.write_bytes("\r\n".join(text).encode("cp1252"))
subprocess.run([str(cli), "convert", str(vsq), "-o", str(vsq)], check=True)
print(f"{vsq}: {len(chosen)} analyses", file=sys.stderr)
