// Reading the EXIF values of a large JPEG must cost the header only, whatever the size of the image data.
#include "bench_file.h"

#include "metadata/exif/jpeg_exif_reader.h"

#include <benchmark/benchmark.h>

namespace {

QByteArray JpegHeader()
{
    // SOI, APP1 with a little-endian TIFF of one directory (F-number 28/10), then SOS.
    QByteArray tiff("II*\0\x08\0\0\0\x01\0\x9D\x82\x05\0\x01\0\0\0\x1A\0\0\0\0\0\0\0\x1C\0\0\0\x0A\0\0\0", 34);
    QByteArray app1 = QByteArray("Exif\0\0", 6) + tiff;
    QByteArray jpeg("\xFF\xD8\xFF\xE1", 4);
    jpeg.append(char((app1.size() + 2) >> 8)).append(char((app1.size() + 2) & 0xFF)).append(app1);
    jpeg.append("\xFF\xDA\x00\x08\x01\x01\x00\x00\x3F\x00", 10);
    return jpeg;
}

void DecodeJpegHeader(benchmark::State& state)
{
    const QString path = BenchFile(QStringLiteral("quillmark-exif-bench-%1.jpg").arg(state.range(0)),
                                   state.range(0) << 20, JpegHeader());
    CJpegExifReader reader;
    for (auto _ : state) {
        reader.Open(path);
        if (!reader.Decode() || reader.GetAperture() != QLatin1StringView("2.8")) {
            state.SkipWithError("decode failed");
            return;
        }
        reader.Close();
    }
}

}  // namespace

BENCHMARK(DecodeJpegHeader)->Arg(1)->Arg(64)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
