// The help texts of novari-kit's subcommands: what `novari-kit --help`
// shows beside each name and `novari-kit SUB --help` under its usage lines.
#include <cstring>

#include "tools/kit.h"

namespace {

// Constant table of help entries plus the one lookup that reads it. Each row holds a subcommand's
// name, a one-line summary and a text of option lines, and kit_find_help walks the rows from the
// top until a name matches or the row of nulls ends the table. Nothing changes at run time, so no
// set-up call is needed. The texts are plain data, not tied to the argument parsers: an option
// changed in hgo_run, say, must be changed here by hand. Adjacent literals join into one string,
// so each help line carries its own newline and commas alone separate the fields.
const KitHelp kit_helps[] = {
    {"cpx", "Compressed blocks, the wrapping of compressed scenarios and other data",
     "  decode IN OUT    a block (either header) to its data\n"
     "  encode IN OUT    data to a block\n"
     "  --short          the short header (the long one otherwise)\n"
     "  --stored         stored as it is, not compressed\n"
     "IN and OUT may be - for standard input and output.\n"},
    {"edo", "EDO pictures: show their header and palette, decode to PNG, encode from any picture",
     "  info IN                 size, variant, key colour and the 16 palette levels and colours\n"
     "  --short                 info in one line\n"
     "  decode IN OUT.png       a palette PNG of the picture's colour indices\n"
     "  --frame                 the whole 640x400 frame buffer with the picture on it\n"
     "  --at COL,ROW            where --frame puts the picture (COL in 8 pixels)\n"
     "  --fill N                the colour --frame fills the frame with first\n"
     "  encode IN OUT           a picture from a PNG, JPEG, BMP, GIF, WebP, TGA... (reduced to\n"
     "                          16 colours; one of at most 16 palette colours keeps them)\n"
     "  --variant A|B           the encoding (B skips runs of the key colour)\n"
     "  --key N                 the key colour, 0..15\n"
     "  --key-colour #RRGGBB    the key colour: the palette entry nearest to this colour\n"
     "  --pad, --crop           widen or cut the picture to a width that is a multiple of 8\n"
     "  --palette FILE          the colours of FILE (.edo or palette PNG), each pixel the nearest\n"
     "  --dither none|ordered|diffusion   how other colours are reduced to 16\n"
     "IN and OUT may be - for standard input and output.\n"},
    {"gmw", "Graphical menus (the main menu is one): build, extract, dump",
     "  build MANIFEST OUT    a .gmw file from a manifest and palette PNGs\n"
     "  extract IN DIR        DIR/manifest.txt and one PNG for each picture\n"
     "  dump IN               the manifest of a file, with picture sizes\n"},
    {"hgo", "Scenarios: compile, decompile, disassemble, lint, run headless or in a window",
     "  compile SRC OUT       scenario source (UTF-8) to a .hgo file\n"
     "  --compress            wrap the file as a compressed block\n"
     "  --encoding cp932      SRC is in Shift-JIS (code page 932), not UTF-8\n"
     "  decompile IN OUT.src  any .hgo file back to source\n"
     "  disasm IN             the label table, then one instruction a line\n"
     "  lint SRC|IN           warnings (file:line:column, or file:offset for a compiled IN):\n"
     "                        files not found, labels never reached, code after goto or stop,\n"
     "                        menus of more than 14 items, texts wider than the message window;\n"
     "                        exit status 1 when there is any\n"
     "  --data DIR            lint: the medium's directory, where named files are looked for\n"
     "                        (without it no file is looked for)\n"
     "  run NAME              start the scenario NAME (a virtual path, @b:start)\n"
     "  --data DIR            run, play: the medium's directory (EDOFILE.PAK there is used)\n"
     "  --script FILE         the player's keys, clicks and answers\n"
     "  --dump-globals        print the global variables at the end\n"
     "  --log FILE            write the run's event log to FILE\n"
     "  --text-out FILE       each message as shown, one UTF-8 line, to FILE or a FIFO\n"
     "  --max-steps N         stop after N instructions\n"
     "  --prefix DIR          run, play: drive C: (settings, saves) under DIR, anywhere on the line\n"
     "  play NAME             start the scenario NAME in a window, with sound\n"
     "SRC, IN and OUT may be - for standard input and output.\n"},
    {"ini", "Settings files, as the game reads and writes them",
     "  get FILE SECTION KEY [DEFAULT]     a value as text\n"
     "  getint FILE SECTION KEY DEFAULT    a value as a number\n"
     "  set FILE SECTION KEY VALUE         write a value\n"
     "  delete-key FILE SECTION KEY        remove a key\n"
     "  delete-section FILE SECTION        remove a section\n"},
    {"itw", "Parts banks: build from PNGs, list, extract to PNGs",
     "  build MANIFEST OUT    a bank from a manifest of palette PNGs\n"
     "  list IN               id, transparency, width, height, key colour\n"
     "  extract IN DIR        DIR/NNN.png for each part, and DIR/manifest.txt\n"
     "  --palette FILE        the colours (FILE.edo or a palette PNG): build maps each part's colours\n"
     "                        to it and refuses others; extract gives the PNGs these colours\n"
     "                        (a bank holds none: without it, the grey ramp of the 16 indices)\n"
     "  --repeated-ids        build: keep an id given twice (the game draws only the first)\n"},
    {"medium", "A game medium (a directory) from a manifest",
     "  build MANIFEST DIR    the medium's files in DIR\n"},
    {"midi", "Tunes: play in real time, or render to a WAV file",
     "  play FILE             play a Standard MIDI File until it ends\n"
     "  --loop                start it again at every end, as the game does\n"
     "  --wav OUT             render to a 44100 Hz 16-bit stereo WAV file instead\n"
     "  --max-length SECONDS  the longest tune --wav renders\n"},
    {"pak", "Archives (EDOFILE.PAK): build, list, extract",
     "  build OUT DIR|FILE...    an archive of the files (a directory: its files), keys from the names\n"
     "  --cut-names              cut names longer than the 8.3 key instead of refusing them\n"
     "  list PAK                 each entry's key, offset and size\n"
     "  extract PAK NAME OUT     one entry, looked up as the game does\n"
     "  extract PAK --all DIR    every entry into DIR\n"
     "OUT may be - for standard output.\n"},
    {"sav", "Saved games and the system data file",
     "  dump FILE                    every field of a slot file or novacon.sav\n"
     "  new-system FILE [NAME=VALUE...]   a novacon.sav holding those variables\n"},
    {"view", "Show a picture in a window, with its palette faded in",
     "  view FILE.edo              the picture, centred\n"
     "  --screenshot OUT.png       save the faded-in picture and quit\n"},
    {"setup", "The setup program on a medium, headless, driven by a script",
     "  setup MEDIUM          the setup program of MEDIUM (a directory)\n"
     "  --prefix DIR          where drive C: lies\n"
     "  --script FILE         the user's clicks and answers; in the directory dialog\n"
     "                        answer ok (its 実行 button) or cancel, press KEY, click\n"
     "                        and type TEXT (the rest of the line into the edit box)\n"
     "  --log FILE            write the run's event log to FILE (the game it would\n"
     "                        start is logged as spawn wnovari (in DIR), not started)\n"},
    {nullptr, nullptr, nullptr},
};

}  // namespace

// Returns the row whose name equals the argument exactly, case included, or null when there is
// none. For "hgo" the loop passes cpx, edo and gmw and returns the fourth row; "HGO", "hg" and an
// empty string are compared with all twelve names and give null. The argument must be a valid
// string, because strcmp reads it without a null check. The result points into the static table,
// so it stays valid for the whole run and the caller must neither free it nor write through it.
const KitHelp* kit_find_help(const char* name) {
    // The null name is tested before the body runs, so strcmp is never handed the closing row.
    // That row is the only thing that stops the loop: it has to stay last, since a row placed
    // after it would never be found, and without it the loop would read past the array. No row
    // count is kept, so a new subcommand needs just a new row above the closing one. The rows need
    // not be sorted (setup comes after view), but if a name appeared twice the upper row would
    // win.
    for (const KitHelp* h = kit_helps; h->name; ++h)
        if (!std::strcmp(h->name, name)) return h;
    // Reached once every row has been compared without a match. The closing row itself is never
    // handed out, so a non-null result has a real name and null is the single sign of an unknown
    // one. Nothing is printed here; telling the user is left to the caller, which has to test the
    // pointer before reading a field.
    return nullptr;
}
