#!/usr/bin/env python3
"""Fills the seed folders of the fuzz targets: copies of the test fixtures, and for the
readers whose tests build their input in code, a few small files written here byte by byte.
Run from this folder."""
import glob, os, shutil, struct

here = os.path.dirname(os.path.abspath(__file__))
root = os.path.normpath(os.path.join(here, "..", ".."))

def copy(pattern, target):
    os.makedirs(os.path.join(here, target), exist_ok=True)
    for f in sorted(glob.glob(os.path.join(root, pattern))):
        shutil.copy(f, os.path.join(here, target, os.path.basename(f)))

def write(target, name, data):
    os.makedirs(os.path.join(here, target), exist_ok=True)
    with open(os.path.join(here, target, name), "wb") as f:
        f.write(data)

copy("tests/fixtures/documents/*.v*", "document")
copy("tests/fixtures/documents/*.tsy", "document")
for pattern in ("tests/fixtures/documents/*.v*", "tests/fixtures/documents/*.tsy", "data/Templates/*.vlt"):
    copy(pattern, "docdraw")
copy("tests/fixtures/rtf/*.rtf", "rtf")
copy("tests/fixtures/layouts/*.xml", "layout")
copy("data/*.sil", "language")
copy("data/Presets.ini", "presets")

# Audio tags: an MP3 ending in an ID3 version 1 tag, and a WMA header with its file and
# stream properties, a content description and an extended content description.
tag = b"TAG" + b"Song title".ljust(30, b"\0") + b"Artist".ljust(30, b" ") + b"Album".ljust(30, b"\0") \
    + b"2001" + b"Comment".ljust(30, b"\0") + b"\x05"
write("audiotags", "tagged.mp3", b"\xff\xfb\x90\x00" + b"\0" * 60 + tag)

def guid(h): return bytes.fromhex(h)
def obj(g, payload): return g + struct.pack("<Q", 24 + len(payload)) + payload
def utf16(s): return (s + "\0").encode("utf-16-le")
HEADER = guid("3026B2758E66CF11A6D900AA0062CE6C")
FILEPROPS = guid("A1DCAB8C47A9CF118EE400C00C205365")
STREAMPROPS = guid("9107DCB7B7A9CF118EE600C00C205365")
CONTENT = guid("3326B2758E66CF11A6D900AA0062CE6C")
EXTCONTENT = guid("40A4D0D207E3D21197F000A0C95EA850")
AUDIO = guid("409E69F84D5BCF11A8FD00805F5C442B")
fileprops = obj(FILEPROPS, b"\0" * 76 + struct.pack("<I", 128000))
stream = obj(STREAMPROPS, AUDIO + b"\0" * 16 + struct.pack("<QIIHI", 0, 18, 0, 1, 0)
             + struct.pack("<HHIIHHH", 0x161, 2, 44100, 16000, 2, 16, 0))
strings = [utf16(s) for s in ("Title", "Author", "", "", "")]
content = obj(CONTENT, b"".join(struct.pack("<H", len(s)) for s in strings) + b"".join(strings))
def ext(name, kind, value): n = utf16(name); return struct.pack("<H", len(n)) + n + struct.pack("<HH", kind, len(value)) + value
extcontent = obj(EXTCONTENT, struct.pack("<H", 3) + ext("WM/AlbumTitle", 0, utf16("Album"))
                 + ext("WM/TrackNumber", 3, struct.pack("<I", 4)) + ext("WM/Genre", 0, utf16("Jazz")))
body = fileprops + stream + content + extcontent
write("audiotags", "header.wma", HEADER + struct.pack("<QI", 30 + len(body), 4) + b"\x01\x02" + body)

# Clipboard blocks: the objects of the current-format document fixture, as a copy holds them.
# Clipboard blocks: a byte count, an object count, then each object's type tag and its
# record in the current format (the records of tests/fixtures/documents/make_fixtures.py).
def base(l, t, r, b):
    return struct.pack("<4d", l / 96.0, t / 96.0, r / 96.0, b / 96.0) + b"\0" + struct.pack("<iB3xiii", 0, 0, 5, 5, 50)
def shape(kind, rect):
    return base(*rect) + struct.pack("<BBiiBiiBiiii", kind, 6, 0, 3, 0, 0x00FF00, 30, 1, 0, 5, 0, 0)
