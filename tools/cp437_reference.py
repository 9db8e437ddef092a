#!/usr/bin/env python3
"""Writes tests/cp437_upper.txt: the character of every byte 80h..FFh in
code page 437, as Python's own cp437 codec decodes it, so that the glyph
table is checked against a reference written elsewhere.

    tools/cp437_reference.py [FIXTURE]
"""
import sys
from pathlib import Path

fixture = Path(sys.argv[1]) if len(sys.argv) > 1 else Path(__file__).parent.parent / "tests" / "cp437_upper.txt"
lines = [
    "# Code page 437, 80h..FFh: each byte and the Unicode code point Python's",
    "# cp437 codec decodes it to. Written by tools/cp437_reference.py.",
]
for byte in range(0x80, 0x100):
    lines.append(f"{byte:02X} {ord(bytes([byte]).decode('cp437')):04X}")
fixture.write_text("\n".join(lines) + "\n")
