// Real readers of the source export: the C and Pascal output, new and appended, is compiled with
// the system's C compiler and Free Pascal, and what the programs see must equal the binary
// file's data blocks and directory records of the same images.
#include "pokuimg/export/driver.h"

#include "scripted_prompts.h"
#include "tempdir_support.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>

namespace poku {
namespace {

using testing::ScriptedPrompts;

// Two images, as a binary file and as source in the given format, both files written new and then
// appended to.
class SourceReaders : public testing::TempDir {
  protected:
    // One test image with the settings it is exported under: cols and rows go to the geometry and
    // the export as the tile layout, while rle and font become the export controls of the same
    // meaning.
    struct Image {
        Picture picture;
        int cols, rows;
        int scheme;
        bool background, rle, font;
    };

    // Every image goes through exportImage twice, as "OKU Image" and in the wanted format, with
    // the same settings and geometry, so both files must describe the same bytes. The first image
    // creates the two files and the second is appended to them. A failed ASSERT_EQ leaves only
    // this helper, and the calling test carries on.
    void exportBoth(const std::string& format, const std::string& sourceName) {
        // The font has to be in the state before the first image, which is exported with linkFont
        // set.
        state.font = {3, 0x41, {3, 0, 5}};
        const Image images[] = {
            {checker(24, 16), 3, 2, 4, true, false, true},            // "7 Colors 3/3"
            {Picture(64, 64, 0xFFFFFF), 1, 1, 0, false, true, false}, // "BW 1/1"
        };
        const char* names[] = {"First", "Second"};
        for (int k = 0; k < 2; ++k) {
            const Image& im = images[k];
            state.settings.colorMode = ColorMode::Emulated;
            state.settings.scheme = static_cast<uint8_t>(im.scheme);
            state.settings.background = im.background;
            ExportControls controls;
            controls.rle = im.rle;
            controls.linkFont = im.font;
            // The geometry is computed from the settings, so it must follow the assignments above
            // and be redone for each image.
            state.geometry = computeGeometry(state.settings, state.modes, im.picture.width,
                                             im.picture.height, {im.cols, im.rows});
            for (const std::string& f : {std::string("OKU Image"), format}) {
                controls.outputFormat = outputFormatFromText(f);
                ScriptedPrompts prompts;
                // Both images use the same file names, which is what makes the second export an
                // append.
                prompts.saveAnswer = path(f == "OKU Image" ? "image.img" : sourceName);
                // There is one name per export; a second name question would find the queue empty
                // and count as cancelled.
                prompts.nameAnswers = {std::string(names[k])};
                ASSERT_EQ(
                    exportImage(state, im.picture, {im.cols, im.rows}, controls, prompts).outcome,
                    ExportOutcome::Written);
            }
        }
    }

