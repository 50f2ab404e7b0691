#!/usr/bin/env python3
"""The same conversion as jconv5.exe, written with Python's csv and struct
modules, as a yardstick for the benchmark (compare.sh).

  convert.py 1 INPUT.csv OUTPUT.pdb PALMNAME IFO
  convert.py 2 INPUT.pdb OUTPUT.csv [IFO]
"""
import csv
import datetime
import io
import os
import re
import struct
import sys
import time

TYPES = {"string": 1, "boolean": 2, "date": 4, "integer": 8, "float": 16, "time": 32}
INTEGER = re.compile(r"[+-]?[0-9]+\Z")
FLOAT = re.compile(r"[+-]?([0-9]+\.?[0-9]*|\.[0-9]+)([eE][+-]?[0-9]+)?\Z")
TIME = re.compile(r"([0-9]{2}):([0-9]{2})(?::([0-9]{2}))?\Z")
DATE = re.compile(r"[0-9]{4}-[0-9]{2}-[0-9]{2}\Z")
BOOLEAN = {"1": "1", "true": "1", "yes": "1", "0": "0", "false": "0", "no": "0"}


def stored(kind, value):
    """The stored form of a value (as written, booleans as 1 or 0), or None
    when it does not fit its type."""
    if value == "" or kind == 1:
        return value
    if kind == 8:
        if INTEGER.match(value) and -2**31 <= int(value) < 2**31:
            return value
    elif kind == 16:
        if FLOAT.match(value):
            return value
    elif kind == 2:
        return BOOLEAN.get(value.lower())
    elif kind == 4:
        if DATE.match(value):
            try:
                if datetime.date(int(value[:4]), int(value[5:7]), int(value[8:])):
                    return value
            except ValueError:
                return None
    elif kind == 32:
        m = TIME.match(value)
        if m and int(m.group(1)) < 24 and int(m.group(2)) < 60 and int(m.group(3) or 0) < 60:
            return value
    return None


def read_text(path):
    """The file's text: UTF-8 when it is, otherwise Windows-1252."""
    with open(path, "rb") as f:
        data = f.read()
    try:
        return data.decode("utf-8-sig")
    except UnicodeDecodeError:
        return data.decode("cp1252")


def separator(text):
    """A comma, unless the header holds none outside quotes and holds ; or a tab."""
    quoted, other = False, None
    for c in text:
        if c == '"':
            quoted = not quoted
        elif quoted:
            continue
        elif c == ",":
            return ","
        elif c in ";\t" and other is None:
            other = c
        elif c in "\r\n":
            break
    return other or ","


def csv_to_pdb(source, target, palm_name, ifo):
    fields = []
    if os.path.exists(ifo):
        with open(ifo, encoding="utf-8-sig", newline="") as f:
            for row in csv.reader(line for line in f if line.strip() and not line.startswith("#")):
                fields.append((row[0], TYPES[row[1].strip()], int(row[2]) if len(row) > 2 else 80))
    problems = []
    records = []
    text = read_text(source)
    reader = csv.reader(io.StringIO(text, newline=""), delimiter=separator(text))
    header = next(reader)
    if not fields:
        fields = [(name, 1, 80) for name in header]
    kinds = [kind for _, kind, _ in fields]
    for row in reader:
        if not row:
            continue
        if len(row) != len(kinds):
            problems.append("line %d: %d values, expected %d" % (reader.line_num, len(row), len(kinds)))
            continue
        table, data = [], []
        for kind, value in zip(kinds, row):
            value = stored(kind, value)
            if value is None:
                problems.append("line %d: a value does not fit" % reader.line_num)
                value = ""
            encoded = value.encode("cp1252")
            table.append(len(encoded) + 1)
            data.append(encoded)
        records.append(struct.pack(">%dH" % len(table), *table) + b"\0".join(data) + b"\0")
    if problems:
        sys.exit("\n".join(problems[:100]))
    app_info = b"".join(name.encode("cp1252").ljust(21, b"\0") for name, _, _ in fields)
    app_info = app_info.ljust(50 * 21, b"\0")
    app_info += struct.pack(">50H", *([k for _, k, _ in fields] + [1] * (50 - len(fields))))
    app_info += struct.pack(">HH", len(fields), 576)
    app_info += struct.pack(">51H", *([w for _, _, w in fields] + [80] * (51 - len(fields))))
    app_info += bytes(450)
    now = int(time.time()) + 2082844800
    app_info_at = 78 + 8 * len(records) + 2
    header = struct.pack(">32sHHIIIIII4s4sIIH", palm_name.encode("cp1252"), 8, 0, now, now, 0, 0,
                         app_info_at, 0, b"JfD5", b"JFi5", len(records) + 1, 0, len(records))
    entries = []
    offset = app_info_at + len(app_info)
    for i, record in enumerate(records):
        entries.append(struct.pack(">IB3s", offset, 0, (i + 1).to_bytes(3, "big")))
        offset += len(record)
    with open(target + ".part", "wb") as f:
        f.write(header + b"".join(entries) + b"\0\0" + app_info + b"".join(records))
    os.replace(target + ".part", target)


def pdb_to_csv(source, target, ifo):
    with open(source, "rb") as f:
        data = f.read()
    count, = struct.unpack_from(">H", data, 76)
    app_info_at, = struct.unpack_from(">I", data, 52)
    offsets = [struct.unpack_from(">I", data, 78 + 8 * i)[0] for i in range(count)] + [len(data)]
    nfields, = struct.unpack_from(">H", data, app_info_at + 1150)
    kinds = struct.unpack_from(">%dH" % nfields, data, app_info_at + 1050)
    widths = struct.unpack_from(">%dH" % nfields, data, app_info_at + 1154)
    names = [data[app_info_at + 21 * i:app_info_at + 21 * i + 21].split(b"\0")[0].decode("cp1252")
             for i in range(nfields)]
    out = io.StringIO()
    writer = csv.writer(out, lineterminator="\r\n")
    writer.writerow(names)
    for i in range(count):
        record = data[offsets[i]:offsets[i + 1]]
        lengths = struct.unpack_from(">%dH" % nfields, record)
        pos, row = 2 * nfields, []
        for kind, length in zip(kinds, lengths):
            value = record[pos:pos + length - 1].decode("cp1252")
            row.append(stored(kind, value) if kind != 2 else value)
            pos += length
        writer.writerow(row)
    with open(target + ".part", "w", encoding="utf-8", newline="") as f:
        f.write(out.getvalue())
    os.replace(target + ".part", target)
    if ifo:
        names_of = {v: k for k, v in TYPES.items()}
        lines = io.StringIO()
        description = csv.writer(lines, lineterminator="\r\n")
        for name, kind, width in zip(names, kinds, widths):
            description.writerow([name, names_of.get(kind, "string"), width])
        with open(ifo, "w", encoding="utf-8", newline="") as f:
            f.write("# name,type,width\r\n" + lines.getvalue())


def main(args):
    if len(args) == 5 and args[0] == "1":
        csv_to_pdb(args[1], args[2], args[3], args[4])
    elif len(args) in (3, 4) and args[0] == "2":
        pdb_to_csv(args[1], args[2], args[3] if len(args) == 4 else None)
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main(sys.argv[1:])
