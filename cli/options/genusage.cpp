/*
 * Returns the frostloom-gen --help text as a single raw string literal. A string literal has
 * static storage, so the string_view handed out stays valid for the whole run and needs no owner.
 */
#include "genusage.h"

namespace frostloom {

std::string_view GenUsage()
{
    // The raw literal is printed exactly as written. Its line breaks, the two-space indent of
    // option lines and the column where descriptions start are what the user sees. It also ends in
    // a line feed. A ")" directly followed by a double quote anywhere in the text would end the
    // literal early. Wrap new lines by hand to the same width, because nothing reflows them.
    return R"(Usage: frostloom-gen [OPTION]...
Makes a seamless 32 x 32 random ice tile and its 8 x 8 preview, as the window's
Random Ice does.

Colour columns (K is 0 to 3 for the background colours BG-1 to BG-4, 4 for Ice;
TEXT is read as the window reads what is typed into the entry; entries not
given keep their defaults):
  --red K=TEXT         red component of column K (at most 3 characters)
  --green K=TEXT       green component of column K (at most 3 characters)
  --blue K=TEXT        blue component of column K (at most 3 characters)
  --percent K=TEXT     percent of column K; all four background percents 0
                       give a flat tile of the ice colour
  --colour K=#RRGGBB   red, green and blue of column K at once, in hex; they
                       become decimal entries, and excludes --red, --green and
                       --blue for that column
A TEXT other than digits alone, from 0 to 255 for a colour and 0 to 100 for a
percent (leading zeros allowed), is still read so, with a line on standard
error: "frostloom-gen: --red 0=abc is read as 0".

Random numbers (by default the seed is the time of day, as in the window, and
a command line that makes the run again is printed):
  --seed S             seed the built-in generator with S; one seed, one tile
  --uniforms FILE      take the uniform numbers from FILE ('-' for standard
                       input): decimal numbers in [0, 1) separated by white
                       space, at most 10000000 of them

Output (a name ending in .png, in any case, gives a PNG file, any other name a
24-bit BMP file, but one ending in .jpg, .jpeg, .gif, .webp, .tif or .tiff is
refused; '-' is standard output, which must not be a terminal):
  --tile FILE          write the 32 x 32 tile
  --preview FILE       write the 256 x 256 preview
  --format FORMAT      write every output as bmp or png (in any case),
                       whatever its name; needed when an output is '-'
  --indexed            write every picture with a palette: BG-1 to BG-4, then
                       Ice, a colour two columns share once, then the black
                       of a sheet's empty cells (PNG colour type 3; BMP 4
                       bits a pixel, 8 beyond 16 colours); the same pixels
  --palette-file FILE  write that palette to FILE, which ends in .gpl (GIMP
                       palette), .pal (JASC palette) or .hex (rrggbb lines)
  --stats              print "uniforms=U strokes=S covered=C"
At least one of --tile, --preview, --sheet, --tileset, --palette-file and
--stats is needed. While a picture goes to standard output, the printed lines go
to standard error. A PNG file names frostloom-gen and its version (Software)
and, where the tile has a seed, the command line that makes it again (Comment).

Variants:
  --count N            make N tiles (1 to 100000) from the consecutive seeds S,
                       S+1, ...; %d in the --tile and --preview names (or %03d
                       and the like, %% for a percent sign) stands for the
                       index, counted from 1, and is needed when N is above 1;
                       for every tile a command line that makes it again is
                       printed once its files are in place, even with --seed
  --sheet FILE         write every preview into one picture (at most 1024
                       previews), by default in a near-square grid: the fewest
                       columns C with C x C at least N; its own command line
                       is printed once it is in place
  --sheet-columns N    lay the sheet out N previews to a row (1 to 1024), rows
                       filled left to right and top to bottom, empty cells
                       black

Sets of tiles that fit each other (the splashes a set's tiles share take the
seed S, its tile I the seed S+I, and each tile's line names S and I):
  --matching-edges     with --count N, N tiles that fit beside each other in
                       any arrangement: the splashes that cross a tile's edges
                       are the same in every tile, the rest is the tile's own
  --edge-set           the 16 tiles of an edge set, two kinds of edge on every
                       side (so --count is 16 or left out): tile I has bit 0 of
                       I-1 as the kind of its north edge, bit 1 east, bit 2
                       south, bit 3 west; two tiles fit where the edges they
                       touch with have the same kind
  --set-index I        make tile I of the set alone, as its printed line does
                       (1 to 16 with --edge-set); excludes --count

Tilesets (every 32 x 32 tile of the batch in one grid, for a map editor):
  --tileset FILE       write the tiles into one picture (at most 4096 tiles);
                       FILE ends in .png or .bmp, in any case, and beside it
                       the same name ending in .tsx is the map editor's XML
                       tileset; both are written or neither, and the command
                       line that makes them is printed once they are in place
  --tileset-columns C  tiles to a row (1 to 4096); by default the fewest
                       columns C with C x C at least N
  --margin M           black pixels around the grid (0 to 31)
  --spacing S          black pixels between its cells (0 to 256)
  --extrude E          each tile's border repeated E pixels outward (0 to 32),
                       from the tile's far side, as it wraps, so that a
                       filtering renderer finds the right colour beyond it;
                       the .tsx file counts them into the margin and spacing

  --help               show this help and exit
  --version            show the version and exit
  --                   end the options

Exit status: 0 on success; 1 when reading the --uniforms file or the columns,
generating, writing a file or writing to standard output fails (no file of
that tile is written then; with --count, the tiles made before stay); 2 on a
usage error, two outputs that name one file among them.
)";
}

} // namespace frostloom