def text(rtf, rect):
    return base(*rect) + struct.pack("<i", len(rtf)) + rtf + struct.pack("<iBBBBiii", 0xFFFFFF, 1, 1, 0, 0, 0, 0, 0)
def block(tagged):
    body = struct.pack("<i", len(tagged)) + b"".join(struct.pack("<i", tag) + rec for tag, rec in tagged)
    return struct.pack("<I", len(body)) + body
RTF = b"{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs24 Hello\\par}"
write("clipboard", "shape.bin", block([(3, shape(5, (10, 10, 90, 90)))]))
write("clipboard", "text-and-shape.bin", block([(1, text(RTF, (5, 5, 300, 60))), (3, shape(7, (30, 30, 60, 60)))]))
write("clipboard", "group.bin", block([(4, b"\0" + struct.pack("<ii", 2, 3) + shape(2, (100, 100, 140, 140))
                                           + struct.pack("<i", 1) + text(RTF, (100, 150, 200, 180)))]))

# CDDB replies: a read reply with continued lines (CR LF) and a list of matches (LF).
write("cddb", "read.txt", b"210 rock 940aac0d CD database entry follows\r\nDISCID=940aac0d\r\n"
      b"DTITLE=The Band / First \r\nDTITLE=Album\r\nDYEAR=1999\r\nTTITLE0=Intro\r\nTTITLE1=Song\r\n"
      b"TTITLE1= continued\r\nTTITLE2=Outro\r\n.\r\n")
write("cddb", "matches.txt", b"211 close matches found\nrock 11111111 A / B\njazz 22222222 C / D\n.\n")

# Presets files: a gap among the sections, lengths beyond what the boxes accept, a damaged
# count, and keys in another letter case with a comma for the decimal point.
write("presets", "gap.ini", b"[General]\nNrOfPresets=4\n[Preset0]\nName=A\nUnits=2\nDim10=120\n"
      b"[Preset2]\nName=C\nVisible7=1\nDim17=1E20\nDim27=-3\n[Preset3]\nName=D\n")
write("presets", "huge-count.ini", b"[General]\nNrOfPresets=1000000000\n[Preset0]\nUnits=1\nDim32=0\nDim46=1E-300\n")
write("presets", "cases.ini", b"[general]\r\nnrofpresets=1\r\n[PRESET0]\r\nNAME=Mixed\r\nunits=0\r\n"
      b"DIM16=3,15\r\nval16=1\r\n; a comment\r\n")

# Cue sheets for track lists: the test's sheet of three tracks, one with a pregap and a
# data track, and the hostile ones of the tests (an index of 99999999 minutes, FILE without
# its type).
write("cuesheet", "three.cue", b'FILE "disc.bin" BINARY\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n'
      b'  TRACK 02 AUDIO\n    INDEX 01 03:18:00\n  TRACK 03 AUDIO\n    INDEX 01 06:38:00\n')
write("cuesheet", "pregap.cue", b'REM GENRE Rock\nPERFORMER "Band"\nTITLE "Album"\nFILE disc.bin BINARY\n'
      b'  TRACK 01 MODE1/2352\n    INDEX 01 00:00:00\n  TRACK 02 AUDIO\n    PREGAP 00:02:00\n'
      b'    INDEX 00 01:00:00\n    INDEX 01 01:02:00\n')
write("cuesheet", "huge-index.cue", b'FILE "disc.bin" BINARY\n  TRACK 01 AUDIO\n    INDEX 01 99999999:00:00\n'
      b'  TRACK 02 AUDIO\n    INDEX 01 00:10:00\n')
write("cuesheet", "file-without-type.cue", b'FILE d\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n')

# Update pages: META tags in both quotings and letter cases, a redirection, and a page
# that names no version.
write("updatepage", "update.html", b'<html><head><meta name="mxVersion" content="9.1.2">'
      b"<META NAME='mxDownload' CONTENT='https://example.org/pkg/velmora_9.1.2.deb'>"
      b'<meta name="mxClientSideName" content="velmora_9.1.2.deb"><meta name="mxProduct" content="Velmora">'
      b'<meta name="mxRunParameters" content="--install"></head><body>What is new</body></html>')
write("updatepage", "redirect.html", b'<meta content="2.0" name="mxVersion"><meta name="mxRedirection" '
      b'content="http://example.org/updates/other.html"><meta name="mxClientSideName" content="../../evil">')
write("updatepage", "none.html", b"<html><body>maintenance</body></html>")