    // Paints cells 4 pixels wide and 3 high in the greys 0, 0x7F7F7F and 0xFEFEFE. At x = 4, y = 3
    // the sum is 1 + 1 = 2, giving 0xFEFEFE; at x = 8, y = 3 it is 3 % 3 = 0, giving black.
    static Picture checker(int w, int h) {
        Picture p(w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                p.at(x, y) = ((x / 4 + y / 3) % 3) * 0x7F7F7F;
        return p;
    }

    // What the readers print: per image one line of the record's fields and one of the data bytes.
    std::string expectedFromBinary() const {
        const Bytes f = readAll(path("image.img"));
        EXPECT_GE(f.size(), 8u);
        std::ostringstream out;
        // The image count is a little-endian word at offset 6. The records follow from offset 8 at
        // 18 bytes each, so the second starts at 26.
        const size_t n = f[6] | (f[7] << 8);
        EXPECT_EQ(n, 2u);
        // These two checks make sure that the images really exercise the font and RLE paths;
        // otherwise the comparison could pass without covering either.
        EXPECT_EQ(readImageHeader(f.data() + 8).flags & 0x20, 0x20);  // font block
        EXPECT_EQ(readImageHeader(f.data() + 26).flags & 0x80, 0x80); // RLE block
        for (size_t i = 0; i < n; ++i) {
            const ImageHeader r = readImageHeader(f.data() + 8 + 18 * i);
            // The unary plus turns the byte fields into int, as a stream would print them as
            // characters. The order of the fields must match the dump routines in both reader
            // programs.
            out << "R " << +r.imageMode << ' ' << +r.flags << ' ' << +r.width << ' ' << +r.height
                << ' ' << +r.tiles << ' ' << +r.lineSize << ' ' << r.layerSize << ' ' << r.tileSize
                << ' ' << r.spriteSize << ' ' << r.imageSize << '\n'
                << "D";
            // The data offset counts from the start of the file, not from the record.
            for (size_t k = 0; k < r.imageSize; ++k)
                out << ' ' << +f[r.dataOffset + k];
            out << '\n';
        }
        return out.str();
    }

    // Returns what the command writes to standard output and expects exit status 0, which catches
    // both a failed compilation and a reader that found a mismatch.
    std::string runProgram(const std::string& command) const {
        std::string output;
        FILE* p = popen(command.c_str(), "r");
        EXPECT_NE(p, nullptr);
        if (!p) return output;
        char buf[4096];
        size_t n;
        // The pipe is read to its end before pclose, so the child is not cut off while still
        // writing.
        while ((n = fread(buf, 1, sizeof buf, p)) > 0)
            output.append(buf, n);
        EXPECT_EQ(pclose(p), 0) << command << "\n" << output;
        return output;
    }

    void writeText(const std::string& name, const std::string& t) const {
        writeAll(path(name), Bytes(t.begin(), t.end()));
    }

    ConverterState state;
};

// The reader includes the exported file after declaring timg, because the exported records use
// that type. Besides printing, dump checks that imagebuff points at the data array and that the
// array's size equals imagesize; a mismatch becomes exit status 1, which runProgram reports.
TEST_F(SourceReaders, CArraysAndRecordsEqualTheBinaryFile) {
    exportBoth("C Source", "images.c");
    writeText("reader.c", R"(#include <stdio.h>
typedef struct {
    unsigned char imgmode, flags, width, height, tiles, linesize;
    unsigned short layersize, tilesize, spritsize, imagesize;
    void* imagebuff;
} timg;
#include "images.c"
static int dump(const timg* r, const unsigned char* data, unsigned long size) {
    unsigned long i;
    printf("R %u %u %u %u %u %u %u %u %u %u\nD", r->imgmode, r->flags, r->width, r->height, r->tiles,
           r->linesize, r->layersize, r->tilesize, r->spritsize, r->imagesize);
    for (i = 0; i < size; ++i) printf(" %u", data[i]);
    printf("\n");
    return r->imagebuff == data && size == r->imagesize ? 0 : 1;
}
int main(void) {
    int bad = dump(&First, First_data, sizeof First_data);
    bad |= dump(&Second, Second_data, sizeof Second_data);
    return bad;
}
)");
    // The redirection puts the compiler's errors into the output that runProgram shows on failure.
    runProgram("cc -std=c99 -Wall -o " + path("reader") + " " + path("reader.c") + " 2>&1");
    EXPECT_EQ(runProgram(path("reader")), expectedFromBinary());
}

// Works like the C test: the include stands after the type section that declares timg, and a wrong
// pointer or length ends the program through halt(1).
TEST_F(SourceReaders, PascalArraysAndRecordsEqualTheBinaryFile) {
    exportBoth("Pascal Source", "images.pas");
    writeText("reader.pas", R"(program reader;
type
  timg = record
    imgmode, flags, width, height, tiles, linesize: byte;
    layersize, tilesize, spritsize, imagesize: word;
    imagebuff: pointer;
  end;
{$I images.pas}
var bad: boolean;
procedure dump(const r: timg; const data: array of byte; p: pointer);
var i: integer;
begin
  write('R ', r.imgmode, ' ', r.flags, ' ', r.width, ' ', r.height, ' ', r.tiles, ' ', r.linesize, ' ',
        r.layersize, ' ', r.tilesize, ' ', r.spritsize, ' ', r.imagesize);
  writeln;
  write('D');
  for i := 0 to high(data) do write(' ', data[i]);
  writeln;
  if (r.imagebuff <> p) or (length(data) <> r.imagesize) then bad := true;
end;
begin
  bad := false;
  dump(First, First_data, @First_data);
  dump(Second, Second_data, @Second_data);
  if bad then halt(1);
end.
)");
    // The two directory options keep the program and its object files in the temporary directory,
    // where the next line looks for the reader.
    runProgram("fpc -v0 -FE" + dir_.string() + " -FU" + dir_.string() + " " + path("reader.pas") +
               " 2>&1");
    EXPECT_EQ(runProgram(path("reader")), expectedFromBinary());
}

} // namespace
} // namespace poku
