#!/usr/bin/env python3
"""Writes the import target's seeds: tables as spreadsheets and measuring programs export them,
a few hundred lines each and at most 64 KB (the target's -max_len), with the things such files
hold besides numbers: byte-order marks, quoted fields, thousands separators, decimal commas,
units and title lines, error cells, empty cells, ragged and blank rows, every kind of line end,
and more Y columns than can become series. The same files come out on every run.

    fuzz/make_import_seeds.py [FOLDER]   # default: fuzz/corpus/import
"""
import math
import os
import random
import sys

MAX_BYTES = 64 * 1024


def write(folder, name, text, newline="\r\n", bom=False, encoding="utf-8"):
    data = text.replace("\n", newline).encode(encoding)
    if bom:
        data = b"\xef\xbb\xbf" + data
    assert len(data) <= MAX_BYTES, (name, len(data))
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


def us_logger(rng):
    # A data logger exported by a US spreadsheet: a BOM, a quoted title, dates and times,
    # thousands separators inside quotes, a few empty and error cells, a total at the end.
    lines = ['"Station 7 - hourly readings"', "",
             "Date,Time,Elapsed (h),Temperature (\u00b0F),Humidity (%),Pressure (hPa),Flow"]
    for i in range(320):
        day = 1 + i // 24
        temp = 61.5 + 9 * math.sin(i / 24 * 2 * math.pi) + rng.uniform(-0.8, 0.8)
        hum = 55 - 20 * math.sin(i / 24 * 2 * math.pi) + rng.uniform(-2, 2)
        pres = 1013.2 + 4 * math.sin(i / 90) + rng.uniform(-0.3, 0.3)
        flow = 1000 + 800 * rng.random()
        flow_text = '"{:,.1f}"'.format(flow) if flow >= 1000 else "{:.1f}".format(flow)
        cells = ["03/{:02d}/2023".format(day), "{:02d}:00".format(i % 24), str(i),
                 "{:.2f}".format(temp), "{:.1f}".format(hum), "{:.2f}".format(pres), flow_text]
        if i % 47 == 13:
            cells[4] = ""
        if i % 61 == 30:
            cells[5] = "#N/A"
        lines.append(",".join(cells))
    lines.append("Total,,,,,,")
    return "\n".join(lines) + "\n"


def german_series(rng):
    # A German spreadsheet: semicolons, decimal commas, a title and a units line, trailing empty
    # columns that the sheet exported all the same.
    lines = ["Messreihe 12;;;;;", "Probe;Zeit;Spannung;Strom;Leistung;", ";s;V;mA;mW;"]
    for i in range(400):
        t = i * 0.25
        u = 12 * math.exp(-t / 40) + rng.uniform(-0.01, 0.01)
        a = 350 * math.exp(-t / 40) + rng.uniform(-0.5, 0.5)
        p = u * a
        row = [str(i + 1), "{:.2f}".format(t), "{:.4f}".format(u), "{:.3f}".format(a),
               "{:.1f}".format(p), ""]
        lines.append(";".join(c.replace(".", ",") for c in row) + ";;")
    return "\n".join(lines) + "\n"


def tab_scientific(rng):
    # A measuring program's tab-separated export: scientific notation, negative values, a
    # spreadsheet's error cells and the odd empty line between blocks.
    lines = ["# exported by the spectrum analyser", "frequency\tamplitude\tphase\tnoise"]
    for i in range(360):
        f = 10 ** (1 + i / 90)
        amp = 1 / math.sqrt(1 + (f / 1000) ** 2)
        phase = -math.degrees(math.atan(f / 1000))
        noise = rng.gauss(0, 1e-4)
        cells = ["{:.6E}".format(f), "{:.9e}".format(amp), "{:.4f}".format(phase),
                 "{:.3E}".format(noise)]
        if i % 97 == 50:
            cells[2] = "#DIV/0!"
        lines.append("\t".join(cells))
        if i % 120 == 119:
            lines.append("")
    return "\n".join(lines) + "\n"


def wide_sensors(rng):
    # Thirty sensors: more Y columns than there can be series.
    columns = 30
    lines = ["t," + ",".join("sensor {}".format(k + 1) for k in range(columns))]
    for i in range(300):
        cells = ["{:.1f}".format(i * 0.5)]
        for k in range(columns):
            cells.append("{:.3f}".format(20 + k + math.sin(i / (5 + k)) + rng.uniform(-0.05, 0.05)))
        lines.append(",".join(cells))
    return "\n".join(lines) + "\n"


def quoted_everything(rng):
    # Every field in quotes, as some programs write them; quotes doubled inside a title,
    # decimal commas inside quotes, LF line ends and ragged rows.
    lines = ['"Run";"Load ""nominal""";"Deflection, mm";"Remark"']
    for i in range(350):
        load = i * 12.5
        defl = load / 2100 + rng.uniform(-0.002, 0.002)
        remark = rng.choice(["", "ok", "re-measured", "crack; see photo", ""])
        row = ['"{}"'.format(i + 1), '"{:.1f}"'.format(load).replace(".", ","),
               '"{:.4f}"'.format(defl).replace(".", ",")]
        if i % 13 != 0:
            row.append('"{}"'.format(remark))
        lines.append(";".join(row))
    return "\n".join(lines) + "\n"


def aligned_columns(rng):
    # A report printed in aligned columns with blanks, a heading, a rule and a footer.
    lines = ["   Year    Sales     Costs    Margin", "  -----  --------  --------  -------"]
    for i in range(420):
        year = 1700 + i * 0.75
        sales = 1500 + 40 * i + rng.uniform(-200, 200)
        costs = sales * rng.uniform(0.6, 0.9)
        lines.append("{:7.2f}  {:8.1f}  {:8.1f}  {:7.3f}".format(year, sales, costs,
                                                                   (sales - costs) / sales))
    lines.append("  end of report")
    return "\n".join(lines) + "\n"


def old_mac(rng):
    # Lone CR line ends, as old spreadsheets wrote them, with blank lines at the end.
    lines = ["x,y"]
    for i in range(500):
        x = i / 10
        lines.append("{:g},{:g}".format(x, round(math.sin(x) * x + rng.uniform(-0.1, 0.1), 5)))
    return "\n".join(lines) + "\n\n\n"


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "corpus", "import")
    os.makedirs(folder, exist_ok=True)
    rng = random.Random(20240618)
    write(folder, "sheet-us-logger.csv", us_logger(rng), bom=True)
    write(folder, "sheet-german-series.csv", german_series(rng))
    write(folder, "analyser-scientific.tsv", tab_scientific(rng))
    write(folder, "wide-thirty-sensors.csv", wide_sensors(rng))
    write(folder, "quoted-everything.csv", quoted_everything(rng), newline="\n")
    write(folder, "aligned-report.txt", aligned_columns(rng))
    write(folder, "old-mac-cr.csv", old_mac(rng), newline="\r")


if __name__ == "__main__":
    main()
